// The host with real modules: the built zelvat.so loaded from a plug-in folder, beside small
// modules that record what the host does to them and broken ones it must skip.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QMenuBar>
#include <QMetaType>
#include <QTest>
#include <fstream>

#include "FileBytes.h"
#include "HostTestSupport.h"
#include "host/AssayListPanel.h"
#include "host/HostServices.h"
#include "host/HostWindow.h"
#include "host/TarvelHost.h"
#include "host/import/ImportJournal.h"
#include "sdk/HostServiceTable.h"

namespace {

// FindMenuItem takes the menu titles from the top bar down, joined by slashes.
const QString kZelvatMenu = QStringLiteral("Данные/Расчёты/Детальный углеводородный анализ бензинов");

// Read through a pointer into the probe module's memory, so the members must keep the type and
// order the module uses.
struct ProbeState {
  int modulesLoaded = 0;
  int unloadCalls = 0;
  int commandRuns = 0;
  void* lastOwner = nullptr;
};

// The state of the probe module the host has loaded from `file`.
ProbeState ProbeStateIn(const std::filesystem::path& file) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process. The counters are
  // therefore those of the host's own copy, and asking never loads the module by itself.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return {};
  using StateFn = const ProbeState* (*)();
  auto state = reinterpret_cast<StateFn>(dlsym(handle, "ProbeStateOf"));
  // Copied before dlclose, because the pointer leads into the library.
  ProbeState copy = state ? *state() : ProbeState{};
  // Gives back the reference dlopen took; keeping it would hold the library in the process after
  // the host has released it.
  dlclose(handle);
  return copy;
}

// Looks for the fragment anywhere in a line, so callers need not know how the log decorates its
// lines.
bool LogHas(const TarvelHost& host, const QString& fragment) {
  for (const QString& line : host.Log().Lines())
    if (line.contains(fragment)) return true;
  return false;
}

// Counts instead of searching, to show that a module's items join an existing menu and do not
// create a second one with the same title. The mnemonic marks are taken out of a copy of the text.
int TopMenusTitled(const HostWindow& window, const QString& title) {
  int count = 0;
  for (QAction* action : window.menuBar()->actions())
    if (action->text().remove(QLatin1Char('&')) == title) ++count;
  return count;
}

class HostModules : public ::testing::Test {
 protected:
  TempDir dir;
  // Declared after `dir`, which its initializer uses.
  std::filesystem::path plugins = PluginFolderWithZelvat(dir);

  // `variant` picks one of the prebuilt test modules, and `as` gives the copy another file name. A
  // name already present in the folder makes copy_file throw.
  void AddModule(int variant, const std::string& as = {}) {
    std::filesystem::copy_file(TestModule(variant), plugins / (as.empty() ? TestModule(variant).filename().string() : as));
  }
};

TEST_F(HostModules, LoadsEveryGoodModuleAndSkipsTheRestWithAReason) {
  AddModule(0, "probe.so");
  AddModule(1, "no_unload.so");
  AddModule(2, "wrong_size.so");
  AddModule(3, "no_name.so");
  std::filesystem::copy_file(plugins / "zelvat.so", plugins / "zelvat_copy.so");
  // Named like a satellite, but no module of that name lies beside it.
  std::filesystem::copy_file(plugins / "zelvatENU.so", plugins / "orphanENU.so");
  { std::ofstream(plugins / "junk.so") << "not a library"; }
  { std::ofstream(plugins / "notes.txt") << "not even named like one"; }

  TarvelHost host(OptionsIn(dir, plugins));
  // Start answers with the number of modules loaded. Only probe.so and zelvat.so qualify among the
  // files prepared above.
  EXPECT_EQ(host.Start(), 2);
  ASSERT_EQ(host.Modules().Modules().size(), 2u);
  // The probe was copied in after zelvat.so but is listed first. Likewise zelvat.so has to be
  // tried before zelvat_copy.so, or the wrong one would be refused as a duplicate.
  EXPECT_EQ(host.Modules().Modules()[0].name, QStringLiteral("probe"));
  EXPECT_EQ(host.Modules().Modules()[1].name, QStringLiteral("zelvat"));

  for (const char* reason : {"zelvatENU.so is a resource library (the language satellite of zelvat.so), not loaded "
                             "as a module",
                             "orphanENU.so is not a module", "no_unload.so skipped: it lacks the export Unload",
                             "wrong_size.so skipped: its information record has the size 48",
                             "no_name.so skipped: its information record has no name",
                             "zelvat_copy.so skipped: the module \"zelvat\" is already loaded", "junk.so skipped: "})
    EXPECT_TRUE(LogHas(host, QString::fromUtf8(reason))) << reason;
  // A file that is not named like a library is passed over without a word in the log.
  EXPECT_FALSE(LogHas(host, QStringLiteral("notes.txt")));
  // The real satellite gets its own explanation; the general one is for orphanENU.so, which has no
  // module beside it.
  EXPECT_FALSE(LogHas(host, QStringLiteral("zelvatENU.so is not a module")));
  EXPECT_EQ(ProbeStateIn(plugins / "probe.so").modulesLoaded, 1);  // fired once, after all were loaded
}

