// tarvel: the host application. Loads the modules of its plug-in folder and offers them the
// analysis database, the profile, the selection dialog and the chromatogram viewer.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/TarvelHost.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Brisolt"));
  QCoreApplication::setApplicationName(QStringLiteral("Tarvel4"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Тарвел"));
  QGuiApplication::setDesktopFileName(QStringLiteral("tarvel"));

  HostOptions options = ParseHostOptions(QCoreApplication::arguments().mid(1));
  if (options.showHelp) {
    std::fputs(HostUsage().toUtf8().constData(), stdout);
    return 0;
  }
  if (!options.error.isEmpty()) {
    std::fprintf(stderr, "tarvel: %s\n%s", options.error.toUtf8().constData(), HostUsage().toUtf8().constData());
    return 2;
  }

  int status = 0;
  {
    TarvelHost host(options);
    host.Window()->show();
    host.Start();
    for (const QString& file : options.openFiles) host.Window()->OpenChromatogram(file);
    status = app.exec();
    host.Shutdown();
  }
  return status;
}
