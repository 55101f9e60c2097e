#pragma once
// The running host: its profile, service table, main window and modules, started and shut
// down in the order the modules rely on.
#include <memory>

#include "host/HostLog.h"
#include "host/HostOptions.h"
#include "host/HostServices.h"
#include "host/ModuleManager.h"
#include "host/ProfileStore.h"
#include "host/QtTranslation.h"

class HostWindow;

class TarvelHost {
 public:
  explicit TarvelHost(const HostOptions& options);
  ~TarvelHost();
  TarvelHost(const TarvelHost&) = delete;
  TarvelHost& operator=(const TarvelHost&) = delete;

  // Loads the modules of the plug-in folder, then fires TARVEL_EVENT_MODULES_LOADED once.
  int Start();
  // Unload of every module; the window (and every window a module gave it to own) closes
  // while the modules' code is still there; then the libraries are released while the
  // service table still answers (a module's static objects save settings then). Once only.
  void Shutdown();

  HostWindow* Window() const { return m_window.get(); }
  HostServices& Services() { return m_services; }
  ModuleManager& Modules() { return m_modules; }
  ProfileStore& Profile() { return m_profile; }
  const HostLog& Log() const { return m_log; }
  const QtTranslation& QtTexts() const { return m_qtTranslation; }

 private:
  HostOptions m_options;
  HostLog m_log;
  QtTranslation m_qtTranslation;
  ProfileStore m_profile;
  HostServices m_services;
  std::unique_ptr<HostWindow> m_window;
  ModuleManager m_modules;
  bool m_shutDown = false;
};