TEST_F(HostModules, TheModuleAddsItsItemUnderTheHostsDataMenu) {
  TarvelHost host(OptionsIn(dir, plugins));
  ASSERT_EQ(host.Start(), 1);
  HostWindow* window = host.Window();
  QAction* item = window->FindMenuItem(kZelvatMenu);
  ASSERT_NE(item, nullptr);
  // The module asked for a path under a menu the host already has, so there must still be just one
  // of that title.
  EXPECT_EQ(TopMenusTitled(*window, QStringLiteral("Данные")), 1);
  // Help stays at the end of the menu bar after the module has added its item.
  EXPECT_EQ(window->menuBar()->actions().last()->text().remove(QLatin1Char('&')), QStringLiteral("Справка"));
  EXPECT_TRUE(host.Services().HasCommand(ZELVAT_COMMAND_MENU));

  item->trigger();  // the module's command runs with the host's window as owner
  EXPECT_FALSE(LogHas(host, QStringLiteral("not registered")));
}

TEST_F(HostModules, AnEnglishHostGetsTheModulesEnglishMenu) {
  TarvelHost host(OptionsIn(dir, plugins, 1033));
  ASSERT_EQ(host.Start(), 1);
  EXPECT_NE(host.Window()->FindMenuItem(QStringLiteral("Data/Calculations/Detailed hydrocarbon analysis of gasolines")),
            nullptr);
  EXPECT_EQ(TopMenusTitled(*host.Window(), QStringLiteral("Data")), 1);
  // The Russian path must be gone: the menu is translated, not offered in both languages.
  EXPECT_EQ(host.Window()->FindMenuItem(kZelvatMenu), nullptr);
}

TEST_F(HostModules, ACommandRunsWithTheHostWindowAsOwner) {
  AddModule(0, "probe.so");
  TarvelHost host(OptionsIn(dir, plugins));
  ASSERT_EQ(host.Start(), 2);
  QAction* item = host.Window()->FindMenuItem(QStringLiteral("Сервис/Проба"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  // Triggered twice to show that each trigger runs the command once.
  item->trigger();
  // Asked while the host lives; after the modules are released there would be no loaded library to
  // ask.
  ProbeState state = ProbeStateIn(plugins / "probe.so");
  EXPECT_EQ(state.commandRuns, 2);
  // The owner is converted through QWidget before void, because a plain pointer to HostWindow need
  // not hold the same address as its QWidget part.
  EXPECT_EQ(state.lastOwner, static_cast<void*>(static_cast<QWidget*>(host.Window())));
}

TEST_F(HostModules, ShutdownUnloadsClosesTheWindowsThenReleasesWhileServicesStillAnswer) {
  AddModule(0, "probe.so");
  {
    TarvelHost host(OptionsIn(dir, plugins));
    ASSERT_EQ(host.Start(), 2);
    host.Window()->FindMenuItem(QStringLiteral("Сервис/Проба"))->trigger();  // the module now owns a window
    // Proves that the type was registered at all. Without it the opposite check after Shutdown
    // would also pass for a module that never registered anything.
    ASSERT_TRUE(QMetaType::fromName("ProbeRecord").isValid());
    // Called by hand and not left to the destructor, so that the host can still be asked about its
    // commands and subscriptions afterwards.
    host.Shutdown();
    // A type the module registered with Qt went with it: nothing in the process points into
    // the released library any more.
    EXPECT_FALSE(QMetaType::fromName("ProbeRecord").isValid());
    EXPECT_FALSE(host.Services().HasCommand("probe/Command"));
    EXPECT_FALSE(host.Services().HasSubscription(TARVEL_EVENT_MODULES_LOADED));
  }
  // What the module found while its library was released, saved through the host's profile.
  ProfileStore profile(Q(dir / "profile.ini"));
  // -1 differs from both possible answers, so a value that was never read cannot pass for a
  // result.
  std::int32_t unloadCalls = -1, windowGone = -1;
  ASSERT_TRUE(profile.GetInt(u"probe\\release/unload_calls", unloadCalls));
  ASSERT_TRUE(profile.GetInt(u"probe\\release/window_gone", windowGone));
  // Unload ran exactly once, and the module's window was already gone when its library was
  // released. The module can save this only if the profile services still answer at that moment.
  EXPECT_EQ(unloadCalls, 1);
  EXPECT_EQ(windowGone, 1);

  // With the host gone the table still answers, with nothing.
  const HostServiceTable* table = HostServices::Table();
  EXPECT_EQ(table->HasService(TARVEL_SERVICE_GET_LANGUAGE), 0);
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_GET_LANGUAGE, 0, 0), 0);
  EXPECT_EQ(table->Subscribe(TARVEL_EVENT_MODULES_LOADED, [] { return 0; }), 0);
}

