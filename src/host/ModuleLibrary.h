#pragma once
// One shared library opened with dlopen, released (dlclose) when the object goes.
#include <QString>

class ModuleLibrary {
 public:
  ModuleLibrary() = default;
  explicit ModuleLibrary(const QString& file);
  ~ModuleLibrary();
  ModuleLibrary(ModuleLibrary&& other) noexcept;
  ModuleLibrary& operator=(ModuleLibrary&& other) noexcept;
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  bool IsOpen() const { return m_handle != nullptr; }
  // dlerror's text when the open failed.
  const QString& Error() const { return m_error; }
  void* Symbol(const char* name) const;
  // Releases the library now; its static objects are destroyed during this call.
  void Release();

 private:
  void* m_handle = nullptr;
  QString m_error;
};
