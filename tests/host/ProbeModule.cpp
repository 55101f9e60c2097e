// Small modules for the host's tests, one source built in several variants:
//   PROBE_VARIANT 0  a well-behaved module "probe" that records what the host does to it,
//                    owns a window of the host's while loaded and saves a setting when its
//                    library is released;
//   PROBE_VARIANT 1  lacks the export Unload;
//   PROBE_VARIANT 2  its information record carries a wrong size;
//   PROBE_VARIANT 3  its information record has no name.
#include <QMetaType>
#include <QWidget>
#include <cstdint>

#include "sdk/HostServiceTable.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

struct ProbeState {
  int modulesLoaded = 0;
  int unloadCalls = 0;
  int commandRuns = 0;
  void* lastOwner = nullptr;
};

namespace {

const HostServiceTable* g_host = nullptr;
std::intptr_t g_subscription = 0;
std::intptr_t g_command = 0;
ProbeState g_state;
bool g_windowGone = false;

// A type of the module's own, registered with Qt as a module's item views register theirs.
struct ProbeRecord {
  int value = 0;
};

// A window the module gives the host's window to own, as a module's main window is.
class ProbeWindow : public QWidget {
 public:
  explicit ProbeWindow(QWidget* owner) : QWidget(owner, Qt::Window) {}
  ~ProbeWindow() override { g_windowGone = true; }
};

int OnCommand(void* owner) {
  ++g_state.commandRuns;
  g_state.lastOwner = owner;
  new ProbeWindow(static_cast<QWidget*>(owner));  // owned by the host's window
  return 0;
}

int OnModulesLoaded() {
  ++g_state.modulesLoaded;
  qRegisterMetaType<ProbeRecord>("ProbeRecord");
  g_command = g_host->RegisterCommand("probe/Command", &OnCommand);
  MenuItemRequest request{sizeof(MenuItemRequest), u"Сервис/Проба", 0, "probe/Command"};
  g_host->CallService(TARVEL_SERVICE_CREATE_NEW_MENU, 0, reinterpret_cast<std::intptr_t>(&request));
  return 0;
}

// Runs while the library is released: what it finds is saved in the host's profile.
struct SavesAtRelease {
  ~SavesAtRelease() {
    if (!g_host || g_state.modulesLoaded == 0) return;
    std::int32_t unloadCalls = g_state.unloadCalls;
    std::int32_t windowGone = g_windowGone ? 1 : 0;
    g_host->CallService(TARVEL_SERVICE_PROFILE_SET_INT, reinterpret_cast<std::intptr_t>(u"probe\\release/unload_calls"),
                        reinterpret_cast<std::intptr_t>(&unloadCalls));
    g_host->CallService(TARVEL_SERVICE_PROFILE_SET_INT, reinterpret_cast<std::intptr_t>(u"probe\\release/window_gone"),
                        reinterpret_cast<std::intptr_t>(&windowGone));
  }
} g_savesAtRelease;

#if PROBE_VARIANT == 0
const PluginInfo kInfo = {sizeof(PluginInfo), u"probe", nullptr, u"yes", u"Test", nullptr, nullptr, nullptr, {1, 2, 3, {4}}};
#elif PROBE_VARIANT == 1
const PluginInfo kInfo = {sizeof(PluginInfo), u"no-unload", nullptr, u"yes", nullptr, nullptr, nullptr, nullptr, {}};
#elif PROBE_VARIANT == 2
const PluginInfo kInfo = {48, u"wrong-size", nullptr, u"yes", nullptr, nullptr, nullptr, nullptr, {}};
#else
const PluginInfo kInfo = {sizeof(PluginInfo), u"", nullptr, u"yes", nullptr, nullptr, nullptr, nullptr, {}};
#endif

}  // namespace

PROBE_EXPORT const PluginInfo* GetPluginInfo(void) { return &kInfo; }

PROBE_EXPORT int Load(const HostServiceTable* host) {
  g_host = host;
  g_subscription = host->Subscribe(TARVEL_EVENT_MODULES_LOADED, &OnModulesLoaded);
  return 0;
}

#if PROBE_VARIANT != 1
PROBE_EXPORT int Unload(void) {
  ++g_state.unloadCalls;
  g_host->Unsubscribe(g_subscription);
  g_host->UnregisterCommand(g_command);
  return 0;
}
#endif

PROBE_EXPORT const ProbeState* ProbeStateOf(void) { return &g_state; }
