#pragma once
// The host's profile: 32-bit integers under key paths as the modules build them
// ("plugins\zelvat\settings/num_device", "plugins\zelvat\TablesSettings\Conc/0_id"), kept in
// an INI file. QSettings gives "/" and "\" meanings of its own, so each path is stored as one
// key in the group [Profile], with every character other than a letter, a digit, "_" and "-"
// written as "." and two hex digits per UTF-8 byte ("\" → ".5C", "/" → ".2F").
#include <QSettings>
#include <QString>
#include <cstdint>
#include <string_view>

class ProfileStore {
 public:
  explicit ProfileStore(const QString& file);

  // True and `value` set when the path holds an integer.
  bool GetInt(std::u16string_view keyPath, std::int32_t& value);
  // True when the value is stored (the file is written soon after, and at the latest when the
  // store goes); false when the profile's file cannot be written.
  bool SetInt(std::u16string_view keyPath, std::int32_t value);
  // Removes every key under the section path: "<section>/<key>" and the keys of its
  // sub-sections "<section>\<sub>...".
  void DelKey(std::u16string_view sectionPath);

  // Writes what is not yet in the file; true when the file holds everything.
  bool Flush();

  QString FileName() const { return m_settings.fileName(); }

  static QString EncodeKey(std::u16string_view keyPath);
  static QString DecodeKey(const QString& key);

 private:
  QSettings m_settings;
  bool m_written = false;
};
