// Loads the modules of the host's plug-in folder, hands them the service table and releases them.
#include "host/ModuleManager.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QMetaType>

#include "host/HostLog.h"
#include "host/HostServices.h"
#include "platform/Language.h"
#include "sdk/HostServiceTable.h"

namespace {

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

const void* LibraryBaseOf(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

// Qt keeps every type a library registers with QMetaType (its own, and Qt's templates such as
// Qt::Alignment that it used first) by a pointer into that library. Once the library is gone
// the next use of such a type by anyone would read unmapped memory, so its types are
// unregistered while it is still there.
int ForgetMetaTypesOf(const void* libraryBase) {
  if (!libraryBase) return 0;
  int forgotten = 0;
  int misses = 0;
  for (int id = QMetaType::User + 1; misses < 256; ++id) {
    if (!QMetaType::isRegistered(id)) {  // asks without the warning QMetaType(id) gives
      ++misses;
      continue;
    }
    misses = 0;
    QMetaType type(id);
    if (LibraryBaseOf(type.iface()) == libraryBase) {
      QMetaType::unregisterMetaType(type);
      ++forgotten;
    }
  }
  return forgotten;
}

// A language satellite carries a module's resources, not a module: it is named as the
// module's file with a language abbreviation before ".so" (zelvat.so → zelvatENU.so), and
// lies beside it.
bool IsResourceSatellite(const QFileInfo& file) {
  const QString stem = file.completeBaseName();
  if (stem.size() <= 3) return false;
  const QString abbreviation = stem.right(3);
  if (!platform::IsLanguageAbbreviation(abbreviation.toStdU16String())) return false;
  return QFileInfo::exists(file.dir().filePath(stem.left(stem.size() - 3) + QLatin1String(TARVEL_SATELLITE_SUFFIX)));
}

}  // namespace

ModuleManager::~ModuleManager() {
  UnloadAll();
  ReleaseAll();
}

int ModuleManager::LoadFolder(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) {
    m_log.Write(QStringLiteral("the plug-in folder %1 does not exist; no modules loaded").arg(folder));
    return 0;
  }
  int loaded = 0;
  const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::Readable, QDir::Name);
  for (const QFileInfo& file : files)
    if (LoadModule(file.absoluteFilePath())) ++loaded;
  m_log.Write(QStringLiteral("%1 module(s) loaded from %2").arg(loaded).arg(folder));
  return loaded;
}

bool ModuleManager::LoadModule(const QString& file) {
  QString shown = QFileInfo(file).fileName();
  ModuleLibrary library(file);
  if (!library.IsOpen()) {
    m_log.Write(QStringLiteral("%1 skipped: %2").arg(shown, library.Error()));
    return false;
  }
  auto getInfo = reinterpret_cast<GetPluginInfoFn>(library.Symbol(TARVEL_EXPORT_GET_PLUGIN_INFO));
  auto load = reinterpret_cast<LoadFn>(library.Symbol(TARVEL_EXPORT_LOAD));
  auto unload = reinterpret_cast<UnloadFn>(library.Symbol(TARVEL_EXPORT_UNLOAD));
  if (!getInfo && !load && !unload) {
    if (IsResourceSatellite(QFileInfo(file))) {
      m_log.Write(QStringLiteral("%1 is a resource library (the language satellite of %2), not loaded as a module")
                      .arg(shown, QFileInfo(file).completeBaseName().chopped(3) + QLatin1String(TARVEL_SATELLITE_SUFFIX)));
      return false;
    }
    m_log.Write(QStringLiteral("%1 is not a module (no GetPluginInfo, Load, Unload), skipped").arg(shown));
    return false;
  }
  QStringList missing;
  if (!getInfo) missing << QLatin1String(TARVEL_EXPORT_GET_PLUGIN_INFO);
  if (!load) missing << QLatin1String(TARVEL_EXPORT_LOAD);
  if (!unload) missing << QLatin1String(TARVEL_EXPORT_UNLOAD);
  if (!missing.isEmpty()) {
    m_log.Write(QStringLiteral("%1 skipped: it lacks the export %2").arg(shown, missing.join(QStringLiteral(", "))));
    return false;
  }
  const PluginInfo* info = getInfo();
  if (!info) {
    m_log.Write(QStringLiteral("%1 skipped: GetPluginInfo answered no record").arg(shown));
    return false;
  }
  if (info->size != sizeof(PluginInfo)) {
    m_log.Write(QStringLiteral("%1 skipped: its information record has the size %2, the host expects %3")
                    .arg(shown)
                    .arg(info->size)
                    .arg(sizeof(PluginInfo)));
    return false;
  }
  QString name = Text(info->name);
  if (name.isEmpty()) {
    m_log.Write(QStringLiteral("%1 skipped: its information record has no name").arg(shown));
    return false;
  }
  for (const LoadedModule& module : m_modules) {
    if (module.name == name) {
      m_log.Write(QStringLiteral("%1 skipped: the module \"%2\" is already loaded from %3")
                      .arg(shown, name, QFileInfo(module.file).fileName()));
      return false;
    }
  }
  const void* base = LibraryBaseOf(reinterpret_cast<const void*>(getInfo));
  LoadedModule module{file, name, Text(info->company), std::move(library), unload, base, false};
  int answer = load(HostServices::Table());
  if (answer != 0) {
    // Whatever it registered before failing is withdrawn by its Unload, and anything left
    // over by the host before the library goes.
    m_log.Write(QStringLiteral("%1 skipped: Load answered %2").arg(shown).arg(answer));
    unload();
    m_services.ForgetCallbacksIn(base);
    ForgetMetaTypesOf(base);
    return false;
  }
  m_log.Write(QStringLiteral("module \"%1\" loaded from %2").arg(name, file));
  m_modules.push_back(std::move(module));
  return true;
}

void ModuleManager::UnloadAll() {
  for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) {
    if (it->unloaded) continue;
    it->unloaded = true;
    it->unload();
  }
}

void ModuleManager::ReleaseAll() {
  while (!m_modules.empty()) {
    LoadedModule& module = m_modules.back();
    m_services.ForgetCallbacksIn(module.libraryBase);
    ForgetMetaTypesOf(module.libraryBase);
    module.library.Release();
    m_log.Write(QStringLiteral("module \"%1\" unloaded").arg(module.name));
    m_modules.pop_back();
  }
}
