// tarvel: the host application. Loads the modules of its plug-in folder and offers them the
// analysis database, the profile, the selection dialog and the chromatogram viewer.
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/TarvelHost.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
  char byte = 1;
  [[maybe_unused]] ssize_t written = write(g_signalPipe[1], &byte, 1);
}

// Ctrl+C or a SIGTERM ends the host as its "Выход" does: the modules are unloaded and save
// their settings before the program ends.
void QuitOnTerminateSignals(QApplication& app) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char byte = 0;
    [[maybe_unused]] ssize_t got = read(g_signalPipe[0], &byte, 1);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = &OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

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

  QuitOnTerminateSignals(app);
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
