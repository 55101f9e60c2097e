#pragma once
// Loads the built module with dlopen, as the host does, from the build tree or from a copy
// in a folder of the test's own; unloads it when destroyed.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "TempDir.h"
#include "sdk/HostServiceTable.h"

class ModuleLoader {
 public:
  static std::filesystem::path BuiltModuleDir() {
    const char* dir = std::getenv("ZELVAT_MODULE_DIR");
    if (!dir) throw std::runtime_error("ZELVAT_MODULE_DIR is not set");
    return dir;
  }

  explicit ModuleLoader(const std::filesystem::path& file = BuiltModuleDir() / "zelvat.so") : m_file(file) {
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    GetPluginInfo = reinterpret_cast<GetPluginInfoFn>(dlsym(m_handle, TARVEL_EXPORT_GET_PLUGIN_INFO));
    Load = reinterpret_cast<LoadFn>(dlsym(m_handle, TARVEL_EXPORT_LOAD));
    Unload = reinterpret_cast<UnloadFn>(dlsym(m_handle, TARVEL_EXPORT_UNLOAD));
    if (!GetPluginInfo || !Load || !Unload) throw std::runtime_error("module lacks an export");
  }
  ~ModuleLoader() {
    if (m_handle) dlclose(m_handle);
  }
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  void* Symbol(const char* name) const { return dlsym(m_handle, name); }
  const std::filesystem::path& File() const { return m_file; }

  GetPluginInfoFn GetPluginInfo = nullptr;
  LoadFn Load = nullptr;
  UnloadFn Unload = nullptr;

 private:
  std::filesystem::path m_file;
  void* m_handle = nullptr;
};
