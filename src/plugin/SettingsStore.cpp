/*
 * Reads, writes and deletes integer settings through the host's profile services. Every call first
 * asks whether the host has the service; without it a read gives the default, a write gives false
 * and a deletion does nothing.
 */
#include "plugin/SettingsStore.h"

#include "plugin/Shell.h"

namespace plugin {

// While the profile root is empty, the path is the bare section; with the root set, section "A"
// becomes "plugins\zelvat\A".
std::u16string ProfileSectionPath(std::u16string_view section) {
  const std::u16string& root = TheShell().profileRoot;
  std::u16string path;
  if (!root.empty()) {
    path = root;
    path += u'\\';
  }
  path += section;
  return path;
}

std::u16string ProfileKeyPath(std::u16string_view section, std::u16string_view key) {
  std::u16string path = ProfileSectionPath(section);
  path += u'/';
  path += key;
  return path;
}

std::int32_t ProfileGetInt(std::u16string_view section, std::u16string_view key, std::int32_t defaultValue) {
  if (!HostHasService("Profile/GetInt")) return defaultValue;
  std::u16string path = ProfileKeyPath(section, key);
  std::int32_t value = 0;
  std::int32_t found = HostCallService("Profile/GetInt", reinterpret_cast<std::intptr_t>(path.c_str()),
                                       reinterpret_cast<std::intptr_t>(&value));
  // The answer decides, not the value, so a stored 0 is not taken for a missing key.
  return found ? value : defaultValue;
}

bool ProfileSetInt(std::u16string_view section, std::u16string_view key, std::int32_t value) {
  if (!HostHasService("Profile/SetInt")) return false;
  std::u16string path = ProfileKeyPath(section, key);
  return HostCallService("Profile/SetInt", reinterpret_cast<std::intptr_t>(path.c_str()),
                         reinterpret_cast<std::intptr_t>(&value)) != 0;
}

// Takes a section: the path passed has no "/" and key at its end.
void ProfileDelKey(std::u16string_view section) {
  if (!HostHasService("Profile/DelKey")) return;
  std::u16string path = ProfileSectionPath(section);
  HostCallService("Profile/DelKey", reinterpret_cast<std::intptr_t>(path.c_str()), 0);
}

}  // namespace plugin
