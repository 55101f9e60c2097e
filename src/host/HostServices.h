#pragma once
// The host's service table: events, commands and the named services its modules call.
// The table is plain C, so its entries reach the one active HostServices object; when none
// is active (after the host has gone) every entry answers 0 and does nothing.
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "sdk/HostServiceTable.h"

class HostLog;
class HostWindow;
class ProfileStore;
class QWidget;

class HostServices {
 public:
  HostServices(HostLog& log, ProfileStore& profile, const QString& database, std::uint16_t language);
  ~HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  static const HostServiceTable* Table();

  // Menus, dialogs and viewers go to this window; null while there is none.
  void AttachWindow(HostWindow* window) { m_window = window; }

  // Calls every subscriber of `event`; a subscription withdrawn meanwhile is not called.
  void Fire(const std::string& event);
  // Runs the latest command registered under `name` with `owner`; false when there is none.
  bool RunCommand(const std::string& name, void* owner);
  bool HasCommand(const std::string& name) const;
  bool HasSubscription(const std::string& event) const;
  // A library about to be released: its callbacks that are still registered are dropped,
  // so that nothing calls into code that is gone.
  void ForgetCallbacksIn(const void* libraryBase);

  std::int32_t Call(const char* name, std::intptr_t a, std::intptr_t b);
  static bool Offers(const char* name);

  const QString& Database() const { return m_database; }
  ProfileStore& Profile() { return m_profile; }
  std::uint16_t Language() const { return m_language; }

 private:
  struct Callback {
    std::string name;
    TarvelEventCallback event = nullptr;
    TarvelCommandCallback command = nullptr;
    const void* libraryBase = nullptr;
  };

  static intptr_t DoSubscribe(const char* event, TarvelEventCallback callback);
  static void DoUnsubscribe(intptr_t subscription);
  static intptr_t DoRegisterCommand(const char* name, TarvelCommandCallback callback);
  static void DoUnregisterCommand(intptr_t command);
  static int32_t DoCallService(const char* name, intptr_t a, intptr_t b);
  static int32_t DoHasService(const char* name);

  std::int32_t CreateMenu(std::intptr_t request);
  std::int32_t GetConnectionUri(std::intptr_t out);
  std::int32_t OpenAssayIdDialog(std::intptr_t request, std::intptr_t owner);
  std::int32_t OpenAssayFile(std::intptr_t fileName);
  QWidget* OwnerWidget(std::intptr_t owner) const;

  HostLog& m_log;
  ProfileStore& m_profile;
  HostWindow* m_window = nullptr;
  QString m_database;
  std::u16string m_databaseText;  // what TARVEL_SERVICE_GET_CONNECTION_URI hands out; lives with the host
  std::uint16_t m_language;
  std::map<std::intptr_t, Callback> m_subscriptions;
  std::map<std::intptr_t, Callback> m_commands;
  std::intptr_t m_nextHandle = 1;
};
