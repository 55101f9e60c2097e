// The running host: profile, services, window and modules started and stopped in order.
#include "host/TarvelHost.h"

#include <QFileInfo>

#include "host/HostText.h"
#include "host/HostWindow.h"
#include "host/import/AiaImporter.h"
#include "sdk/HostServiceTable.h"

// Builds the host in the constructor, fills it in Start and takes it down in Shutdown. The window
// exists and the services know it before Start loads the first module, so Start relies on a
// finished constructor. A missing database is only logged, and recovery then finds nothing to
// remove. The destructor calls Shutdown, so an explicit call beforehand is optional.
TarvelHost::TarvelHost(const HostOptions& options)
    : m_options(options), m_qtTranslation(options.language, m_log), m_profile(options.profileFile), m_services(m_log, m_profile, options.database, options.language),
      m_modules(m_log, m_services) {
  SetHostTextLanguage(options.language);
  if (!QFileInfo::exists(options.database))
    m_log.Write(QStringLiteral("the analysis database %1 does not exist").arg(options.database));
  ImportSettings imports;
  imports.database = options.database.toStdString();
  for (const std::filesystem::path& file : AiaImporter::RecoverInterrupted(imports))
    m_log.Write(QStringLiteral("removed %1, left by an import that did not finish").arg(QString::fromStdString(file.string())));
  m_window = std::make_unique<HostWindow>(m_services, m_modules, m_log);
  m_services.AttachWindow(m_window.get());
}

TarvelHost::~TarvelHost() { Shutdown(); }

int TarvelHost::Start() {
  int loaded = m_modules.LoadFolder(m_options.pluginFolder);
  m_window->ShowModuleCount(loaded);
  m_services.Fire(TARVEL_EVENT_MODULES_LOADED);
  return loaded;
}

void TarvelHost::Shutdown() {
  if (m_shutDown) return;
  // Set before the work begins, so a second call, such as the destructor's, returns at once.
  m_shutDown = true;
  m_modules.UnloadAll();
  m_services.AttachWindow(nullptr);
  m_window.reset();
  m_modules.ReleaseAll();
  // Written last, because settings can still change while ReleaseAll lets the libraries go.
  if (!m_profile.Flush()) m_log.Write(QStringLiteral("the profile %1 could not be written").arg(m_profile.FileName()));
}
