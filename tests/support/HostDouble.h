#pragma once
// A stand-in for the host in tests: a service table in the test process that records every
// call, answers the services it is told to offer, and keeps a profile in memory.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sdk/HostServiceTable.h"

class HostDouble {
 public:
  HostDouble();
  ~HostDouble();
  HostDouble(const HostDouble&) = delete;
  HostDouble& operator=(const HostDouble&) = delete;

  const HostServiceTable* Table() const { return &m_table; }

  // Services the host offers; a service answered by a handler counts as offered.
  std::set<std::string> offered{TARVEL_SERVICE_GET_LANGUAGE, TARVEL_SERVICE_CREATE_NEW_MENU, TARVEL_SERVICE_GET_CONNECTION_URI,
                                TARVEL_SERVICE_PROFILE_GET_INT, TARVEL_SERVICE_PROFILE_SET_INT, TARVEL_SERVICE_PROFILE_DEL_KEY};
  std::uint16_t language = 1049;
  std::u16string databaseUri;
  std::map<std::u16string, std::int32_t> profile;  // key path -> value
  // Extra service handlers (e.g. TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX), called with (a, b).
  std::map<std::string, std::function<std::int32_t(std::intptr_t, std::intptr_t)>> handlers;

  struct Call {
    std::string what;   // "Subscribe", "CallService", ...
    std::string name;   // event, command or service name
    std::intptr_t a = 0;
    std::intptr_t b = 0;
  };
  std::vector<Call> calls;
  std::vector<std::string> menuPaths;  // UTF-8 paths asked for by TARVEL_SERVICE_CREATE_NEW_MENU
  std::vector<std::string> menuCommands;
  std::vector<std::string> openedFiles;  // UTF-8 names given to TARVEL_SERVICE_OPEN_ASSAY_FILE

  // Fires an event / runs a command as the host would.
  void Fire(const std::string& event);
  void RunCommand(const std::string& command, void* hostWindow = nullptr);

  std::vector<Call> CallsOf(const std::string& what) const;
  bool HasSubscription(const std::string& event) const;
  bool HasCommand(const std::string& command) const;

  static HostDouble* Active();

 private:
  struct Entry {
    std::string name;
    TarvelEventCallback event = nullptr;
    TarvelCommandCallback command = nullptr;
  };
  std::map<std::intptr_t, Entry> m_subscriptions;
  std::map<std::intptr_t, Entry> m_commands;
  std::intptr_t m_nextHandle = 100;
  HostServiceTable m_table{};

  static intptr_t DoSubscribe(const char* event, TarvelEventCallback cb);
  static void DoUnsubscribe(intptr_t h);
  static intptr_t DoRegisterCommand(const char* name, TarvelCommandCallback cb);
  static void DoUnregisterCommand(intptr_t h);
  static int32_t DoCallService(const char* name, intptr_t a, intptr_t b);
  static int32_t DoHasService(const char* name);
};
