// The module's three exports.
#include "sdk/HostServiceTable.h"
#include "plugin/Shell.h"
#include "plugin/Startup.h"
#include "ui/CDlgMain.h"

// C linkage keeps the exported names unmangled, and default visibility keeps them findable even
// when the module is built with hidden symbols.
#define ZELVAT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Static storage, since GetPluginInfo hands out its address and the reader may keep that pointer
// while the module is loaded.
const PluginInfo kPluginInfo = {
    sizeof(PluginInfo),
    u"zelvat",
    nullptr,
    u"yes",
    u"Kerogen Labs LLC",
    u"support@kerogen-labs.example",
    u"© 2026 Kerogen Labs LLC",
    u"https://kerogen-labs.example",
    {0x6b3f2c41, 0x9d17, 0x4e0a, {0xa5, 0x2c, 0x71, 0x0e, 0x58, 0x3d, 0xc9, 0x14}},
};

}  // namespace

ZELVAT_EXPORT const PluginInfo* GetPluginInfo(void) { return &kPluginInfo; }

ZELVAT_EXPORT int Load(const HostServiceTable* host) {
  plugin::Shell& shell = plugin::TheShell();
  shell.host = host;
  shell.showMainWindow = &ShowMainWindow;
  // Subscribed last, so that the callback finds the shell's host and window function set however
  // early it runs.
  if (host && host->Subscribe) shell.subscription = host->Subscribe(TARVEL_EVENT_MODULES_LOADED, &plugin::StartupCallback);
  return 0;
}

ZELVAT_EXPORT int Unload(void) {
  plugin::Shell& shell = plugin::TheShell();
  if (shell.host) {
    // The handle comes from Load.
    if (shell.host->Unsubscribe) shell.host->Unsubscribe(shell.subscription);
    if (shell.host->UnregisterCommand) shell.host->UnregisterCommand(shell.command);
  }
  shell.subscription = 0;
  shell.command = 0;
  return 0;
}
