// The main window of the real module, loaded by dlopen and driven through the stand-in host:
// the menu command makes it once, shows it on every call, closing hides it, its owner may
// destroy it, and releasing the module takes its windows with it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMetaType>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "HostDouble.h"
#include "MainWindowTestSupport.h"
#include "ModuleLoader.h"
#include "platform/Text.h"
#include "sdk/HostServiceTable.h"

using namespace mwtest;

namespace {

constexpr const char* kCommand = ZELVAT_COMMAND_MENU;

// Runs `answer` on the next application-modal window as soon as it shows, from the nested
// loop that runs it.
void WhenModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer(qApp);  // owned by the application, gone with itself
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      answer(modal);
    }
  });
  timer->start();
}

// Types registered with Qt whose description lies in no loaded library: a module registered
// them and was released, and Qt would read freed memory the next time one is used.
int TypesRegisteredOutsideLoadedCode() {
  int stale = 0;
  // Qt numbers the types it registers at run time QMetaType::User + 1, + 2, …
  for (int id = QMetaType::User + 1; QMetaType(id).isValid(); ++id) {
    Dl_info info{};
    if (dladdr(QMetaType(id).iface(), &info) == 0) ++stale;
  }
  return stale;
}

class ModuleMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TARVEL_PUBLIC_DOCUMENTS", publicDocuments.c_str(), 1);
    std::filesystem::create_directories(bases);
    for (const char* base : {"GASOLINE-GOST.csv", "GASOLINE-ASTM.csv"})
      std::filesystem::copy_file(SourceDir() / "bases" / base, bases / base);
    host.databaseUri = platform::FromUtf8(SharedHostData().database.string());
    host.handlers[TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX] = [this](std::intptr_t a, std::intptr_t) -> std::int32_t {
      auto* request = reinterpret_cast<AssayIdRequest*>(a);
      for (std::size_t i = 0; i < selection.size(); ++i) request->ids[i] = selection[i];
      return static_cast<std::int32_t>(selection.size());
    };
  }
  void TearDown() override { unsetenv("TARVEL_PUBLIC_DOCUMENTS"); }

  void Start(ModuleLoader& module) {
    ASSERT_EQ(module.Load(host.Table()), 0);
    host.Fire(TARVEL_EVENT_MODULES_LOADED);
  }
  static std::vector<QDialog*> MainWindowsOf(QWidget& owner) {
    std::vector<QDialog*> found;
    for (QDialog* d : owner.findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) found.push_back(d);
    return found;
  }
  static int Rows(QDialog* window) {
    auto* list = Control<QTreeWidget>(window, 1016);
    return list ? list->topLevelItemCount() : -1;
  }

  TempDir dir;
  std::filesystem::path publicDocuments = dir / "public";
  std::filesystem::path bases = publicDocuments / "Tarvel4" / "zelvat";
  std::vector<std::uint32_t> selection{1, 2};
  HostDouble host;  // outlives the module: its pages write their settings when it is released
};

TEST_F(ModuleMainWindow, TheCommandMakesTheWindowOnceAndShowsItOnEveryCall) {
  QWidget hostWindow;
  ModuleLoader module;
  Start(module);
  host.RunCommand(kCommand, &hostWindow);
  std::vector<QDialog*> windows = MainWindowsOf(hostWindow);
  ASSERT_EQ(windows.size(), 1u);
  QDialog* window = windows[0];
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Расчёт 417"))) << window->windowTitle().toStdString();

  Click(window, 1015);  // "Добавить"
  EXPECT_EQ(Rows(window), 2);

  host.RunCommand(kCommand, &hostWindow);
  EXPECT_EQ(MainWindowsOf(hostWindow), windows);
  window->close();
  EXPECT_FALSE(window->isVisible());
  host.RunCommand(kCommand, &hostWindow);
  EXPECT_EQ(MainWindowsOf(hostWindow), windows);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Rows(window), 2);  // hidden, not forgotten
  module.Unload();
}

TEST_F(ModuleMainWindow, AWindowDestroyedByItsOwnerIsMadeAnewByTheNextCommand) {
  ModuleLoader module;
  Start(module);
  auto owner = std::make_unique<QWidget>();
  host.RunCommand(kCommand, owner.get());
  ASSERT_EQ(MainWindowsOf(*owner).size(), 1u);
  Click(MainWindowsOf(*owner)[0], 1015);
  owner.reset();
  QApplication::processEvents();

  QWidget next;
  host.RunCommand(kCommand, &next);
  ASSERT_EQ(MainWindowsOf(next).size(), 1u);
  EXPECT_EQ(Rows(MainWindowsOf(next)[0]), 0);  // a new window starts with an empty list
  module.Unload();
}

