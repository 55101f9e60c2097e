// The main window driven through its controls, with the stand-in host, the host's database and
// chromatogram files written by the host-side writer, and real base files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <iterator>

#include "FileBytes.h"
#include "MainWindowTestSupport.h"
#include "calc/ResultTexts.h"
#include "components/CComponentLibrary.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Text.h"
#include "plugin/DataBaseConnection.h"
#include "report/HtmlToPdf.h"
#include "res/ResourceModule.h"
#include "sdk/HostServiceTable.h"
#include "ui/CComponents.h"
#include "ui/CDlgMain.h"
#include "ui/CGridCtrl.h"
#include "ui/CSettings.h"
#include "ui/ModuleObjects.h"

using namespace mwtest;

namespace {

QString S(int id) { return QString::fromStdU16String(res::LoadString(id)); }

const std::u16string kDeviceKey = u"plugins\\zelvat\\settings/num_device";
const std::u16string kBaseKey = u"plugins\\zelvat\\settings/SourceDateBase";

ModuleObjects& Objects() { return TheModuleObjects(); }

int Occurrences(const QString& text, const QString& part) { return static_cast<int>(text.count(part)); }

// The base files get an old time, so that a write shows as a new one.
const std::filesystem::file_time_type kOldTime = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);

class MainWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The module's long-lived library as it is when the module has just been loaded.
    Objects().session.Library() = CComponentLibrary();
    for (const char* base : {"GASOLINE-GOST.csv", "GASOLINE-ASTM.csv"})
      std::filesystem::last_write_time(BaseFile(base), kOldTime);
  }

  bool Written(const char* base) const { return std::filesystem::last_write_time(BaseFile(base)) != kOldTime; }
  void ResetTimes() {
    for (const char* base : {"GASOLINE-GOST.csv", "GASOLINE-ASTM.csv"})
      std::filesystem::last_write_time(BaseFile(base), kOldTime);
  }

  // "Настройки анализа" answered with radio button `radio` and `button` (OK or Cancel).
  void ChooseBase(int radio, int button = platform::kIdOk) {
    AnswerModal([radio, button](QDialog& d) {
      Click(&d, radio);
      Click(&d, button);
    });
    Click(Window(), CDlgMain::kIdBaseChoice);
  }

  QString MessagesPageText() const {
    auto* edit = Control<QPlainTextEdit>(Objects().messages.Window(), 1014);
    return edit ? edit->toPlainText() : QString();
  }
};

TEST_F(MainWindow, FirstOpeningWithDefaultSettings) {
  OpenMainWindow();

  EXPECT_EQ(Control<QLineEdit>(Window(), CDlgMain::kIdDevice)->text(), QStringLiteral("0"));
  EXPECT_EQ(Objects().session.Library().m_base, 0);
  ASSERT_EQ(Objects().session.Library().m_components.size(), 182u);  // the GOST base
  EXPECT_EQ(Objects().session.Library().m_components.front().name, u"Пропан");

  QTreeWidget* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  ASSERT_EQ(list->columnCount(), 3);
  EXPECT_EQ(list->headerItem()->text(0), S(201));
  EXPECT_EQ(list->headerItem()->text(2), S(203));

  auto* tabs = Control<QTabWidget>(Window(), CDlgMain::kIdTab);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 7);
  const int labels[] = {109, 108, 110, 111, 113, 114, res::IDS_TAB_COMPLIANCE};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tabs->tabText(i), S(labels[i])) << i;
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(Objects().compsInfo.Window()->isVisible());
  EXPECT_FALSE(Objects().messages.Window()->isVisible());
  tabs->setCurrentIndex(5);
  EXPECT_FALSE(Objects().compsInfo.Window()->isVisible());
  EXPECT_TRUE(Objects().messages.Window()->isVisible());

  // The messages page: error 256 as entry 1, and nothing else.
  EXPECT_TRUE(MessagesPageText().startsWith(QStringLiteral("1.  Ошибка! \n\t") + S(256))) << MessagesPageText().toStdString();
  EXPECT_EQ(Objects().session.Messages().m_errors.size(), 1u);
  EXPECT_TRUE(Objects().session.Messages().m_warnings.empty());

  EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Расчёт 417: Детальный углеводородный анализ бензинов 1.0.1.0"));
  EXPECT_FALSE(Window()->windowIcon().isNull());
  QApplication::processEvents();
  EXPECT_TRUE(messageTexts.empty());
  EXPECT_EQ(postedToHost, 0);
  EXPECT_EQ(host.profile.count(kDeviceKey), 0u);  // nothing written by opening
}

