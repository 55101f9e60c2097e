// The host's viewer of an analysis's peaks as integrated (baselines, drops, skims, codes, the
// signal's units), naming a peak by hand, integrating an analysis again and deleting one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <cstdlib>

#include "FileBytes.h"
#include "HostTestSupport.h"
#include "IntegratedRun.h"
#include "data/AnalysisList.h"
#include "data/Handle.h"
#include "host/AssayListPanel.h"
#include "host/ChromatogramPlot.h"
#include "host/ChromatogramViewer.h"
#include "host/HostServices.h"
#include "host/HostWindow.h"
#include "host/IntegrationMethodChoice.h"
#include "host/PeakNameDialog.h"
#include "host/ProfileStore.h"
#include "host/ReintegrateDialog.h"
#include "host/TarvelHost.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGost = fs::path(ZELVAT_BASES) / "GASOLINE-GOST.csv";

class PeakView : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "plugins");
    database = WriteDemo(dir);
    run = dir / "demo" / "chromatograms" / "fid-run.stg";
    runId = integrated_run::Write(database, run, u"АИ-95, резервуар 4", u"ДУА 100 м");
    host = std::make_unique<TarvelHost>(OptionsIn(dir, dir / "plugins"));
  }
  ChromatogramViewer* Open(const fs::path& file) {
    ChromatogramViewer* viewer = host->Window()->OpenChromatogram(Q(file));
    viewer->SetBaseFileSource([] { return kGost; });
    viewer->resize(1000, 560);
    QCoreApplication::processEvents();
    return viewer;
  }
  std::vector<HostDatabaseWriter::StoredPeak> Stored(std::int64_t assay) {
    return HostDatabaseWriter(database, HostDatabaseWriter::Open::Existing).PeaksOf(assay);
  }
  int Row(ChromatogramViewer* viewer, double minutes) {
    for (int row = 0; row < viewer->PeakTable()->rowCount(); ++row)
      if (std::abs(viewer->Plot()->Peaks()[static_cast<std::size_t>(row)].time - minutes) < 1e-9) return row;
    return -1;
  }

  TempDir dir;
  fs::path database, run;
  std::int64_t runId = 0;
  std::unique_ptr<TarvelHost> host;
};

TEST_F(PeakView, ShowsHowEachPeakWasIntegratedInTheSignalsUnits) {
  ChromatogramViewer* viewer = Open(run);
  ASSERT_TRUE(viewer->IsRead()) << viewer->Reason().toStdString();
  EXPECT_EQ(viewer->AssayId(), runId);
  EXPECT_TRUE(viewer->PeakSource().contains(QStringLiteral("«ДУА 100 м»"))) << viewer->PeakSource().toStdString();
  QTableWidget* table = viewer->PeakTable();
  ASSERT_EQ(table->rowCount(), 10);
  QStringList codes;
  for (int row = 0; row < table->rowCount(); ++row) codes << table->item(row, 2)->text();
  EXPECT_EQ(codes.join(QLatin1Char(' ')), QStringLiteral("BB BV VB BB VBE BV VV VB BB VBT"));
  EXPECT_TRUE(table->item(4, 2)->toolTip().contains(QStringLiteral("экспонентой"))) << table->item(4, 2)->toolTip().toStdString();
  EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("Код"));

  // The axis is the signal's: pA, the tallest apex about 306 pA, not 306 000 stored steps.
  ChromatogramPlot* plot = viewer->Plot();
  EXPECT_EQ(plot->ValueAxisTitle(), QStringLiteral("Сигнал, pA"));
  auto [low, high] = plot->ValueRange(0);
  EXPECT_NEAR(low, 4.0, 0.05);
  EXPECT_NEAR(high, integrated_run::Signal(3.40), 0.5);
  // Every peak has its baseline; the exponential skim runs from level to level, decaying
  // towards its parent's baseline: halfway, its height above it is the geometric mean.
  const ChromatogramPeak& rider = plot->Peaks()[4];
  ASSERT_TRUE(rider.HasBaseline());
  EXPECT_TRUE(rider.Exponential());
  ASSERT_TRUE(rider.parent.has_value());
  EXPECT_DOUBLE_EQ(rider.parent->start, plot->Peaks()[3].start);
  EXPECT_NEAR(rider.BaselineAt(rider.start), rider.baselineStart, 1e-9);
  EXPECT_NEAR(rider.BaselineAt(rider.end), rider.baselineEnd, 1e-9);
  const double half = (rider.start + rider.end) / 2;
  auto above = [&](double t, double level) { return level - integrated_run::Drift(t); };
  EXPECT_NEAR(above(half, rider.BaselineAt(half)),
              std::sqrt(above(rider.start, rider.baselineStart) * above(rider.end, rider.baselineEnd)), 1e-9);
  EXPECT_FALSE(plot->Peaks()[9].parent->end < plot->Peaks()[9].end);  // the tangent's parent encloses it

  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-viewer-baselines.png")));
  plot->SetTimeRange(3.25, 3.75);
  viewer->PeakTable()->selectRow(4);
  EXPECT_EQ(plot->SelectedPeak(), 4);
  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-viewer-skim.png")));
  plot->SetTimeRange(3.8, 4.65);
  viewer->PeakTable()->selectRow(6);
  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-viewer-drops.png")));
}

