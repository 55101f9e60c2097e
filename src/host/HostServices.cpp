// The host's service table for its modules: events, commands and the named services.
#include "host/HostServices.h"

#include <dlfcn.h>

#include <QApplication>
#include <QWidget>
#include <string_view>
#include <vector>

#include "host/AssayIdDialog.h"
#include "host/HostLog.h"
#include "host/HostText.h"
#include "host/HostWindow.h"
#include "host/ProfileStore.h"
#include "sdk/HostServiceTable.h"

namespace {

// The object behind the C table. Table entries carry no context pointer, so each static Do…
// function looks here first and then works on that object's registries or passes the request to
// Call. The constructor sets it and the destructor clears it.
HostServices* g_active = nullptr;

// What HasService answers from. Keep it in step with the chain of comparisons in Call: a name
// listed only here would be offered and then refused as unknown.
constexpr std::string_view kServices[] = {
    TARVEL_SERVICE_GET_LANGUAGE, TARVEL_SERVICE_CREATE_NEW_MENU, TARVEL_SERVICE_GET_CONNECTION_URI, TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX,
    TARVEL_SERVICE_OPEN_ASSAY_FILE, TARVEL_SERVICE_PROFILE_GET_INT,         TARVEL_SERVICE_PROFILE_SET_INT,      TARVEL_SERVICE_PROFILE_DEL_KEY,
};

// dladdr returns 0 on failure, and the result is then null. Otherwise it is the load address of
// the library holding the code, the key by which ForgetCallbacksIn finds a module's callbacks.
const void* LibraryBaseOf(const void* code) {
  Dl_info info{};
  return dladdr(code, &info) ? info.dli_fbase : nullptr;
}

// The number must be 0 or the address of zero-terminated UTF-16 text. The view does not copy, so
// it is good only while the module's text lives.
std::u16string_view WideArgument(std::intptr_t value) {
  const auto* text = reinterpret_cast<const char16_t*>(value);
  return text ? std::u16string_view(text) : std::u16string_view();
}

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The newest object becomes the active one, even if an earlier one still exists.
HostServices::HostServices(HostLog& log, ProfileStore& profile, const QString& database, std::uint16_t language)
    : m_log(log), m_profile(profile), m_database(database), m_databaseText(database.toStdU16String()),
      m_language(language) {
  g_active = this;
}

HostServices::~HostServices() {
  // If A was created before B, destroying A must leave B active, hence the comparison.
  if (g_active == this) g_active = nullptr;
}

// Built once, on the first call; every caller gets the same address, which stays valid after a
// HostServices object has gone.
const HostServiceTable* HostServices::Table() {
  static const HostServiceTable table = [] {
    HostServiceTable t{};
    t.Subscribe = &DoSubscribe;
    t.Unsubscribe = &DoUnsubscribe;
    t.RegisterCommand = &DoRegisterCommand;
    t.UnregisterCommand = &DoUnregisterCommand;
    t.CallService = &DoCallService;
    t.HasService = &DoHasService;
    return t;
  }();
  return &table;
}

bool HostServices::Offers(const char* name) {
  if (!name) return false;
  for (std::string_view service : kServices)
    if (service == name) return true;
  return false;
}

// Works on a copy of the handles and looks each one up again, because a callback may subscribe or
// unsubscribe while the event runs. If handles 1 and 2 match and callback 1 withdraws 2, then 2 is
// skipped; one added meanwhile waits for the next event. Calls follow the order of subscription,
// since handles grow and the map is sorted.
void HostServices::Fire(const std::string& event) {
  std::vector<std::intptr_t> handles;
  for (const auto& [handle, callback] : m_subscriptions)
    if (callback.name == event) handles.push_back(handle);
  for (std::intptr_t handle : handles) {
    auto it = m_subscriptions.find(handle);
    if (it != m_subscriptions.end() && it->second.event) it->second.event();
  }
}

bool HostServices::RunCommand(const std::string& name, void* owner) {
  TarvelCommandCallback callback = nullptr;
  // The map runs in ascending handle order, so the last match is the newest: of handles 3 and 7 it
  // takes 7. Once 7 is unregistered, 3 answers again.
  for (const auto& [handle, command] : m_commands)
    if (command.name == name) callback = command.command;  // the latest registration wins
  if (!callback) {
    m_log.Write(QStringLiteral("command \"%1\" is not registered").arg(QString::fromStdString(name)));
    return false;
  }
  // Called through the copied pointer after the search has ended, so the command may unregister
  // itself.
  callback(owner);
  return true;
}

bool HostServices::HasCommand(const std::string& name) const {
  for (const auto& [handle, command] : m_commands)
    if (command.name == name) return true;
  return false;
}

bool HostServices::HasSubscription(const std::string& event) const {
  for (const auto& [handle, subscription] : m_subscriptions)
    if (subscription.name == event) return true;
  return false;
}

// Must run before the library is unloaded, and with the same base address that dladdr reports. A
// null base is ignored; otherwise it would match callbacks whose library could not be determined.
void HostServices::ForgetCallbacksIn(const void* libraryBase) {
  if (!libraryBase) return;
  for (auto* registry : {&m_subscriptions, &m_commands}) {
    for (auto it = registry->begin(); it != registry->end();) {
      if (it->second.libraryBase == libraryBase) {
        m_log.Write(QStringLiteral("\"%1\" was still registered by a module being released; withdrawn")
                        .arg(QString::fromStdString(it->second.name)));
        // erase returns the next entry, so the loop does not advance again. The name is logged
        // first because it goes with the entry.
        it = registry->erase(it);
      } else {
        ++it;
      }
    }
  }
}

// Returns a handle, or 0 when nothing was registered. Handles start at 1 and share one counter
// with commands, so an event handle passed to UnregisterCommand removes nothing.
intptr_t HostServices::DoSubscribe(const char* event, TarvelEventCallback callback) {
  HostServices* host = g_active;
  if (!host || !event || !callback) return 0;
  std::intptr_t handle = host->m_nextHandle++;
  // The name is copied into a std::string, so the module need not keep its text.
  host->m_subscriptions[handle] = Callback{event, callback, nullptr, LibraryBaseOf(reinterpret_cast<const void*>(callback))};
  return handle;
}

void HostServices::DoUnsubscribe(intptr_t subscription) {
  if (HostServices* host = g_active) host->m_subscriptions.erase(subscription);
}

intptr_t HostServices::DoRegisterCommand(const char* name, TarvelCommandCallback callback) {
  HostServices* host = g_active;
  if (!host || !name || !callback) return 0;
  std::intptr_t handle = host->m_nextHandle++;
  host->m_commands[handle] = Callback{name, nullptr, callback, LibraryBaseOf(reinterpret_cast<const void*>(callback))};
  return handle;
}

void HostServices::DoUnregisterCommand(intptr_t command) {
  if (HostServices* host = g_active) host->m_commands.erase(command);
}

// No C++ exception may leave through the C table into a module. A failure is logged and answered
// with 0, the same answer as a refusal.
int32_t HostServices::DoCallService(const char* name, intptr_t a, intptr_t b) {
  HostServices* host = g_active;
  if (!host || !name) return 0;
  try {
    return host->Call(name, a, b);
  } catch (const std::exception& e) {
    host->m_log.Write(QStringLiteral("service \"%1\" failed: %2").arg(QString::fromLatin1(name), OutsideText(e.what())));
  } catch (...) {
    host->m_log.Write(QStringLiteral("service \"%1\" failed").arg(QString::fromLatin1(name)));
  }
  return 0;
}

int32_t HostServices::DoHasService(const char* name) { return g_active && Offers(name) ? 1 : 0; }

// What a and b mean depends on the service, and an argument the service does not use is ignored.
// The name must not be null, and exceptions pass through to the caller; DoCallService takes care
// of both for modules.
std::int32_t HostServices::Call(const char* name, std::intptr_t a, std::intptr_t b) {
  std::string_view service(name);
  if (service == TARVEL_SERVICE_GET_LANGUAGE) return m_language;
  if (service == TARVEL_SERVICE_CREATE_NEW_MENU) return CreateMenu(b);
  if (service == TARVEL_SERVICE_GET_CONNECTION_URI) return GetConnectionUri(b);
  if (service == TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX) return OpenAssayIdDialog(a, b);
  if (service == TARVEL_SERVICE_OPEN_ASSAY_FILE) return OpenAssayFile(b);
  // For the profile services a is the address of the key text and b that of a 32-bit integer;
  // either being null gives 0 without touching the profile.
  if (service == TARVEL_SERVICE_PROFILE_GET_INT) {
    auto* value = reinterpret_cast<std::int32_t*>(b);
    if (!a || !value) return 0;
    return m_profile.GetInt(WideArgument(a), *value) ? 1 : 0;
  }
  if (service == TARVEL_SERVICE_PROFILE_SET_INT) {
    const auto* value = reinterpret_cast<const std::int32_t*>(b);
    if (!a || !value) return 0;
    return m_profile.SetInt(WideArgument(a), *value) ? 1 : 0;
  }
  if (service == TARVEL_SERVICE_PROFILE_DEL_KEY) {
    if (!a) return 0;
    m_profile.DelKey(WideArgument(a));
    return 1;
  }
  m_log.Write(QStringLiteral("a module asked for the unknown service \"%1\"").arg(QString::fromLatin1(name)));
  return 0;
}

std::int32_t HostServices::CreateMenu(std::intptr_t b) {
  const auto* request = reinterpret_cast<const MenuItemRequest*>(b);
  if (!request) return 0;
  // The size is compared first, so a request with another layout is refused before its other
  // members are read. An empty command name is refused like a null one.
  if (request->size != sizeof(MenuItemRequest) || !request->path || !request->command || !*request->command) {
    m_log.Write(QStringLiteral("a menu request with a wrong size or without path or command was refused"));
    return 0;
  }
  if (!m_window) return 0;
  return m_window->AddModuleMenuItem(ToQString(request->path), request->command) ? 1 : 0;
}

std::int32_t HostServices::GetConnectionUri(std::intptr_t b) {
  auto* out = reinterpret_cast<const char16_t**>(b);
  // Hands out a pointer into m_databaseText, not a copy, so the module must not free it or use it
  // after this object is gone. With an empty database path the answer is 0 and the module's
  // variable is left alone.
  if (!out || m_databaseText.empty()) return 0;
  *out = m_databaseText.c_str();
  return 1;
}

QWidget* HostServices::OwnerWidget(std::intptr_t owner) const {
  // The owner comes from a module as a bare number: it is used only when it is a live widget.
  const QWidgetList widgets = QApplication::allWidgets();
  // Only addresses are compared; the number is never dereferenced. Zero or an unknown address
  // gives the main window, which may itself be null, and the dialog then has no parent.
  for (QWidget* widget : widgets)
    if (reinterpret_cast<std::intptr_t>(widget) == owner && owner != 0) return widget;
  return m_window;
}

std::int32_t HostServices::OpenAssayIdDialog(std::intptr_t a, std::intptr_t b) {
  const auto* request = reinterpret_cast<const AssayIdRequest*>(a);
  // A capacity of zero or less must stop here: converted to std::size_t below, -1 would become a
  // huge limit.
  if (!request || !request->ids || request->capacity <= 0) return 0;
  AssayIdDialog dialog(m_database, request->capacity, OwnerWidget(b));
  if (dialog.exec() != QDialog::Accepted) return 0;
  std::vector<std::uint32_t> ids = dialog.SelectedIds();
  // The module's array holds `capacity` entries, so no more are written. With 10 ids selected and
  // a capacity of 4, the first 4 are copied and 4 is returned; a cancelled dialog gives 0 and
  // writes nothing.
  std::size_t count = std::min(ids.size(), static_cast<std::size_t>(request->capacity));
  for (std::size_t i = 0; i < count; ++i) request->ids[i] = ids[i];
  return static_cast<std::int32_t>(count);
}

std::int32_t HostServices::OpenAssayFile(std::intptr_t b) {
  if (!b || !m_window) return 0;
  m_window->OpenChromatogram(ToQString(WideArgument(b)));
  // Tells only that the name was handed to the window; the outcome of opening the file is not
  // reported.
  return 1;
}
