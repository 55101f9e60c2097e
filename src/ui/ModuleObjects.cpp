// The objects that live as long as the module: the session and the main window's pages.
#include "ui/ModuleObjects.h"

#include "plugin/Shell.h"

ModuleObjects::ShellFirst::ShellFirst() { plugin::TheShell(); }

namespace {
// Made when the module is loaded, not on first use, and destroyed when it is released.
ModuleObjects g_moduleObjects;
}  // namespace

ModuleObjects& TheModuleObjects() { return g_moduleObjects; }