TEST_F(PeakView, FitsASmallScreen) {
  ChromatogramViewer* viewer = host->Window()->OpenChromatogram(Q(run));
  QCoreApplication::processEvents();
  // As it opens: within the screen it is on, room left for its frame.
  const QSize available = viewer->screen()->availableGeometry().size();
  EXPECT_LE(viewer->width(), available.width());
  EXPECT_LE(viewer->height(), available.height());
  // And what it needs fits 1024 × 600 with a frame and a title bar.
  EXPECT_LE(viewer->minimumSizeHint().width(), 1000);
  EXPECT_LE(viewer->minimumSizeHint().height(), 560);
  EXPECT_EQ(ChromatogramViewer::FittingSize(viewer).boundedTo(QSize(1000, 560)), ChromatogramViewer::FittingSize(viewer));
}

TEST_F(PeakView, ANameGivenByHandIsWrittenAtOnceAndTheModuleReadsIt) {
  ChromatogramViewer* viewer = Open(run);
  QTableWidget* table = viewer->PeakTable();
  EXPECT_FALSE(viewer->NameButton()->isEnabled());
  table->selectRow(0);
  ASSERT_TRUE(viewer->NameButton()->isEnabled());

  // A component of the base, found by a part of its name.
  QString chosen;
  int shown = -1;
  WhenModal<PeakNameDialog>([&](PeakNameDialog* d) {
    EXPECT_TRUE(d->BaseError().isEmpty()) << d->BaseError().toStdString();
    d->Search()->setText(QStringLiteral("ксилол"));  // by the additional name too: "xylene" finds the same
    shown = 0;
    for (int row = 0; row < d->Components()->rowCount(); ++row) shown += d->Components()->isRowHidden(row) ? 0 : 1;
    EXPECT_EQ(d->ChosenName(), QStringLiteral("м-Ксилол"));  // the first match until another is picked
    EXPECT_TRUE(d->SelectComponent(QStringLiteral("П-КСИЛОЛ")));
    chosen = d->ChosenName();
    d->resize(620, 480);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->grab().save(Q(ScreenshotFolder() / "tarvel-peak-name.png")));
    d->accept();
  });
  viewer->NameSelectedPeak();
  EXPECT_EQ(chosen, QStringLiteral("п-Ксилол"));
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("п-Ксилол"));
  EXPECT_EQ(viewer->Plot()->SelectedPeak(), 0);  // still the peak being worked on
  EXPECT_EQ(Stored(runId)[0].peak.name, u"п-Ксилол");

  // A marker: the n-paraffin of its carbon number, by the base's name for it.
  table->selectRow(3);
  WhenModal<PeakNameDialog>([&](PeakNameDialog* d) {
    d->Markers()->setCurrentIndex(d->Markers()->findData(QStringLiteral("н-Гептан")));
    d->ByMarker()->setChecked(true);
    d->accept();
  });
  viewer->NameSelectedPeak();
  EXPECT_EQ(Stored(runId)[3].peak.name, u"н-Гептан");

  // The module finds both names where it reads peaks.
  {
    std::u16string location = platform::FromUtf8(database.string());
    DataBase::Handle handle(location.c_str());
    AnalysisList list;
    ASSERT_EQ(list.LoadAnalysis(handle, static_cast<std::uint32_t>(runId)), 0);
    EXPECT_EQ(list[0].peaks[0].name, u"п-Ксилол");
    EXPECT_EQ(list[0].peaks[3].name, u"н-Гептан");
  }

  // Taken back: no name at all; Cancel changes nothing.
  table->selectRow(0);
  WhenModal<PeakNameDialog>([&](PeakNameDialog* d) {
    EXPECT_TRUE(d->ByComponent()->isChecked());  // where its name is now
    d->NoName()->setChecked(true);
    d->accept();
  });
  viewer->NameSelectedPeak();
  EXPECT_EQ(Stored(runId)[0].peak.name, u"");
  table->selectRow(3);
  WhenModal<PeakNameDialog>([&](PeakNameDialog* d) {
    EXPECT_TRUE(d->ByMarker()->isChecked());
    d->reject();
  });
  viewer->NameSelectedPeak();
  EXPECT_EQ(Stored(runId)[3].peak.name, u"н-Гептан");

  // Without a readable base only the marker list is gone too, and "no name" is left.
  viewer->SetBaseFileSource([this] { return dir / "no base.csv"; });
  WhenModal<PeakNameDialog>([&](PeakNameDialog* d) {
    EXPECT_FALSE(d->BaseError().isEmpty());
    EXPECT_FALSE(d->ByComponent()->isEnabled());
    EXPECT_FALSE(d->ByMarker()->isEnabled());
    EXPECT_TRUE(d->NoName()->isChecked());
    d->reject();
  });
  viewer->NameSelectedPeak();

  // The row changed under the viewer (integrated again elsewhere): nothing is written, the
  // table is read again and the message says why.
  HostDatabaseWriter(database).Execute("UPDATE peak SET time = time + 0.5 WHERE assayid = " + std::to_string(runId));
  QString said;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    said = box->text();
    box->accept();
  });
  EXPECT_FALSE(viewer->NamePeak(1, QStringLiteral("Бензол")));
  EXPECT_TRUE(said.contains(QStringLiteral("больше нет"))) << said.toStdString();
  for (const HostDatabaseWriter::StoredPeak& p : Stored(runId)) EXPECT_NE(p.peak.name, u"Бензол");
  EXPECT_NEAR(viewer->Plot()->Peaks()[0].time, 2.80, 1e-9);  // the times read again
}

