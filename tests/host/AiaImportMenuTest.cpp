// Файл → Импорт AIA… in the host's window: the file dialog, the summary of what became of each
// file, the refreshed list, and an imported chromatogram in the host's viewer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <sqlite3.h>

#include "AiaDemoExport.h"
#include "FileBytes.h"
#include "HostTestSupport.h"
#include "host/AiaImportDialog.h"
#include "host/AiaImportSummary.h"
#include "host/IntegrationMethodChoice.h"
#include "host/AssayListPanel.h"
#include "host/ChromatogramPlot.h"
#include "host/ChromatogramViewer.h"
#include "host/HostWindow.h"
#include "host/TarvelHost.h"

namespace fs = std::filesystem;

namespace {

// The demo's database, and its analyses to export as AIA files into <dir>/aia.
class AiaImportMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "plugins");
    fs::create_directories(dir / "aia");
    WriteDemo(dir);
    demo = DemoAnalyses(ReadDemoBase(fs::path(ZELVAT_BASES) / "GASOLINE-GOST.csv"), dir / "unused");
  }
  TempDir dir;
  std::vector<HostAnalysis> demo;
};

TEST_F(AiaImportMenu, ImportsChosenFilesShowsTheSummaryAndRefreshesTheList) {
  Export(demo[2], true, false).Write(dir / "aia" / "AI95_0388_1.cdf");
  Export(demo[3], false, false).Write(dir / "aia" / "AI95_0388_2 (без имён).cdf");
  testfiles::WriteFile(dir / "aia" / "report.cdf", "Отчёт, не хроматограмма\n");

  TarvelHost host(OptionsIn(dir, dir / "plugins"));
  HostWindow* window = host.Window();
  const int before = window->Analyses()->RowCount();
  QAction* item = window->FindMenuItem(QStringLiteral("Файл/Импорт AIA…"));
  ASSERT_NE(item, nullptr);

  // The menu item asks for files; cancelling imports nothing.
  bool asked = false;
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    asked = d->fileMode() == QFileDialog::ExistingFiles;
    d->reject();
  });
  item->trigger();
  EXPECT_TRUE(asked);
  EXPECT_EQ(window->Analyses()->RowCount(), before);

  int imported = -1, rows = -1;
  QString failure;
  WhenModal<AiaImportSummary>([&](AiaImportSummary* summary) {
    imported = summary->Imported();
    rows = summary->Table()->rowCount();
    failure = summary->Table()->item(1, 1)->text();
    summary->resize(980, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(summary->grab().save(Q(ScreenshotFolder() / "tarvel-aia-import-summary.png")));
    summary->reject();
  });
  window->ImportAiaFiles({Q(dir / "aia" / "AI95_0388_1.cdf"), Q(dir / "aia" / "report.cdf"),
                          Q(dir / "aia" / "AI95_0388_2 (без имён).cdf")});
  EXPECT_EQ(imported, 2);
  EXPECT_EQ(rows, 3);
  EXPECT_TRUE(failure.startsWith(QStringLiteral("не импортирован: не файл netCDF"))) << failure.toStdString();
  EXPECT_EQ(window->Analyses()->RowCount(), before + 2);

  // The demo's own file of that name stays; the import took the next free name.
  ChromatogramViewer* viewer = window->OpenChromatogram(Q(dir / "demo" / "chromatograms" / "AI95_0388_1-2.stg"));
  ASSERT_TRUE(viewer->IsRead()) << viewer->Reason().toStdString();
  EXPECT_NEAR(viewer->Plot()->RunEnd(), 100.0, 0.01);
  viewer->resize(1320, 680);
  QCoreApplication::processEvents();
  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-aia-imported-chromatogram.png")));
}

// A file name or a file's text with a line break or a control character is shown escaped: every
// file keeps its one row and one line, and nothing is hidden in it.
TEST_F(AiaImportMenu, OutsideTextInTheSummaryIsShownEscaped) {
  const fs::path crafted = dir / "aia" / "two\nlines\x1b[2J.cdf";
  testfiles::WriteFile(crafted, "CDF\x01 but nothing more");
  TarvelHost host(OptionsIn(dir, dir / "plugins"));
  QStringList texts;
  WhenModal<AiaImportSummary>([&](AiaImportSummary* summary) {
    ASSERT_EQ(summary->Table()->rowCount(), 1);
    for (int column = 0; column < summary->Table()->columnCount(); ++column) {
      texts << summary->Table()->item(0, column)->text() << summary->Table()->item(0, column)->toolTip();
    }
    summary->resize(980, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(summary->grab().save(Q(ScreenshotFolder() / "tarvel-aia-import-summary-escaped.png")));
    summary->reject();
  });
  host.Window()->ImportAiaFiles({Q(crafted)});
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts[0], QStringLiteral("two\\nlines\\x1b[2J.cdf"));
  for (const QString& text : texts)
    for (const QChar c : text) EXPECT_FALSE(c.category() == QChar::Other_Control) << text.toStdString();
}

