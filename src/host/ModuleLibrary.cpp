// One shared library opened with dlopen and closed when the object goes.
#include "host/ModuleLibrary.h"

#include <dlfcn.h>

#include <utility>

// Owns one dlopen handle: the constructor opens the library or keeps dlerror's text, a move hands
// the handle on and leaves null behind, and Release or the destructor closes it, so a handle is
// closed once.
ModuleLibrary::ModuleLibrary(const QString& file) {
  dlerror();
  m_handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    const char* error = dlerror();
    m_error = QString::fromLocal8Bit(error ? error : "dlopen failed");
  }
}

ModuleLibrary::~ModuleLibrary() { Release(); }

ModuleLibrary::ModuleLibrary(ModuleLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error)) {}

ModuleLibrary& ModuleLibrary::operator=(ModuleLibrary&& other) noexcept {
  if (this != &other) {
    // The library held so far is closed first; overwriting its handle would leave it mapped.
    Release();
    m_handle = std::exchange(other.m_handle, nullptr);
    m_error = std::move(other.m_error);
  }
  return *this;
}

void* ModuleLibrary::Symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }

void ModuleLibrary::Release() {
  if (m_handle) dlclose(std::exchange(m_handle, nullptr));
}
