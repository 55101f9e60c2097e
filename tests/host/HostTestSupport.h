#pragma once
// What the host's tests share: a host started on a folder of modules, the demo's data, and
// a way to answer the modal dialogs the host opens.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ModuleLoader.h"
#include "host/DemoData.h"
#include "host/HostOptions.h"

inline QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A folder with the built module and its English satellite, as the host is installed.
inline std::filesystem::path PluginFolderWithZelvat(const TempDir& dir) {
  std::filesystem::path plugins = dir / "plugins";
  std::filesystem::create_directories(plugins);
  for (const char* file : {"zelvat.so", "zelvatENU.so"})
    std::filesystem::copy_file(ModuleLoader::BuiltModuleDir() / file, plugins / file);
  return plugins;
}

inline std::filesystem::path TestModule(int variant) {
  return std::filesystem::path(HOST_TEST_MODULES) / ("probe_" + std::to_string(variant) + ".so");
}

inline HostOptions OptionsIn(const TempDir& dir, const std::filesystem::path& plugins, std::uint16_t language = 1049) {
  HostOptions options;
  options.database = Q(dir / "demo" / "tarvel.db");
  options.pluginFolder = Q(plugins);
  options.profileFile = Q(dir / "profile.ini");
  options.language = language;
  return options;
}

// The demo's database and chromatogram files in <dir>/demo.
inline std::filesystem::path WriteDemo(const TempDir& dir) {
  return WriteDemoData(std::filesystem::path(ZELVAT_BASES) / "GASOLINE-GOST.csv", dir / "demo");
}

// Runs `answer` on the modal dialog of type T as soon as it is shown. A dialog that never
// comes (or another one in its place) fails the test after a minute and the modal dialog
// then shown is rejected, so that a wrong turn of the host ends the test instead of hanging it.
template <class T>
void WhenModal(std::function<void(T*)> answer) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  auto waited = std::make_shared<QElapsedTimer>();
  waited->start();
  QObject::connect(timer, &QTimer::timeout, [timer, answer, waited] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<T*>(modal)) {
      timer->stop();
      timer->deleteLater();
      answer(dialog);
    } else if (waited->hasExpired(60000)) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the expected dialog " << T::staticMetaObject.className() << " was not shown; "
                    << (modal ? modal->metaObject()->className() : "no dialog") << " was";
      if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
    }
  });
  timer->start();
}

inline std::filesystem::path ScreenshotFolder() {
  std::filesystem::path folder(HOST_TEST_SCREENSHOTS);
  std::filesystem::create_directories(folder);
  return folder;
}