TEST_F(MainWindow, StoredSettingsAreShown) {
  host.profile[kDeviceKey] = 417;
  host.profile[kBaseKey] = 7;  // any nonzero choice is the ASTM base
  OpenMainWindow();
  EXPECT_EQ(Control<QLineEdit>(Window(), CDlgMain::kIdDevice)->text(), QStringLiteral("417"));
  EXPECT_EQ(Objects().session.Library().m_base, 1);
  EXPECT_EQ(Objects().session.Library().m_components.size(), 215u);
}

TEST_F(MainWindow, AddingListsEachAnalysisOnceInTheHostsOrder) {
  OpenMainWindow();
  Add({3, 1});
  EXPECT_EQ(selectionCalls, 1);
  EXPECT_EQ(selectionOwner, reinterpret_cast<std::intptr_t>(Window()));
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{3, 1}));
  EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ListColumn(1), (std::vector<std::string>{"АИ-95-К5 с МТБЭ, партия 0388", "АИ-92-К5, партия 2417"}));
  EXPECT_EQ(Objects().session.Analyses()[0].number, 1);
  EXPECT_EQ(Objects().session.Analyses()[1].number, 2);
  QApplication::processEvents();
  EXPECT_EQ(postedToHost, 1);
  // Two analyses: no count message; the pages show them.
  EXPECT_TRUE(Objects().session.Messages().m_errors.empty());
  EXPECT_FALSE(Objects().session.Results().m_summaries.empty());
  EXPECT_GT(Objects().conc.m_grid->GetItemCount(), 100);
  EXPECT_EQ(Objects().compsInfo.m_cbAnalysis->count(), 2);

  // An analysis already listed, also twice in one answer: one row each, but a recalculation.
  Add({1, 1});
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{3, 1}));
  QApplication::processEvents();
  EXPECT_EQ(postedToHost, 2);

  Add({8});
  EXPECT_EQ(ListColumn(2).back(), "05.03.21  09:07");
  EXPECT_TRUE(messageTexts.empty());
}

TEST_F(MainWindow, NothingChangesWhenTheHostLoadsNothing) {
  OpenMainWindow();
  Add({2});
  QApplication::processEvents();
  Objects().session.Messages().m_text = u"not recalculated";
  struct Case {
    const char* what;
    std::vector<std::uint32_t> answer;
  };
  const Case cases[] = {
      {"cancelled", {}},
      {"hidden and deleted", {6, 7}},
      {"unknown", {99}},
      {"more than 256", std::vector<std::uint32_t>(257, 1)},
  };
  for (const Case& c : cases) {
    Add(c.answer);
    EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{2})) << c.what;
  }
  QApplication::processEvents();
  EXPECT_EQ(postedToHost, 1);
  EXPECT_EQ(Objects().session.Messages().m_text, u"not recalculated");

  Add({6, 4});  // the hidden one is skipped, the other comes in
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{2, 4}));

  host.handlers.erase(TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX);  // a host without the selection dialog
  const int calls = selectionCalls;
  Add({1});
  EXPECT_EQ(selectionCalls, calls);
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{2, 4}));
}

TEST_F(MainWindow, RemovingTheFirstOfThreeRenumbersTheRest) {
  OpenMainWindow();
  Add({1, 2, 3});
  SelectRows({0});
  Click(Window(), CDlgMain::kIdRemove);
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(Objects().session.Analyses().size(), 2u);
  EXPECT_EQ(Objects().session.Analyses()[0].number, 1);
  EXPECT_EQ(Objects().session.Analyses()[1].number, 2);
  EXPECT_EQ(Objects().compsInfo.m_cbAnalysis->count(), 2);

  // Nothing selected: the list is rebuilt and recalculated all the same.
  QApplication::processEvents();
  const int posted = postedToHost;
  List()->clearSelection();
  Click(Window(), CDlgMain::kIdRemove);
  QApplication::processEvents();
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(postedToHost, posted + 1);
}

TEST_F(MainWindow, RemovingAllLeavesNoFiguresAndOneError) {
  OpenMainWindow();
  Add({1, 2});
  Click(Window(), CDlgMain::kIdRemoveAll);
  EXPECT_TRUE(ListIds().empty());
  EXPECT_TRUE(Objects().session.Analyses().empty());
  EXPECT_EQ(Occurrences(MessagesPageText(), S(256)), 1);
  // No figures of analyses that are gone.
  for (CDlgOutTable* page : {&Objects().conc, &Objects().octane, &Objects().moreCalcs})
    EXPECT_EQ(page->m_grid->GetItemCount(), 0) << platform::ToUtf8(page->m_strName);
  EXPECT_EQ(Objects().compsInfo.m_grid->GetItemCount(), 0);
  EXPECT_EQ(Objects().groupInfo.m_grid->GetItemCount(), 0);

  Click(Window(), CDlgMain::kIdRemoveAll);  // on an empty list: once again, once
  EXPECT_EQ(Occurrences(MessagesPageText(), S(256)), 1);
  QApplication::processEvents();
  EXPECT_EQ(postedToHost, 3);
}