TEST_F(PeakView, AnOlderDatabaseShowsItsPeaksWithoutCodesAndIsUpgradedWhenANameIsWritten) {
  HostDatabaseWriter(database).Execute(
      "ALTER TABLE peak DROP COLUMN basecode; ALTER TABLE peak DROP COLUMN basestart; ALTER TABLE peak DROP COLUMN baseend;"
      "DROP TABLE integration");
  ChromatogramViewer* viewer = Open(run);
  EXPECT_EQ(viewer->AssayId(), runId);
  EXPECT_EQ(viewer->PeakSource(), QStringLiteral("Анализ № %1").arg(runId));
  ASSERT_EQ(viewer->PeakTable()->rowCount(), 10);
  for (const ChromatogramPeak& peak : viewer->Plot()->Peaks()) {
    EXPECT_TRUE(peak.code.isEmpty());
    EXPECT_FALSE(peak.HasBaseline());
  }
  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-viewer-older-database.png")));
  EXPECT_TRUE(viewer->NamePeak(2, QStringLiteral("Бензол")));
  const std::vector<HostDatabaseWriter::StoredPeak> peaks = Stored(runId);  // reads the new columns
  EXPECT_EQ(peaks[2].peak.name, u"Бензол");
  EXPECT_TRUE(peaks[2].peak.baselineCode.empty());
  EXPECT_TRUE(std::isnan(peaks[2].peak.baselineStart));
}

TEST_F(PeakView, TheBaseInUseIsTheOneTheModuleChose) {
  const char* before = std::getenv("TARVEL_PUBLIC_DOCUMENTS");
  const std::string kept = before ? before : "";
  setenv("TARVEL_PUBLIC_DOCUMENTS", (dir / "public").c_str(), 1);
  ProfileStore& profile = host->Services().Profile();
  EXPECT_EQ(PeakNameDialog::BaseFileInUse(profile), dir / "public" / "Tarvel4" / "zelvat" / "GASOLINE-GOST.csv");
  profile.SetInt(u"plugins\\zelvat\\settings/SourceDateBase", 1);
  EXPECT_EQ(PeakNameDialog::BaseFileInUse(profile), dir / "public" / "Tarvel4" / "zelvat" / "GASOLINE-ASTM.csv");
  if (before)
    setenv("TARVEL_PUBLIC_DOCUMENTS", kept.c_str(), 1);
  else
    unsetenv("TARVEL_PUBLIC_DOCUMENTS");
}

