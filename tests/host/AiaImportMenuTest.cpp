// Файл → Импорт AIA… in the host's window: the file dialog, the summary of what became of each
// file, the refreshed list, and an imported chromatogram in the host's viewer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QTableWidget>

#include "AiaDemoExport.h"
#include "FileBytes.h"
#include "HostTestSupport.h"
#include "host/AiaImportSummary.h"
#include "host/AssayListPanel.h"
#include "host/ChromatogramPlot.h"
#include "host/ChromatogramViewer.h"
#include "host/HostWindow.h"
#include "host/TarvelHost.h"

namespace fs = std::filesystem;

namespace {

TEST(AiaImportMenu, ImportsChosenFilesShowsTheSummaryAndRefreshesTheList) {
  TempDir dir;
  fs::create_directories(dir / "plugins");
  WriteDemo(dir);
  const std::vector<HostAnalysis> demo =
      DemoAnalyses(ReadDemoBase(fs::path(ZELVAT_BASES) / "GASOLINE-GOST.csv"), dir / "unused");
  fs::create_directories(dir / "aia");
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

}  // namespace
