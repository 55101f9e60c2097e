// The module's settings as 32-bit integers in the host's profile, through its profile services.
#include "settings/SettingsStore.h"

#include "plugin/Shell.h"
#include "sdk/HostServiceTable.h"

namespace settings {

// Builds profile paths and passes them to the host's get, set and delete services as integer-cast
// pointers. Each access first asks whether the host has the service and otherwise falls back: the
// default value, false, or nothing done.
std::u16string ProfileSectionPath(std::u16string_view section) {
  const std::u16string& root = plugin::TheShell().profileRoot;
  std::u16string path;
  if (!root.empty()) {
    path = root;
    path += u'\\';
  }
  path += section;
  return path;
}

// Root A, section B and key C give A\B/C; with an empty root it is B/C.
std::u16string ProfileKeyPath(std::u16string_view section, std::u16string_view key) {
  std::u16string path = ProfileSectionPath(section);
  path += u'/';
  path += key;
  return path;
}

std::int32_t ProfileGetInt(std::u16string_view section, std::u16string_view key, std::int32_t defaultValue) {
  if (!plugin::HostHasService(TARVEL_SERVICE_PROFILE_GET_INT)) return defaultValue;
  // A named local, because the host receives only its address and the text must live through the
  // call.
  std::u16string path = ProfileKeyPath(section, key);
  std::int32_t value = 0;
  std::int32_t found = plugin::HostCallService(TARVEL_SERVICE_PROFILE_GET_INT, reinterpret_cast<std::intptr_t>(path.c_str()),
                                       reinterpret_cast<std::intptr_t>(&value));
  // The return value decides, not `value`: a stored 0 that was found is returned as 0, not as the
  // default.
  return found ? value : defaultValue;
}

bool ProfileSetInt(std::u16string_view section, std::u16string_view key, std::int32_t value) {
  if (!plugin::HostHasService(TARVEL_SERVICE_PROFILE_SET_INT)) return false;
  std::u16string path = ProfileKeyPath(section, key);
  return plugin::HostCallService(TARVEL_SERVICE_PROFILE_SET_INT, reinterpret_cast<std::intptr_t>(path.c_str()),
                         reinterpret_cast<std::intptr_t>(&value)) != 0;
}

// Passes the section path without a key and drops the host's answer, so callers cannot tell
// whether anything was deleted.
void ProfileDelKey(std::u16string_view section) {
  if (!plugin::HostHasService(TARVEL_SERVICE_PROFILE_DEL_KEY)) return;
  std::u16string path = ProfileSectionPath(section);
  plugin::HostCallService(TARVEL_SERVICE_PROFILE_DEL_KEY, reinterpret_cast<std::intptr_t>(path.c_str()), 0);
}

}  // namespace settings