// The texts Qt itself shows: the standard buttons and the save dialog the module opens.
QStringList QtsOwnTexts() {
  // The widgets are made anew on each call, since their texts are translated when they are
  // created.
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
  QStringList texts;
  for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Close})
    texts << box.button(which)->text().remove(QLatin1Char('&'));
  QFileDialog save;
  // A native dialog would take its labels from the desktop and say nothing about Qt's translation.
  save.setOption(QFileDialog::DontUseNativeDialog);
  save.setAcceptMode(QFileDialog::AcceptSave);
  for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType})
    texts << save.labelText(label).remove(QLatin1Char('&'));
  return texts;
}

TEST_F(HostModules, QtsOwnDialogsSpeakTheHostsLanguage) {
  // Taken before any host exists, as the untranslated texts to compare with.
  const QStringList english = QtsOwnTexts();
  ASSERT_EQ(english.front(), QStringLiteral("OK"));
  {
    TarvelHost host(OptionsIn(dir, plugins));
    EXPECT_TRUE(host.QtTexts().Installed());
    const QStringList russian = QtsOwnTexts();
    ASSERT_EQ(russian.size(), english.size());
    EXPECT_EQ(russian[1], QStringLiteral("Отмена"));
    EXPECT_EQ(russian[2], QStringLiteral("Закрыть"));
    // Starts at 1, because the first text, "OK", may be the same in both languages.
    for (int k = 1; k < english.size(); ++k) EXPECT_NE(russian[k], english[k]) << english[k].toStdString();
  }
  EXPECT_EQ(QtsOwnTexts(), english);  // the host's translation went with it
  {
    TarvelHost host(OptionsIn(dir, plugins, 1033));
    // An English host needs no translation: Qt's built-in texts are English already.
    EXPECT_FALSE(host.QtTexts().Installed());
    EXPECT_EQ(QtsOwnTexts(), english);
  }
}

TEST_F(HostModules, AMissingPluginFolderStillGivesAWorkingHost) {
  TarvelHost host(OptionsIn(dir, dir / "no such folder"));
  // No modules, but no failure either: the reason goes to the log and the window is there.
  EXPECT_EQ(host.Start(), 0);
  EXPECT_TRUE(LogHas(host, QStringLiteral("does not exist")));
  EXPECT_NE(host.Window(), nullptr);
}