TEST_F(PeakView, IntegratingAgainFromTheListReplacesThePeaksAndCarriesTheNames) {
  // The demo's АИ-92: named peaks on a signal of their own shapes.
  const std::int64_t demo = 1;
  const std::vector<HostDatabaseWriter::StoredPeak> before = Stored(demo);
  std::size_t named = 0;
  for (const auto& p : before) named += p.peak.name.empty() ? 0 : 1;
  ASSERT_GT(named, 50u);
  const fs::path demoFile = platform::ToPath(*HostDatabaseWriter(database).FileOf(demo));
  const std::string fileBytes = testfiles::ReadFile(demoFile);
  fs::create_directories(dir / "demo" / "methods");
  testfiles::WriteFile(dir / "demo" / "methods" / "ДУА рутинный.json", R"({"name": "ДУА рутинный", "skim_ratio": 12})");
  ChromatogramViewer* viewer = Open(demoFile);
  EXPECT_EQ(viewer->AssayId(), demo);

  HostWindow* window = host->Window();
  window->Analyses()->SelectIds({static_cast<std::uint32_t>(demo)});
  QString summary;
  WhenModal<ReintegrateDialog>([&](ReintegrateDialog* d) {
    QComboBox* methods = d->Method()->Combo();
    const int index = methods->findText(QStringLiteral("ДУА рутинный"));
    ASSERT_GE(index, 0);
    methods->setCurrentIndex(index);
    emit methods->activated(index);
    EXPECT_TRUE(d->Method()->Summary()->text().contains(QStringLiteral("срез при отношении высот от 12")))
        << d->Method()->Summary()->text().toStdString();
    d->resize(560, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->grab().save(Q(ScreenshotFolder() / "tarvel-reintegrate.png")));
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      summary = box->text();
      box->accept();
    });
    d->accept();
  });
  window->FindMenuItem(QStringLiteral("Данные/Интегрировать заново…"))->trigger();
  EXPECT_TRUE(summary.contains(QStringLiteral("Метод «ДУА рутинный»"))) << summary.toStdString();

  const std::vector<HostDatabaseWriter::StoredPeak> after = Stored(demo);
  std::size_t carried = 0;
  for (const auto& p : after) {
    if (p.peak.name.empty()) continue;
    ++carried;
    // Each name sits on a peak at the apex it had.
    const auto old = std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.peak.name == p.peak.name; });
    ASSERT_NE(old, before.end());
    EXPECT_NEAR(p.peak.time, old->peak.time, 1.0 / 60.0) << platform::ToUtf8(p.peak.name);
  }
  EXPECT_GT(carried, named * 3 / 4);
  EXPECT_TRUE(summary.contains(QStringLiteral("названий перенесено: %1").arg(carried))) << summary.toStdString();
  EXPECT_EQ(testfiles::ReadFile(demoFile), fileBytes);
  // The open viewer shows the new peaks and the method at once.
  EXPECT_TRUE(viewer->PeakSource().contains(QStringLiteral("«ДУА рутинный»"))) << viewer->PeakSource().toStdString();
  EXPECT_EQ(viewer->PeakTable()->rowCount(), static_cast<int>(after.size()));
}

TEST_F(PeakView, DeletingAnAnalysisAsksThenRemovesItsRowsThenItsFile) {
  // A second analysis naming the same file: the file stays until neither names it.
  HostAnalysis twin;
  twin.uuid = u"twin";
  twin.file = run;
  twin.writeFile = false;
  twin.sample = u"двойник";
  const std::int64_t twinId = HostDatabaseWriter(database).AddAnalysis(twin);
  ChromatogramViewer* viewer = Open(run);
  ASSERT_EQ(viewer->AssayId(), 0);  // two analyses name the file: neither's rows stand for it
  HostWindow* window = host->Window();
  window->ReloadAnalyses();
  const int rows = window->Analyses()->RowCount();
  QAction* remove = window->FindMenuItem(QStringLiteral("Данные/Удалить анализ…"));
  ASSERT_NE(remove, nullptr);

  window->Analyses()->SelectIds({static_cast<std::uint32_t>(runId)});
  QString asked;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    asked = box->text();
    box->button(QMessageBox::No)->click();
  });
  remove->trigger();
  EXPECT_TRUE(asked.contains(QStringLiteral("АИ-95, резервуар 4"))) << asked.toStdString();
  EXPECT_EQ(window->Analyses()->RowCount(), rows);
  EXPECT_EQ(Stored(runId).size(), 10u);

  WhenModal<QMessageBox>([&](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  remove->trigger();
  EXPECT_EQ(window->Analyses()->RowCount(), rows - 1);
  EXPECT_TRUE(Stored(runId).empty());
  EXPECT_FALSE(HostDatabaseWriter(database).FileOf(runId));
  EXPECT_TRUE(fs::exists(run));  // the twin still names it
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Another program writing the database: nothing is removed, the file included.
  HostDatabaseWriter writing(database, HostDatabaseWriter::Open::Existing);
  writing.Execute("BEGIN IMMEDIATE");
  const QStringList problems = window->DeleteAnalyses({AssayRow{static_cast<std::uint32_t>(twinId), 0, {}, Q(run)}});
  writing.Execute("ROLLBACK");
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems[0].contains(QStringLiteral("не удалён"))) << problems[0].toStdString();
  EXPECT_TRUE(HostDatabaseWriter(database).FileOf(twinId));
  EXPECT_TRUE(fs::exists(run));

  EXPECT_TRUE(window->DeleteAnalyses({AssayRow{static_cast<std::uint32_t>(twinId), 0, {}, Q(run)}}).isEmpty());
  EXPECT_FALSE(HostDatabaseWriter(database).FileOf(twinId));
  EXPECT_FALSE(fs::exists(run));
  EXPECT_EQ(window->Analyses()->RowCount(), rows - 2);
}

}  // namespace
