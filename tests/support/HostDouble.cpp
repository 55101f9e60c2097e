// The tests' stand-in host: a service table that records calls and keeps a profile in memory.
#include "HostDouble.h"

#include <stdexcept>

#include "platform/Text.h"
#include "sdk/HostServiceTable.h"

namespace {
// Imitates the host through a table of plain function pointers. These carry no object argument, so
// each static entry finds its instance through this pointer, and a HostDouble must be alive
// whenever the table is used. Entries log their call, then keep callbacks under handles for Fire
// and RunCommand to invoke, or answer services from the instance's own data.
HostDouble* g_active = nullptr;
}

HostDouble::HostDouble() {
  // Thrown before the pointer changes; a constructor that throws runs no destructor, so the first
  // instance stays active.
  if (g_active) throw std::logic_error("one HostDouble at a time");
  g_active = this;
  m_table.Subscribe = &DoSubscribe;
  m_table.Unsubscribe = &DoUnsubscribe;
  m_table.RegisterCommand = &DoRegisterCommand;
  m_table.UnregisterCommand = &DoUnregisterCommand;
  m_table.CallService = &DoCallService;
  m_table.HasService = &DoHasService;
}

HostDouble::~HostDouble() { g_active = nullptr; }

HostDouble* HostDouble::Active() { return g_active; }

void HostDouble::Fire(const std::string& event) {
  // Works on a copy because a callback may subscribe or unsubscribe, which would upset the loop.
  // An entry removed during the event is therefore still called.
  auto copy = m_subscriptions;
  for (auto& [h, e] : copy)
    if (e.name == event && e.event) e.event();
}

void HostDouble::RunCommand(const std::string& command, void* hostWindow) {
  auto copy = m_commands;
  for (auto& [h, e] : copy)
    if (e.name == command && e.command) e.command(hostWindow);
}

std::vector<HostDouble::Call> HostDouble::CallsOf(const std::string& what) const {
  std::vector<Call> out;
  for (const auto& c : calls)
    if (c.what == what) out.push_back(c);
  return out;
}

bool HostDouble::HasSubscription(const std::string& event) const {
  for (auto& [h, e] : m_subscriptions)
    if (e.name == event) return true;
  return false;
}

bool HostDouble::HasCommand(const std::string& command) const {
  for (auto& [h, e] : m_commands)
    if (e.name == command) return true;
  return false;
}

intptr_t HostDouble::DoSubscribe(const char* event, TarvelEventCallback cb) {
  HostDouble* h = g_active;
  // Subscriptions and commands draw on one counter, so their handles never coincide.
  intptr_t handle = h->m_nextHandle++;
  h->calls.push_back({"Subscribe", event, handle, 0});
  h->m_subscriptions[handle] = Entry{event, cb, nullptr};
  return handle;
}

void HostDouble::DoUnsubscribe(intptr_t handle) {
  HostDouble* h = g_active;
  // Logged even for an unknown handle, whose erase then does nothing.
  h->calls.push_back({"Unsubscribe", "", handle, 0});
  h->m_subscriptions.erase(handle);
}

intptr_t HostDouble::DoRegisterCommand(const char* name, TarvelCommandCallback cb) {
  HostDouble* h = g_active;
  intptr_t handle = h->m_nextHandle++;
  h->calls.push_back({"RegisterCommand", name, handle, 0});
  h->m_commands[handle] = Entry{name, nullptr, cb};
  return handle;
}

void HostDouble::DoUnregisterCommand(intptr_t handle) {
  HostDouble* h = g_active;
  h->calls.push_back({"UnregisterCommand", "", handle, 0});
  h->m_commands.erase(handle);
}

int32_t HostDouble::DoHasService(const char* name) {
  HostDouble* h = g_active;
  h->calls.push_back({"HasService", name, 0, 0});
  // A custom handler makes a service available even when its name is not in offered.
  return h->offered.count(name) || h->handlers.count(name) ? 1 : 0;
}

int32_t HostDouble::DoCallService(const char* name, intptr_t a, intptr_t b) {
  HostDouble* h = g_active;
  std::string service = name;
  h->calls.push_back({"CallService", service, a, b});
  // Handlers come first, so a test can override a built-in answer or add a service that is not
  // offered.
  if (auto it = h->handlers.find(service); it != h->handlers.end()) return it->second(a, b);
  if (!h->offered.count(service)) return 0;
  if (service == TARVEL_SERVICE_GET_LANGUAGE) return h->language;
  if (service == TARVEL_SERVICE_CREATE_NEW_MENU) {
    auto* req = reinterpret_cast<const MenuItemRequest*>(b);
    // A null request or one of another size is not recorded, yet the call still returns 1.
    if (req && req->size == sizeof(MenuItemRequest)) {
      h->menuPaths.push_back(platform::ToUtf8(req->path ? req->path : u""));
      h->menuCommands.push_back(req->command ? req->command : "");
    }
    return 1;
  }
  if (service == TARVEL_SERVICE_GET_CONNECTION_URI) {
    // With no URI set the caller's pointer is left untouched. Otherwise it receives this string's
    // own buffer, valid only until databaseUri changes or the double is destroyed.
    if (h->databaseUri.empty() || !b) return 0;
    *reinterpret_cast<const char16_t**>(b) = h->databaseUri.c_str();
    return 1;
  }
  if (service == TARVEL_SERVICE_PROFILE_GET_INT) {
    auto it = h->profile.find(reinterpret_cast<const char16_t*>(a));
    // Returning 0 without writing lets the caller tell a missing key from a stored 0.
    if (it == h->profile.end()) return 0;
    *reinterpret_cast<int32_t*>(b) = it->second;
    return 1;
  }
  if (service == TARVEL_SERVICE_PROFILE_SET_INT) {
    h->profile[reinterpret_cast<const char16_t*>(a)] = *reinterpret_cast<const int32_t*>(b);
    return 1;
  }
  if (service == TARVEL_SERVICE_PROFILE_DEL_KEY) {
    std::u16string section = reinterpret_cast<const char16_t*>(a);
    // Matches only keys that begin with the section plus a slash, so deleting a section "A"
    // removes "A/x" but keeps "AB/x". Erase yields the next iterator, hence no increment in the
    // loop header.
    for (auto it = h->profile.begin(); it != h->profile.end();)
      it = it->first.rfind(section + u"/", 0) == 0 ? h->profile.erase(it) : std::next(it);
    return 1;
  }
  if (service == TARVEL_SERVICE_OPEN_ASSAY_FILE) {
    // The path arrives in the second argument, unlike the profile services, which take theirs in
    // the first.
    h->openedFiles.push_back(platform::ToUtf8(reinterpret_cast<const char16_t*>(b)));
    return 1;
  }
  return 0;
}