TEST_F(ModuleMainWindow, ReleasingTheModuleTakesItsWindowsAndSavesThePagesSettings) {
  // Round 0: released with its window open. Round 1: the host destroys its window first and
  // releases the module before its event loop turns again, as the host's shutdown does.
  for (int round = 0; round < 2; ++round) {
    auto hostWindow = std::make_unique<QWidget>();
    {
      ModuleLoader module;
      Start(module);
      host.RunCommand(kCommand, hostWindow.get());
      ASSERT_EQ(MainWindowsOf(*hostWindow).size(), 1u) << round;
      QDialog* window = MainWindowsOf(*hostWindow)[0];
      Click(window, 1015);
      // Every page drawn and the module's dialogs opened: whatever Qt learns from the module
      // on the way must not outlive it.
      auto* tabs = Control<QTabWidget>(window, 1009);
      ASSERT_NE(tabs, nullptr);
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        window->grab();
      }
      for (int button : {1011, 1012, 1020, 1031}) {
        WhenModal([](QWidget* dialog) {
          dialog->grab();
          Click(dialog, dialog->findChild<QWidget*>(QStringLiteral("2")) ? 2 : 1);  // Cancel, or OK
        });
        Click(window, button);
      }
      module.Unload();
      if (round == 1) hostWindow.reset();
    }
    // The module is gone; the host and its windows go on.
    if (hostWindow) {
      EXPECT_TRUE(MainWindowsOf(*hostWindow).empty()) << round;
    }
    EXPECT_EQ(TypesRegisteredOutsideLoadedCode(), 0) << round;
    QApplication::processEvents();
    EXPECT_EQ(host.profile[u"plugins\\zelvat\\TablesSettings\\Conc/qtyCols"], 8) << round;
    EXPECT_EQ(host.profile[u"plugins\\zelvat\\TablesSettings\\MoreCalcs/qtyCols"], 2) << round;
  }
}

TEST_F(ModuleMainWindow, TheAboutBoxComesFromTheSatelliteOfAnEnglishHost) {
  host.language = 1033;
  QWidget hostWindow;
  ModuleLoader module;
  Start(module);
  host.RunCommand(kCommand, &hostWindow);
  ASSERT_EQ(MainWindowsOf(hostWindow).size(), 1u);
  QDialog* window = MainWindowsOf(hostWindow)[0];

  QString caption, description, version;
  WhenModal([&](QWidget* about) {
    caption = about->windowTitle();
    if (auto* label = Control<QLabel>(about, 1001)) description = label->text();
    if (auto* label = Control<QLabel>(about, 1002)) version = label->text();
    Click(about, 1);
  });
  Click(window, 1031);  // "About", modal until answered
  EXPECT_EQ(caption, QStringLiteral("About the plug-in"));
  EXPECT_EQ(description, QStringLiteral("Detailed hydrocarbon analysis of gasolines by GOST R 52714-2018."));
  EXPECT_EQ(version, QStringLiteral("1.0.1.0"));
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" 1.0.1.0")));
  module.Unload();
}

TEST_F(ModuleMainWindow, AMissingBaseIsSaidOverTheOpenWindow) {
  std::filesystem::remove(bases / "GASOLINE-GOST.csv");
  QWidget hostWindow;
  ModuleLoader module;
  Start(module);
  host.RunCommand(kCommand, &hostWindow);
  ASSERT_EQ(MainWindowsOf(hostWindow).size(), 1u);
  QDialog* window = MainWindowsOf(hostWindow)[0];

  QString said;
  QWidget* over = nullptr;
  WhenModal([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) said = box->text();
    over = modal->parentWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      box->button(QMessageBox::Ok)->click();
    else
      modal->close();
  });
  for (int i = 0; i < 200 && said.isEmpty(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(said.contains(Q(bases / "GASOLINE-GOST.csv"))) << said.toStdString();
  EXPECT_EQ(over, window);

  Click(window, 1015);  // the window still works
  EXPECT_EQ(Rows(window), 2);
  module.Unload();
}

}  // namespace
