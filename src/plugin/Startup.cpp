// The module's start-up: the language's satellite, the menu command, the database location.
#include "plugin/Startup.h"

#include <dlfcn.h>

#include <string>

#include "platform/Language.h"
#include "platform/Text.h"
#include "plugin/DataBaseConnection.h"
#include "plugin/Shell.h"
#include "res/ResourceModule.h"
#include "sdk/HostServiceTable.h"

namespace plugin {
namespace {

// The satellite stays loaded until the module itself is unloaded.
struct SatelliteHolder {
  ~SatelliteHolder() {
    if (TheShell().satellite) {
      res::SetCurrent(nullptr);
      dlclose(TheShell().satellite);
      TheShell().satellite = nullptr;
    }
  }
};
SatelliteHolder g_satelliteHolder;

std::string OwnFileName() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&StartupCallback), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

// <dir>/zelvat.so with "ENU" gives <dir>/zelvatENU.so: the extension, from the file name's
// last ".", is replaced by the abbreviation and ".so".
std::string SatelliteName(const std::string& ownFile, const std::string& abbreviation) {
  size_t slash = ownFile.find_last_of('/');
  size_t dot = ownFile.find_last_of('.');
  std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                         ? ownFile.substr(0, dot)
                         : ownFile;
  return stem + abbreviation + TARVEL_SATELLITE_SUFFIX;
}

}  // namespace

void ChooseResourceModule() {
  if (!HostHasService(TARVEL_SERVICE_GET_LANGUAGE)) return;
  auto language = static_cast<std::uint16_t>(HostCallService(TARVEL_SERVICE_GET_LANGUAGE, 0, 0) & 0xFFFF);
  if (language == TARVEL_LANGUAGE_RUSSIAN) return;
  std::string own = OwnFileName();
  std::u16string abbreviation = platform::LanguageAbbreviation(language);
  if (own.empty() || own.size() > 260 || abbreviation.empty()) return;
  if (TheShell().satellite) return;  // a second start-up keeps the library it already has
  void* handle = dlopen(SatelliteName(own, platform::ToUtf8(abbreviation)).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return;
  using TablesFn = const res::ResourceTables* (*)();
  auto fn = reinterpret_cast<TablesFn>(dlsym(handle, "ZelvatResourceTables"));
  const res::ResourceTables* tables = fn ? fn() : nullptr;
  if (!tables || tables->size != sizeof(res::ResourceTables)) {
    dlclose(handle);
    return;
  }
  TheShell().satellite = handle;
  res::SetCurrent(tables);
}

int StartupCallback() {
  Shell& shell = TheShell();
  ChooseResourceModule();
  if (shell.host && shell.host->RegisterCommand) {
    // A repeated start-up event replaces the command; the old one is withdrawn first.
    if (shell.command && shell.host->UnregisterCommand) shell.host->UnregisterCommand(shell.command);
    shell.command = shell.host->RegisterCommand(ZELVAT_COMMAND_MENU, &CommandCallback);
  }
  std::u16string menuPath = res::LoadString(res::IDS_MENU_PATH).substr(0, 255);
  MenuItemRequest request{sizeof(MenuItemRequest), menuPath.c_str(), 0, ZELVAT_COMMAND_MENU};
  HostCallService(TARVEL_SERVICE_CREATE_NEW_MENU, 0, reinterpret_cast<std::intptr_t>(&request));
  if (HostHasService(TARVEL_SERVICE_GET_CONNECTION_URI)) {
    // A 32-bit answer cannot carry a pointer at native width, so the host writes the
    // address of its text into argument B and answers nonzero.
    const char16_t* uri = nullptr;
    if (HostCallService(TARVEL_SERVICE_GET_CONNECTION_URI, 0, reinterpret_cast<std::intptr_t>(&uri)) && uri)
      DataBaseConnection::Instance().SetLocation(uri);
  }
  return 0;
}

int CommandCallback(void* hostWindow) {
  Shell& shell = TheShell();
  if (shell.profileRoot.empty()) shell.profileRoot = kProfileRoot;
  if (shell.showMainWindow) shell.showMainWindow(hostWindow);
  return 0;
}

}  // namespace plugin