TEST_F(MainWindow, OpensEverySelectedAnalysisInTheHostInListOrder) {
  const HostData& data = SharedHostData();
  OpenMainWindow();
  Add({1, 2, 3});
  SelectRows({2, 0});
  Click(Window(), CDlgMain::kIdOpenInHost);
  EXPECT_EQ(host.openedFiles, (std::vector<std::string>{data.FileOf(1).string(), data.FileOf(3).string()}));

  // A double click opens the selection, not only the row clicked.
  host.openedFiles.clear();
  SelectRows({1, 2});
  emit List()->itemDoubleClicked(List()->topLevelItem(1), 0);
  EXPECT_EQ(host.openedFiles, (std::vector<std::string>{data.FileOf(2).string(), data.FileOf(3).string()}));

  host.openedFiles.clear();
  List()->clearSelection();
  Click(Window(), CDlgMain::kIdOpenInHost);
  host.offered.erase(TARVEL_SERVICE_OPEN_ASSAY_FILE);
  SelectRows({0});
  Click(Window(), CDlgMain::kIdOpenInHost);
  EXPECT_TRUE(host.openedFiles.empty());
  EXPECT_TRUE(messageTexts.empty());
}

TEST_F(MainWindow, TheDeviceNumberIsStoredOnEveryChange) {
  OpenMainWindow();
  auto* edit = Control<QLineEdit>(Window(), CDlgMain::kIdDevice);
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("12"));
  EXPECT_EQ(main->m_nDevice, 12);
  EXPECT_EQ(host.profile[kDeviceKey], 12);
  EXPECT_TRUE(messageTexts.empty());

  // Not a whole number: the standard prompt; the last good value stays and is written again.
  host.profile[kDeviceKey] = -1;
  QTest::keyClicks(edit, QStringLiteral("x"));
  ASSERT_EQ(messageTexts.size(), 1u);
  EXPECT_EQ(messageTexts[0], QStringLiteral("Введите целое число."));
  EXPECT_EQ(main->m_nDevice, 12);
  EXPECT_EQ(host.profile[kDeviceKey], 12);
}