// At its start the host removes what an import killed part-way left and no analysis names.
TEST_F(HostModules, AtItsStartTheHostRemovesTheFilesOfAnInterruptedImport) {
  const std::filesystem::path database = WriteDemo(dir);
  const std::filesystem::path folder = database.parent_path() / "chromatograms";
  const std::filesystem::path left = folder / "killed.stg";
  // Counted before the journal adds its own list to the folder. The same number at the end means
  // that both the leftover file and the lists are gone.
  const std::size_t before = std::distance(std::filesystem::directory_iterator(folder), {});
  {
    ImportJournal journal(folder, database);
    // The journal gets two paths: a file that no analysis names, and below it one that the demo
    // database does use. Only the first may be deleted.
    journal.Add(left);
    testfiles::WriteFile(left, "");
    journal.Add(folder / "AI92_2417_1.stg");  // named by an analysis: it stays
    // The run is killed: its list stays, held by no one.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind(".import-run-", 0) == 0)
        std::filesystem::copy_file(entry.path(), folder / ".import-run-killed.list");
  }

  // Start is not called here; constructing the host is enough for the clean-up to run.
  TarvelHost host(OptionsIn(dir, dir / "no such folder"));
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), static_cast<std::ptrdiff_t>(before));
  EXPECT_TRUE(LogHas(host, QStringLiteral("killed.stg, left by an import that did not finish")));
}

class HostServicesTable : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path plugins = dir / "plugins";
};

TEST_F(HostServicesTable, OffersEveryServiceAndAnswersTheSimpleOnes) {
  // The other tests of this fixture leave the folder out, since they never load modules.
  std::filesystem::create_directories(plugins);
  TarvelHost host(OptionsIn(dir, plugins, 1033));
  const HostServiceTable* table = HostServices::Table();
  for (const char* service : {TARVEL_SERVICE_GET_LANGUAGE, TARVEL_SERVICE_CREATE_NEW_MENU, TARVEL_SERVICE_GET_CONNECTION_URI,
                              TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX, TARVEL_SERVICE_OPEN_ASSAY_FILE, TARVEL_SERVICE_PROFILE_GET_INT, TARVEL_SERVICE_PROFILE_SET_INT,
                              TARVEL_SERVICE_PROFILE_DEL_KEY})
    EXPECT_NE(table->HasService(service), 0) << service;
  EXPECT_EQ(table->HasService("Main/Unknown"), 0);
  EXPECT_EQ(table->HasService(nullptr), 0);
  EXPECT_EQ(table->CallService("Main/Unknown", 0, 0), 0);

  // The language id is in the low 16 bits of the answer; the mask keeps whatever lies above them
  // out of the comparison.
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_GET_LANGUAGE, 0, 0) & 0xFFFF, 1033);

  // The service stores a pointer to its text here instead of copying it, so the text is compared
  // while the host is alive.
  const char16_t* uri = nullptr;
  ASSERT_NE(table->CallService(TARVEL_SERVICE_GET_CONNECTION_URI, 0, reinterpret_cast<std::intptr_t>(&uri)), 0);
  ASSERT_NE(uri, nullptr);
  EXPECT_EQ(QString::fromUtf16(uri), Q(dir / "demo" / "tarvel.db"));
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_GET_CONNECTION_URI, 0, 0), 0);  // nowhere to put the answer

  // Null arguments are refused, not followed.
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_PROFILE_GET_INT, 0, 0), 0);
  // The key is given this time and only the second argument is null.
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_PROFILE_SET_INT, reinterpret_cast<std::intptr_t>(u"a/b"), 0), 0);
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_CREATE_NEW_MENU, 0, 0), 0);
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX, 0, 0), 0);
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_OPEN_ASSAY_FILE, 0, 0), 0);
}