TEST_F(AiaImportMenu, TheMethodChosenIntegratesTheFilesAndIsRecorded) {
  const fs::path aia = dir / "aia" / "AI92_2417_1.cdf";
  Export(demo[0], true, false).Write(aia);
  fs::create_directories(dir / "demo" / "methods");
  testfiles::WriteFile(dir / "demo" / "methods" / "ДУА 100 м.json",
                       R"({"name": "ДУА 100 м", "min_height": 2, "skim_ratio": 8,
                           "events": [{"event": "inhibit", "from": 0, "to": 5}]})");
  testfiles::WriteFile(dir / "demo" / "methods" / "черновик.json", R"({"min_height": "2"})");

  TarvelHost host(OptionsIn(dir, dir / "plugins"));
  HostWindow* window = host.Window();
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    // The dialog leaves a name alone while its name field has the focus (which depends on
    // the windows earlier tests left active), so the focus goes before the file is chosen.
    if (QWidget* focused = d->focusWidget()) focused->clearFocus();
    d->selectFile(Q(aia));
    ASSERT_EQ(d->selectedFiles(), QStringList{Q(aia)});
    QMetaObject::invokeMethod(d, "accept");
  });
  QString broken, summaryResult;
  bool importable = false;
  WhenModal<AiaImportDialog>([&](AiaImportDialog* d) {
    QComboBox* methods = d->Method()->Combo();
    // A method file that cannot be used says why and cannot be imported with.
    const int draft = methods->findText(QStringLiteral("черновик"));
    ASSERT_GE(draft, 0);
    methods->setCurrentIndex(draft);
    emit methods->activated(draft);
    broken = d->Method()->Summary()->text();
    EXPECT_FALSE(d->ImportButton()->isEnabled());
    const int routine = methods->findText(QStringLiteral("ДУА 100 м"));
    methods->setCurrentIndex(routine);
    emit methods->activated(routine);
    importable = d->ImportButton()->isEnabled();
    d->Integrate()->setChecked(true);  // the file's own table is set aside
    d->resize(600, 380);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->grab().save(Q(ScreenshotFolder() / "tarvel-aia-import-method.png")));
    WhenModal<AiaImportSummary>([&](AiaImportSummary* summary) {
      summaryResult = summary->Table()->item(0, 1)->text();
      summary->resize(980, 240);
      QCoreApplication::processEvents();
      EXPECT_TRUE(summary->grab().save(Q(ScreenshotFolder() / "tarvel-aia-import-method-summary.png")));
      summary->reject();
    });
    d->accept();
  });
  window->FindMenuItem(QStringLiteral("Файл/Импорт AIA…"))->trigger();
  EXPECT_TRUE(broken.contains(QStringLiteral("\"min_height\" должно быть числом"))) << broken.toStdString();
  EXPECT_TRUE(importable);
  EXPECT_TRUE(summaryResult.contains(QStringLiteral("интегратор, метод «ДУА 100 м»"))) << summaryResult.toStdString();

  // The analysis records the method that made its peaks.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir / "demo" / "tarvel.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, method FROM integration", -1, &q, nullptr);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "ДУА 100 м");
  EXPECT_NE(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 1))).find("\"event\":\"inhibit\""),
            std::string::npos);
  EXPECT_EQ(sqlite3_step(q), SQLITE_DONE);
  sqlite3_finalize(q);
  sqlite3_close(db);

  // The integrator's peaks in the viewer, where a dense stretch shows how each was drawn.
  ChromatogramViewer* viewer = window->OpenChromatogram(Q(dir / "demo" / "chromatograms" / "AI92_2417_1-2.stg"));  // the demo has the name
  ASSERT_TRUE(viewer->IsRead()) << viewer->Reason().toStdString();
  EXPECT_TRUE(viewer->PeakSource().contains(QStringLiteral("«ДУА 100 м»"))) << viewer->PeakSource().toStdString();
  viewer->resize(1000, 560);
  viewer->Plot()->SetTimeRange(11.0, 14.0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-viewer-integrated.png")));
}

}  // namespace