TEST_F(MainWindow, SwitchingBasesWritesTheOldFileAndLoadsTheNewOne) {
  OpenMainWindow();
  Add({1, 2});
  ASSERT_FALSE(Objects().session.Results().m_summaries.empty());  // Russian peak names in the GOST base
  // A record changed in memory since the GOST file was read: the switch writes it there.
  Objects().session.Library().m_components.front().extraName += u" (changed)";

  AnswerModal([](QDialog& d) {
    EXPECT_TRUE(Control<QRadioButton>(&d, CSettings::kIdGost)->isChecked());
    Click(&d, CSettings::kIdAstm);
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdBaseChoice);
  ASSERT_EQ(modalTitles, (std::vector<QString>{QStringLiteral("Настройки анализа")}));
  EXPECT_TRUE(Written("GASOLINE-GOST.csv"));
  EXPECT_FALSE(Written("GASOLINE-ASTM.csv"));
  EXPECT_EQ(host.profile[kBaseKey], 1);
  EXPECT_EQ(Objects().session.Library().m_base, 1);
  EXPECT_EQ(Objects().session.Library().m_components.size(), 215u);
  EXPECT_EQ(Objects().session.Library().m_components.front().name, u"Propene");
  // Recalculated: the Russian peak names are the ASTM records' additional names, where the two
  // bases spell a compound alike.
  const CalcResults& astm = Objects().session.Results();
  ASSERT_FALSE(astm.m_summaries.empty());
  for (const ComponentSummary& s : astm.m_summaries)
    EXPECT_EQ(platform::FoldCase(s.component->extraName), platform::FoldCase(s.name)) << platform::ToUtf8(s.name);

  // The ASTM records as read: their file keeps its date.
  ResetTimes();
  ChooseBase(CSettings::kIdGost);
  EXPECT_FALSE(Written("GASOLINE-GOST.csv"));
  EXPECT_FALSE(Written("GASOLINE-ASTM.csv"));
  EXPECT_EQ(host.profile[kBaseKey], 0);
  EXPECT_EQ(Objects().session.Library().m_components.size(), 182u);
  EXPECT_TRUE(Objects().session.Library().m_components.front().extraName.ends_with(u" (changed)"));
  EXPECT_FALSE(Objects().session.Results().m_summaries.empty());

  // The base in use again, or Cancel: nothing written, loaded or recalculated.
  ResetTimes();
  Objects().session.Messages().m_text = u"not recalculated";
  ChooseBase(CSettings::kIdGost);
  ChooseBase(CSettings::kIdAstm, platform::kIdCancel);
  EXPECT_FALSE(Written("GASOLINE-GOST.csv"));
  EXPECT_FALSE(Written("GASOLINE-ASTM.csv"));
  EXPECT_EQ(host.profile[kBaseKey], 0);
  EXPECT_EQ(Objects().session.Messages().m_text, u"not recalculated");
  EXPECT_TRUE(messageTexts.empty());
}

TEST_F(MainWindow, AMissingBaseAtStartUpIsNamedAndCanBeMendedLater) {
  std::filesystem::rename(BaseFile("GASOLINE-GOST.csv"), dir / "aside.csv");
  OpenMainWindow();
  QApplication::processEvents();
  ASSERT_EQ(messageTexts.size(), 1u);
  EXPECT_TRUE(messageTexts[0].contains(Q(BaseFile("GASOLINE-GOST.csv")))) << messageTexts[0].toStdString();
  EXPECT_TRUE(Objects().session.Library().m_components.empty());

  // The window works without components: every peak is unidentified.
  Add({1});
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(Objects().session.Results().m_summaries.empty());

  // The base put back and chosen again comes into use.
  std::filesystem::rename(dir / "aside.csv", BaseFile("GASOLINE-GOST.csv"));
  ResetTimes();
  ChooseBase(CSettings::kIdGost);
  EXPECT_EQ(Objects().session.Library().m_components.size(), 182u);
  EXPECT_FALSE(Objects().session.Results().m_summaries.empty());
  EXPECT_FALSE(Written("GASOLINE-GOST.csv"));
  EXPECT_FALSE(Written("GASOLINE-ASTM.csv"));
  EXPECT_EQ(messageTexts.size(), 1u);
}

TEST_F(MainWindow, ABrokenBaseAfterAChangeKeepsTheComponentsInUse) {
  OpenMainWindow();
  Add({1, 2});
  {
    std::ofstream ragged(BaseFile("GASOLINE-ASTM.csv"), std::ios::binary | std::ios::trunc);
    ragged << "Name;Extra\r\nPropane;x;3\r\n";
  }
  ChooseBase(CSettings::kIdAstm);
  ASSERT_EQ(messageTexts.size(), 1u);
  EXPECT_TRUE(messageTexts[0].contains(Q(BaseFile("GASOLINE-ASTM.csv")))) << messageTexts[0].toStdString();
  EXPECT_EQ(Objects().session.Library().m_components.size(), 182u);
  EXPECT_FALSE(Objects().session.Results().m_summaries.empty());

  // Closing the component editor must not write GOST records into the ASTM file.
  const std::string broken = "Name;Extra\r\nPropane;x;3\r\n";
  AnswerModal([](QDialog& d) { Click(&d, platform::kIdCancel); });
  Click(Window(), CDlgMain::kIdComponents);
  {
    std::ifstream in(BaseFile("GASOLINE-ASTM.csv"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), broken);
  }

  std::filesystem::copy_file(SourceDir() / "bases" / "GASOLINE-ASTM.csv", BaseFile("GASOLINE-ASTM.csv"),
                             std::filesystem::copy_options::overwrite_existing);
  ChooseBase(CSettings::kIdAstm);
  EXPECT_EQ(Objects().session.Library().m_components.size(), 215u);
  EXPECT_EQ(messageTexts.size(), 1u);
}

TEST_F(MainWindow, ADatabaseErrorIsSaidOnceAndKeepsWhatLoadedBefore) {
  const std::filesystem::path damaged = dir / "damaged.db";
  std::filesystem::copy_file(SharedHostData().database, damaged);
  {
    // Reading the peaks of analysis 3 fails inside SQLite.
    HostDatabaseWriter writer(damaged);
    writer.Execute(
        "ALTER TABLE peak RENAME TO peak_rows;"
        "CREATE VIEW peak AS SELECT id, assayid, nameid, name,"
        " CASE WHEN assayid = 3 THEN abs(-9223372036854775807 - 1) ELSE area END AS area,"
        " time, height, channel, front, back FROM peak_rows;");
  }
  DataBaseConnection::Instance().SetLocation(platform::FromUtf8(damaged.string()).c_str());
  OpenMainWindow();
  Add({1});
  QApplication::processEvents();
  ASSERT_EQ(postedToHost, 1);

  Add({2, 3, 4});
  ASSERT_EQ(messageTexts.size(), 1u);
  // SQLite's text for a failure while stepping through rows.
  EXPECT_TRUE(messageTexts[0].contains(QStringLiteral("SQL logic error"))) << messageTexts[0].toStdString();
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{1, 2}));
  ASSERT_EQ(Objects().session.Analyses().size(), 2u);
  EXPECT_EQ(Objects().session.Analyses()[1].number, 2);
  EXPECT_EQ(Objects().compsInfo.m_cbAnalysis->count(), 2);
  QApplication::processEvents();
  EXPECT_EQ(postedToHost, 2);

  // Failing first: nothing new, nothing refreshed.
  Add({3});
  EXPECT_EQ(messageTexts.size(), 2u);
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{1, 2}));
  QApplication::processEvents();
  EXPECT_EQ(postedToHost, 2);

  // Opening in the host from a database that is gone.
  DataBaseConnection::Instance().SetLocation(platform::FromUtf8((dir / "none" / "tarvel.db").string()).c_str());
  SelectRows({0});
  Click(Window(), CDlgMain::kIdOpenInHost);
  ASSERT_EQ(messageTexts.size(), 3u);
  EXPECT_TRUE(messageTexts[2].contains(QStringLiteral("unable to open database file"))) << messageTexts[2].toStdString();
  EXPECT_TRUE(host.openedFiles.empty());
}

