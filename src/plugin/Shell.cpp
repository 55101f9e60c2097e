// The module's shell state and its guarded calls to the host's services.
#include "plugin/Shell.h"

namespace plugin {

Shell& TheShell() {
  static Shell shell;
  return shell;
}

bool HostHasService(const char* name) {
  const HostServiceTable* host = TheShell().host;
  return host && host->HasService && host->HasService(name) != 0;
}

std::int32_t HostCallService(const char* name, std::intptr_t a, std::intptr_t b) {
  const HostServiceTable* host = TheShell().host;
  if (!host || !host->CallService) return 0;
  return host->CallService(name, a, b);
}

}  // namespace plugin
