#pragma once
// The modules of the host's plug-in folder: every "*.so" that exports GetPluginInfo, Load and
// Unload and describes itself correctly is loaded and handed the service table. A module's
// language satellite (zelvatENU.so beside zelvat.so) is left to its module, libraries without
// the exports and broken modules are skipped; each with a line in the host's log.
#include <QString>
#include <vector>

#include "host/ModuleLibrary.h"
#include "sdk/HostServiceTable.h"

class HostLog;
class HostServices;

struct LoadedModule {
  QString file;
  QString name;     // from its PluginInfo
  QString company;  // from its PluginInfo, may be empty
  ModuleLibrary library;
  UnloadFn unload = nullptr;
  const void* libraryBase = nullptr;
  bool unloaded = false;
};

class ModuleManager {
 public:
  ModuleManager(HostLog& log, HostServices& services) : m_log(log), m_services(services) {}
  ~ModuleManager();
  ModuleManager(const ModuleManager&) = delete;
  ModuleManager& operator=(const ModuleManager&) = delete;

  // Loads the modules of `folder` in the order of their file names; returns how many loaded.
  int LoadFolder(const QString& folder);
  // Loads one module file; false (and a log line) when it is skipped.
  bool LoadModule(const QString& file);
  // Unload of every module, the last loaded first. The libraries stay.
  void UnloadAll();
  // Releases every library, the last loaded first; the service table must stay callable
  // meanwhile, because a module's static objects may still save their settings.
  void ReleaseAll();

  const std::vector<LoadedModule>& Modules() const { return m_modules; }

 private:
  HostLog& m_log;
  HostServices& m_services;
  std::vector<LoadedModule> m_modules;
};