TEST_F(MainWindow, TheUserMessageGoesToTheParentOfTheOwnerOnly) {
  QWidget topLevelOwner;
  main = std::make_unique<CDlgMain>(TheModuleObjects());
  ASSERT_TRUE(main->Create(&topLevelOwner));
  Add({1});
  QApplication::processEvents();
  EXPECT_EQ(postedToHost, 0);
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{1}));
  main.reset();
}

TEST_F(MainWindow, TheAboutBoxOpensFromItsButtonAndTheSystemMenuItem) {
  OpenMainWindow();
  for (int i = 0; i < 3; ++i) AnswerModal([](QDialog& d) { Click(&d, platform::kIdOk); });
  Click(Window(), CDlgMain::kIdAbout);
  main->OnSysCommand(CDlgMain::kIdAboutCommand);
  main->OnSysCommand(CDlgMain::kIdAboutCommand | 0x000F);  // the low four bits are the system's
  main->OnSysCommand(0xF060);                              // another system command: not ours
  EXPECT_EQ(modalTitles, (std::vector<QString>(3, QStringLiteral("О плагине"))));

  // The window's own menu carries the item "Сведения о плагине...".
  QStringList offered;
  platform::Seams().popupMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
    for (QAction* action : menu.actions()) offered << action->text();
    return menu.actions().value(0);
  };
  AnswerModal([](QDialog& d) { Click(&d, platform::kIdOk); });
  emit Window()->customContextMenuRequested(QPoint(4, 4));
  EXPECT_EQ(offered, QStringList{QStringLiteral("Сведения о плагине...")});
  EXPECT_EQ(modalTitles.size(), 4u);
}

