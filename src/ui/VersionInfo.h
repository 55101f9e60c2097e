#pragma once
// The eight standard texts of the version information of the current resource module (the
// satellite's once start-up loaded one). The texts are read when the first reader object
// appears and released when the last one goes; while any reader lives they stay as read.
#include <array>
#include <string>

class VersionInfo {
 public:
  enum Field : int {
    CompanyName,
    FileDescription,
    FileVersion,
    InternalName,
    LegalCopyright,
    OriginalFilename,
    ProductName,
    ProductVersion,
  };
  static constexpr int kFieldCount = 8;

  VersionInfo();
  ~VersionInfo();
  VersionInfo(const VersionInfo&) = delete;
  VersionInfo& operator=(const VersionInfo&) = delete;

  // Empty when the module has no version information, no translation in English (United
  // States) or Russian, or no value of that name.
  const std::u16string& Get(Field field) const;

  // The names as the version information keys them: u"CompanyName", …
  static const char16_t* Name(Field field);

 private:
  static void Read();

  static int s_liveObjects;
  static std::array<std::u16string, kFieldCount> s_texts;
};
