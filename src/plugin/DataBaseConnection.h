#pragma once
// The single holder of the location of the host's analysis database.
#include <memory>
#include <optional>
#include <string>

class DataBaseConnection {
 public:
  virtual ~DataBaseConnection() = default;

  // The single instance, created (with no location) on the first call.
  static DataBaseConnection& Instance();
  // True once Instance() has created it.
  static bool Exists();

  // Replaces the stored copy; null leaves the location empty (null).
  void SetLocation(const char16_t* location);
  // The stored text, or null.
  const char16_t* Location() const { return m_location ? m_location->c_str() : nullptr; }

 private:
  DataBaseConnection() = default;
  std::optional<std::u16string> m_location;
  friend struct std::default_delete<DataBaseConnection>;
};
