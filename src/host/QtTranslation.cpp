// Qt's own dialog texts in the host's language while the object lives.
#include "host/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "host/HostLog.h"

QtTranslation::QtTranslation(std::uint16_t languageId, HostLog& log) {
  // The host speaks Russian or English (HostText); Qt's dialogs follow it.
  if (languageId != 1049 || !QCoreApplication::instance()) return;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    log.Write(QStringLiteral("Qt's Russian translation (qtbase_ru.qm) is not in %1: the standard dialogs speak English "
                             "(Debian package qt6-translations-l10n)")
                  .arg(folder));
    return;
  }
  QCoreApplication::installTranslator(translator.get());
  m_translator = std::move(translator);
}

QtTranslation::~QtTranslation() {
  if (m_translator && QCoreApplication::instance()) QCoreApplication::removeTranslator(m_translator.get());
}