TEST_F(HostServicesTable, MenuRequestsAreCheckedAndMergeIntoExistingMenus) {
  TarvelHost host(OptionsIn(dir, plugins));
  const HostServiceTable* table = HostServices::Table();
  // Makes a request whose size, path and command can be wrong one at a time. The size is the first
  // member, which lets the host check it before reading further.
  auto request = [&](std::uint32_t size, const char16_t* path, const char* command) {
    MenuItemRequest r{size, path, 0, command};
    return table->CallService(TARVEL_SERVICE_CREATE_NEW_MENU, 0, reinterpret_cast<std::intptr_t>(&r));
  };
  EXPECT_EQ(request(sizeof(MenuItemRequest) - 8, u"Данные/Неверный размер", "x/Command"), 0);
  EXPECT_EQ(request(sizeof(MenuItemRequest), nullptr, "x/Command"), 0);
  EXPECT_EQ(request(sizeof(MenuItemRequest), u"Данные/Без команды", nullptr), 0);
  // The path is not empty, but it has no title between its slashes.
  EXPECT_EQ(request(sizeof(MenuItemRequest), u"//", "x/Command"), 0);
  EXPECT_NE(request(sizeof(MenuItemRequest), u"Данные/Расчёты/Первый", "x/First"), 0);
  EXPECT_NE(request(sizeof(MenuItemRequest), u"Данные/Расчёты/Второй", "x/Second"), 0);
  // A path that exists already is accepted and keeps its single item; the command stored in the
  // item changes from x/First to x/Again.
  EXPECT_NE(request(sizeof(MenuItemRequest), u"Данные/Расчёты/Первый", "x/Again"), 0);  // same item, new command

  HostWindow* window = host.Window();
  EXPECT_EQ(TopMenusTitled(*window, QStringLiteral("Данные")), 1);
  ASSERT_NE(window->FindMenuItem(QStringLiteral("Данные/Расчёты/Первый")), nullptr);
  EXPECT_EQ(window->FindMenuItem(QStringLiteral("Данные/Расчёты/Первый"))->data().toString(), QStringLiteral("x/Again"));
  EXPECT_EQ(window->FindMenuItem(QStringLiteral("Данные/Неверный размер")), nullptr);

  window->FindMenuItem(QStringLiteral("Данные/Расчёты/Второй"))->trigger();  // nobody registered it: logged only
  EXPECT_TRUE(LogHas(host, QStringLiteral("\"x/Second\" is not registered")));
}

TEST_F(HostServicesTable, EventsReachOnlyCurrentSubscribers) {
  TarvelHost host(OptionsIn(dir, plugins));
  const HostServiceTable* table = HostServices::Table();
  // Static because the table takes plain function pointers, and a lambda that captures anything
  // does not convert to one.
  static int fired;
  // Cleared here as well, since a static keeps its value when the test is repeated in the same
  // process.
  fired = 0;
  // The comma runs the count first and then returns 0.
  std::intptr_t one = table->Subscribe("Test/Event", [] { return ++fired, 0; });
  std::intptr_t two = table->Subscribe("Test/Event", [] { return fired += 10, 0; });
  EXPECT_NE(one, 0);
  EXPECT_NE(two, one);
  EXPECT_EQ(table->Subscribe(nullptr, [] { return 0; }), 0);
  host.Services().Fire("Test/Event");
  // Both handlers ran: 1 + 10 = 11. After the first one is unsubscribed, the next event adds only
  // 10, which gives 21.
  EXPECT_EQ(fired, 11);
  table->Unsubscribe(one);
  table->Unsubscribe(12345);  // unknown handles are ignored
  host.Services().Fire("Test/Event");
  EXPECT_EQ(fired, 21);
}

TEST_F(HostServicesTable, TheAnalysesChangedMessageIsReceivedAndIgnored) {
  TarvelHost host(OptionsIn(dir, plugins));
  // The message number is an offset from QEvent::User. Qt takes ownership of a posted event and
  // deletes it after delivery.
  QCoreApplication::postEvent(host.Window(), new QEvent(QEvent::Type(QEvent::User + TARVEL_MSG_ANALYSES_CHANGED)));
  // A posted event waits in the queue, so without this the window would not have received it yet.
  QCoreApplication::processEvents();
  EXPECT_EQ(host.Window()->AnalysesChangedMessages(), 1);
}

TEST(HostScreenshot, MainWindowWithTheModuleAndTheDemoAnalyses) {
  TempDir dir;
  WriteDemo(dir);
  TarvelHost host(OptionsIn(dir, PluginFolderWithZelvat(dir)));
  // The module's menu item appears only once Start has loaded it, so this comes before the
  // picture.
  ASSERT_EQ(host.Start(), 1);
  HostWindow* window = host.Window();
  window->resize(1000, 560);
  window->show();
  // The same five analyses that the selection dialog offers; the hidden and the deleted one are
  // left out here too.
  EXPECT_EQ(window->Analyses()->RowCount(), 5);
  window->Analyses()->SelectIds({3});
  // Lets the selection and the new size be drawn before the window is grabbed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->grab().save(Q(ScreenshotFolder() / "tarvel-main-window.png")));
}

}  // namespace