TEST_F(MainWindow, ClosingHidesTheWindowWithItsAnalyses) {
  OpenMainWindow();
  Add({1, 2});
  Window()->close();
  EXPECT_FALSE(Window()->isVisible());
  ASSERT_TRUE(main->HasWindow());
  Window()->show();
  QTest::keyClick(Window(), Qt::Key_Escape);
  EXPECT_FALSE(Window()->isVisible());
  ASSERT_TRUE(main->HasWindow());
  EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(MainWindow, TheReportButtonsReportWhatTheWindowShows) {
  auto setTemplateFolder = [](const std::filesystem::path& folder) {
    QSettings settings(QStringLiteral("Brisolt"), QStringLiteral("Tarvel4"));
    settings.setValue(QStringLiteral("TemplatePath"), Q(folder));
    settings.sync();
  };
  setTemplateFolder(SourceDir() / "templates");
  std::vector<QString> opened;
  platform::Seams().openInViewer = [&](const QString& path) {
    opened.push_back(path);
    return true;
  };
  std::vector<QString> offered;
  const std::filesystem::path chosen = dir / "report.html";
  platform::Seams().saveFileName = [&](QWidget*, const QString& name, const QString& filter, const QString& suffix) {
    offered = {name, filter, suffix};
    return Q(chosen);
  };
  OpenMainWindow();
  Click(Window(), CDlgMain::kIdOpenReport);  // no analysis: no report
  EXPECT_TRUE(opened.empty());

  Add({3, 4});
  auto* device = Control<QLineEdit>(Window(), CDlgMain::kIdDevice);
  device->selectAll();
  QTest::keyClicks(device, QStringLiteral("7"));
  Click(Window(), CDlgMain::kIdOpenReport);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".html"))) << opened[0].toStdString();
  std::ifstream in(opened[0].toStdString(), std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(html.find("АИ-95-К5 с МТБЭ, партия 0388"), std::string::npos);
  EXPECT_NE(html.find("2-Метилбутан"), std::string::npos);
  std::filesystem::remove(opened[0].toStdString());

  Click(Window(), CDlgMain::kIdSaveReport);
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_TRUE(offered[0].startsWith(QStringLiteral("Report_Zelvat_"))) << offered[0].toStdString();
  EXPECT_EQ(offered[1], QStringLiteral("html (*.html);;pdf (*.pdf)"));
  EXPECT_EQ(offered[2], QStringLiteral("html"));
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_EQ(opened.size(), 1u);  // a saved report is not opened

  // Saved as PDF: the protocol printed, not the HTML.
  if (FindPdfEngine()) {
    const std::filesystem::path pdf = dir / "report.pdf";
    platform::Seams().saveFileName = [&](QWidget*, const QString&, const QString&, const QString&) { return Q(pdf); };
    Click(Window(), CDlgMain::kIdSaveReport);
    std::ifstream saved(pdf, std::ios::binary);
    std::string head(5, '\0');
    saved.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_TRUE(messageTexts.empty());
  }

  // The options dialog stores what is checked.
  AnswerModal([](QDialog& d) {
    Click(&d, 1037);  // "Системные сообщения" off
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdReportOptions);
  EXPECT_EQ(modalTitles.back(), QStringLiteral("Настройки отчета"));
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_msgs"], 0);

  setTemplateFolder(dir / "nowhere");
  Click(Window(), CDlgMain::kIdOpenReport);
  EXPECT_EQ(messageTexts, (std::vector<QString>{QStringLiteral("Не найден шаблон отчета")}));
  EXPECT_EQ(opened.size(), 1u);

  // A report that cannot be written or shown says why; a good one says nothing.
  setTemplateFolder(SourceDir() / "templates");
  messageTexts.clear();
  const std::filesystem::path unwritable = dir / "missing" / "report.html";
  platform::Seams().saveFileName = [&](QWidget*, const QString&, const QString&, const QString&) {
    return Q(unwritable);
  };
  Click(Window(), CDlgMain::kIdSaveReport);
  ASSERT_EQ(messageTexts.size(), 1u);
  EXPECT_TRUE(messageTexts[0].startsWith(QStringLiteral("Не удалось записать отчет ") + Q(unwritable)))
      << messageTexts[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(unwritable));

  platform::Seams().openInViewer = [&](const QString& path) {
    opened.push_back(path);
    return false;
  };
  Click(Window(), CDlgMain::kIdOpenReport);
  ASSERT_EQ(opened.size(), 2u);
  ASSERT_EQ(messageTexts.size(), 2u);
  EXPECT_EQ(messageTexts[1], QStringLiteral("Отчет ") + opened[1] +
                                 QStringLiteral(" записан, но программу просмотра HTML запустить не удалось."));
  std::filesystem::remove(opened[1].toStdString());
}

// ---- The base in use, its choice and its edits ----

QString BaseStateText(QWidget* window) {
  auto* label = window ? window->findChild<QLabel*>(QStringLiteral("baseState")) : nullptr;
  return label ? label->text() : QStringLiteral("<no base state>");
}

QStringList GroupTitles() {
  QStringList titles;
  const CGridCtrl* grid = Objects().groupInfo.m_grid;
  for (int c = 0; grid && c < grid->GetColumnCount(); ++c) titles << grid->GetColumnTitle(c);
  return titles;
}

// The group page of a window opened while the base could not be read has no group columns:
// once the mended base is chosen again, every figure stands under its own group.
TEST_F(MainWindow, GroupColumnsFollowTheBaseChosenAgain) {
  std::filesystem::rename(BaseFile("GASOLINE-GOST.csv"), dir / "aside.csv");
  OpenMainWindow();
  QApplication::processEvents();
  EXPECT_EQ(GroupTitles(), (QStringList{S(228), S(227)}));
  std::filesystem::rename(dir / "aside.csv", BaseFile("GASOLINE-GOST.csv"));
  ChooseBase(CSettings::kIdGost);
  Add({1, 2});

  const QStringList titles{S(228), S(221), S(222), S(223), S(224), S(225), S(226), S(227)};
  EXPECT_EQ(GroupTitles(), titles);
  const GroupTableTexts table =
      GroupTableFor(Objects().session.Groups(), Objects().session.Library().GroupNames(), 0);
  const CGridCtrl& grid = *Objects().groupInfo.m_grid;
  ASSERT_EQ(grid.GetItemCount(), static_cast<int>(table.rows.size()));
  ASSERT_GT(grid.GetItemCount(), 2);
  const int last = grid.GetItemCount() - 1;
  EXPECT_EQ(grid.GetItemText(last, 0), S(227));
  for (int c = 0; c < titles.size(); ++c)
    EXPECT_EQ(grid.GetItemText(last, c).toStdU16String(), table.rows.back()[static_cast<std::size_t>(c)]) << c;
}

// A host that cannot keep the choice of base: the dialog says so instead of passing it off as
// stored, the base chosen is used for the run, and the editor writes the ASTM records back into
// the ASTM file, never into the GOST file of the stored choice.
TEST_F(MainWindow, ABaseChoiceThatCannotBeStoredIsSaidAndNeverMixesTheFiles) {
  struct Case {
    const char* what;
    bool offered;  // the host offers TARVEL_SERVICE_PROFILE_SET_INT, which then fails
  };
  for (const Case c : {Case{"no profile service", false}, Case{"the write fails", true}}) {
    SCOPED_TRACE(c.what);
    host.profile.clear();
    host.offered.insert(TARVEL_SERVICE_PROFILE_SET_INT);
    if (c.offered)
      host.handlers[TARVEL_SERVICE_PROFILE_SET_INT] = [](std::intptr_t, std::intptr_t) { return 0; };
    else
      host.offered.erase(TARVEL_SERVICE_PROFILE_SET_INT);
    messageTexts.clear();
    OpenMainWindow();
    ChooseBase(CSettings::kIdAstm);
    // The switch itself wrote the GOST records, unchanged, into their own file.
    const std::string gost = testfiles::ReadFile(BaseFile("GASOLINE-GOST.csv"));
    ASSERT_EQ(messageTexts, std::vector<QString>{S(288)});
    EXPECT_EQ(host.profile.count(kBaseKey), 0u);
    EXPECT_EQ(Objects().session.Base(), 1);
    EXPECT_EQ(Objects().session.Library().m_components.size(), 215u);
    EXPECT_EQ(BaseStateText(Window()), QStringLiteral("База компонентов: ASTM D6730"));

    AnswerModal([](QDialog& d) { Click(&d, platform::kIdCancel); });
    Click(Window(), CDlgMain::kIdComponents);
    EXPECT_TRUE(testfiles::ReadFile(BaseFile("GASOLINE-GOST.csv")) == gost) << "ASTM records in the GOST file";
    CComponentLibrary astm;
    ASSERT_TRUE(astm.LoadBase(BaseFile("GASOLINE-ASTM.csv")));
    EXPECT_EQ(astm.m_components.size(), 215u);
    EXPECT_EQ(messageTexts.size(), 1u);
    host.handlers.erase(TARVEL_SERVICE_PROFILE_SET_INT);
    main.reset();
  }
}

// Edits kept in memory while the base could not be read: choosing the mended base again asks
// before it drops them, and "No" keeps them.
TEST_F(MainWindow, EditsKeptInMemoryAreNotDroppedUnasked) {
  std::filesystem::rename(BaseFile("GASOLINE-GOST.csv"), dir / "aside.csv");
  OpenMainWindow();
  QApplication::processEvents();
  ASSERT_EQ(messageTexts.size(), 1u);  // 280
  EXPECT_EQ(BaseStateText(Window()), QStringLiteral("База компонентов: ГОСТ 52714-2007 (файл не прочитан)"));
  AnswerModal([](QDialog& d) {
    Click(&d, CComponents::kIdAdd);
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdComponents);
  ASSERT_EQ(messageTexts.size(), 2u);
  EXPECT_TRUE(messageTexts[1].startsWith(QStringLiteral("База компонентов "))) << messageTexts[1].toStdString();
  ASSERT_EQ(Objects().session.Library().m_components.size(), 1u);

  std::filesystem::rename(dir / "aside.csv", BaseFile("GASOLINE-GOST.csv"));
  messageAnswers = {QMessageBox::No};
  ChooseBase(CSettings::kIdGost);
  ASSERT_EQ(messageTexts.size(), 3u);
  EXPECT_TRUE(messageTexts[2].contains(Q(BaseFile("GASOLINE-GOST.csv")))) << messageTexts[2].toStdString();
  EXPECT_TRUE(messageTexts[2].startsWith(QStringLiteral("Изменения списка компонентов не записаны")));
  ASSERT_EQ(Objects().session.Library().m_components.size(), 1u);
  EXPECT_EQ(Objects().session.Library().m_components[0].name, S(255).toStdU16String());

  messageAnswers = {QMessageBox::Yes};
  ChooseBase(CSettings::kIdGost);
  EXPECT_EQ(messageTexts.size(), 4u);
  EXPECT_EQ(Objects().session.Library().m_components.size(), 182u);
  EXPECT_FALSE(Objects().session.HasUnsavedEdits());
  EXPECT_EQ(BaseStateText(Window()), QStringLiteral("База компонентов: ГОСТ 52714-2007"));
}

// Every figure of the group page and the messages page, as the window shows them.
std::string ShownResults(const QString& messages) {
  QStringList shown{messages};
  const CGridCtrl* grid = Objects().groupInfo.m_grid;
  for (int r = 0; grid && r < grid->GetItemCount(); ++r)
    for (int c = 0; c < grid->GetColumnCount(); ++c) shown << grid->GetItemText(r, c);
  return shown.join(QLatin1Char('\n')).toStdString();
}

// Another identification chosen together with another base whose file cannot be read: the
// components in use stay, and the pages show them identified the new way, as they do when the
// base is chosen again.
TEST_F(MainWindow, AnotherIdentificationIsShownEvenWhenTheNewBaseCannotBeRead) {
  auto choose = [this](int identification, int radio) {
    AnswerModal([identification, radio](QDialog& d) {
      Click(&d, identification);
      Click(&d, radio);
      Click(&d, platform::kIdOk);
    });
    Click(Window(), CDlgMain::kIdBaseChoice);
  };
  OpenMainWindow();
  Add({1, 2});
  const std::string byName = ShownResults(MessagesPageText());
  choose(CSettings::kIdByIndex, CSettings::kIdGost);
  const std::string byIndex = ShownResults(MessagesPageText());
  ASSERT_NE(byIndex, byName);
  choose(CSettings::kIdByName, CSettings::kIdGost);
  ASSERT_EQ(ShownResults(MessagesPageText()), byName);

  {
    std::ofstream ragged(BaseFile("GASOLINE-ASTM.csv"), std::ios::binary | std::ios::trunc);
    ragged << "Name;Extra\r\nPropane;x;3\r\n";
  }
  choose(CSettings::kIdByIndex, CSettings::kIdAstm);
  ASSERT_EQ(messageTexts.size(), 1u);
  EXPECT_TRUE(messageTexts[0].contains(Q(BaseFile("GASOLINE-ASTM.csv")))) << messageTexts[0].toStdString();
  EXPECT_EQ(Objects().session.Library().m_components.size(), 182u);
  EXPECT_EQ(Objects().session.Identification().mode, IdentificationMode::NamesThenIndex);
  EXPECT_EQ(ShownResults(MessagesPageText()), byIndex);
}

// ---- What a chemist notices ----

TEST_F(MainWindow, TheBaseInUseIsAlwaysInSightAndABaseWithoutThePeakNamesIsSaid) {
  OpenMainWindow();
  EXPECT_EQ(BaseStateText(Window()), QStringLiteral("База компонентов: ГОСТ 52714-2007"));
  auto* tabs = Control<QTabWidget>(Window(), CDlgMain::kIdTab);
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    EXPECT_TRUE(Window()->findChild<QLabel*>(QStringLiteral("baseState"))->isVisible()) << i;
  }
  Add({1, 2});
  EXPECT_EQ(BaseStateText(Window()), QStringLiteral("База компонентов: ГОСТ 52714-2007"));

  DropAdditionalNames("GASOLINE-ASTM.csv");
  ChooseBase(CSettings::kIdAstm);
  EXPECT_EQ(BaseStateText(Window()), QStringLiteral("В базе ASTM D6730 не найдено ни одно имя пика: ни один компонент не определен."));
  ChooseBase(CSettings::kIdGost);
  EXPECT_EQ(BaseStateText(Window()), QStringLiteral("База компонентов: ГОСТ 52714-2007"));
  Click(Window(), CDlgMain::kIdRemoveAll);
  EXPECT_EQ(BaseStateText(Window()), QStringLiteral("База компонентов: ГОСТ 52714-2007"));
}

// Wherever the focus was when "Добавить" ran, it rests there afterwards, and neither Space
// nor Enter then removes an analysis.
TEST_F(MainWindow, AfterAddingAStrayKeyRemovesNothing) {
  OpenMainWindow();
  auto* add = Control<QPushButton>(Window(), CDlgMain::kIdAdd);
  auto* remove = Control<QPushButton>(Window(), CDlgMain::kIdRemove);
  for (QWidget* before : {static_cast<QWidget*>(add), static_cast<QWidget*>(List())}) {
    before->setFocus();
    Add({1, 2});
    QApplication::processEvents();
    EXPECT_EQ(Window()->focusWidget(), add);
    EXPECT_FALSE(remove->isDefault());
    SelectRows({0});
    nextSelection = {};  // a key that reaches "Добавить" only opens the host's dialog again
    QTest::keyClick(Window()->focusWidget(), Qt::Key_Space);
    QTest::keyClick(Window()->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{1, 2}));
  }
}

}  // namespace
