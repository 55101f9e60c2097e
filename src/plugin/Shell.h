#pragma once
// The module's shell state (one per loaded module) and the calls it makes to the host.
#include <cstdint>
#include <string>

#include "sdk/HostServiceTable.h"

namespace plugin {

struct Shell {
  const HostServiceTable* host = nullptr;
  std::intptr_t subscription = 0;
  std::intptr_t command = 0;
  void* satellite = nullptr;   // dlopen handle of the satellite resource library, or null
  std::u16string profileRoot;  // empty until the first menu command, then "plugins\zelvat"
  // Makes the main window once and shows it; set by the module, which links the windows.
  int (*showMainWindow)(void* hostWindow) = nullptr;
};

Shell& TheShell();

// Guarded host services: false / 0 when no host table is known.
bool HostHasService(const char* name);
std::int32_t HostCallService(const char* name, std::intptr_t a, std::intptr_t b);

inline constexpr const char16_t* kProfileRoot = u"plugins\\zelvat";

}  // namespace plugin
