// TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX: the selection dialog driven as a user drives it.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <fstream>

#include "HostTestSupport.h"
#include "host/AssayIdDialog.h"
#include "host/AssayListPanel.h"
#include "host/HostServices.h"
#include "host/HostWindow.h"
#include "host/TarvelHost.h"
#include "host/writer/HostDatabaseWriter.h"
#include "sdk/HostServiceTable.h"

namespace {

// Compares the id with the text of the first column, row by row as shown. The index is valid for
// the current order only, so look it up again after sorting.
QModelIndex RowOf(QTableView* view, std::uint32_t id) {
  for (int row = 0; row < view->model()->rowCount(); ++row) {
    QModelIndex index = view->model()->index(row, 0);
    if (index.data().toString() == QString::number(id)) return index;
  }
  return {};
}

// With Ctrl the click adds the row to the selection, where a plain click would replace what was
// selected before.
void CtrlClick(QTableView* view, std::uint32_t id) {
  QModelIndex index = RowOf(view, id);
  // ASSERT leaves only this helper. The test goes on with the row unselected and fails again on
  // its own counts.
  ASSERT_TRUE(index.isValid()) << "no row for id " << id;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, view->visualRect(index).center());
}

QPushButton* Button(AssayIdDialog* dialog, QDialogButtonBox::StandardButton which) {
  return dialog->Buttons()->button(which);
}

class SelectionDialog : public ::testing::Test {
 protected:
  // The database and the plug-in folder must be there before a test creates its host. The host
  // itself is left to the tests, because one of them needs other options.
  void SetUp() override {
    std::filesystem::create_directories(dir / "plugins");
    WriteDemo(dir);
  }

  // Calls the service as a module does, while `answer` works the dialog.
  std::int32_t Choose(std::vector<std::uint32_t>& ids, std::function<void(AssayIdDialog*)> answer) {
    // Has to be set up before the call below, which does not return until the dialog is closed.
    WhenModal<AssayIdDialog>(std::move(answer));
    // The size of `ids` is the capacity the service may fill; it writes straight into the vector's
    // memory, so the vector must not be resized meanwhile.
    AssayIdRequest request{ids.data(), static_cast<std::int32_t>(ids.size())};
    return HostServices::Table()->CallService(TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX, reinterpret_cast<std::intptr_t>(&request),
                                              reinterpret_cast<std::intptr_t>(host->Window()));
  }

  TempDir dir;
  // Declared after `dir`, so the host is destroyed before the folder that holds its files.
  std::unique_ptr<TarvelHost> host;
};

TEST_F(SelectionDialog, ListsTheVisibleAnalysesAndReturnsTheChosenIdsInTheShownOrder) {
  host = std::make_unique<TarvelHost>(OptionsIn(dir, dir / "plugins"));
  std::vector<std::uint32_t> ids(256, 0);
  // Stays -1 if the dialog never opened, which the row check below would then report.
  int shownRows = -1;
  std::int32_t count = Choose(ids, [&](AssayIdDialog* dialog) {
    QTableView* view = dialog->List()->View();
    shownRows = view->model()->rowCount();
    // Nothing is selected at first, so there is nothing to accept yet.
    EXPECT_FALSE(Button(dialog, QDialogButtonBox::Ok)->isEnabled());
    CtrlClick(view, 1);
    CtrlClick(view, 4);
    EXPECT_TRUE(Button(dialog, QDialogButtonBox::Ok)->isEnabled());
    QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_EQ(shownRows, 5);  // the hidden and the deleted analysis are not offered
  // The ids follow the rows, not the clicks: 1 was clicked before 4, yet 4 stands higher in the
  // list and comes first.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ids[0], 4u);  // newest first, as the list opens
  EXPECT_EQ(ids[1], 1u);
  EXPECT_EQ(ids[2], 0u);
}

TEST_F(SelectionDialog, SortsByTheClickedColumn) {
  host = std::make_unique<TarvelHost>(OptionsIn(dir, dir / "plugins"));
  std::vector<std::uint32_t> ids(256, 0);
  std::int32_t count = Choose(ids, [&](AssayIdDialog* dialog) {
    QTableView* view = dialog->List()->View();
    QHeaderView* header = view->horizontalHeader();
    // The click goes to the header's viewport at the middle of section 2, since header sections
    // are not widgets of their own.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2));
    // By sample name: АИ-92 (1, 2), АИ-95 (3, 4), then the station's sample (5).
    EXPECT_EQ(view->model()->index(0, 2).data().toString().left(5), QStringLiteral("АИ-92"));
    EXPECT_EQ(view->model()->index(4, 0).data().toString(), QStringLiteral("5"));
    for (std::uint32_t id : {5u, 3u, 2u}) CtrlClick(view, id);
    QTest::keyClick(view, Qt::Key_Return);  // Return on a selection accepts like a double click
    // If Return left the dialog open, OK ends it; otherwise the service call would wait for ever.
    if (dialog->isVisible()) QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  // Clicked as 5, 3, 2 but returned as 2, 3, 5, the order of the rows after sorting by sample
  // name.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(ids[0], 2u);
  EXPECT_EQ(ids[1], 3u);
  EXPECT_EQ(ids[2], 5u);
}

TEST_F(SelectionDialog, CancelWritesNothingAndAnswersZero) {
  host = std::make_unique<TarvelHost>(OptionsIn(dir, dir / "plugins"));
  // 99 is no id used here, so a single write into the buffer would show. A row is selected before
  // Cancel to prove that the selection is dropped.
  std::vector<std::uint32_t> ids(4, 99);
  std::int32_t count = Choose(ids, [&](AssayIdDialog* dialog) {
    CtrlClick(dialog->List()->View(), 2);
    QTest::mouseClick(Button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ids, std::vector<std::uint32_t>(4, 99));
}

TEST_F(SelectionDialog, WritesNoMoreThanTheCapacityAndSaysSo) {
  host = std::make_unique<TarvelHost>(OptionsIn(dir, dir / "plugins"));
  // Room for two while three are selected. The rows stand as 3, 2, 1, so 3 and 2 are written, 1 is
  // left out, and the answer is the number written, not the number selected.
  std::vector<std::uint32_t> ids(2, 0);
  QString note;
  std::int32_t count = Choose(ids, [&](AssayIdDialog* dialog) {
    for (std::uint32_t id : {1u, 2u, 3u}) CtrlClick(dialog->List()->View(), id);
    // Read while the dialog is still there; the click on OK closes it.
    note = dialog->Note();
    QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(note.contains(QStringLiteral("первые 2"))) << note.toStdString();
  EXPECT_EQ(ids[0], 3u);
  EXPECT_EQ(ids[1], 2u);
}

TEST_F(SelectionDialog, AMissingOrDamagedDatabaseIsExplainedInTheDialog) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  };
  // Each case prepares the database path in its own way: nothing there, bytes that are no
  // database, a real database without the table the list needs, and a folder in place of the file.
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}},
      {"junk", [](const std::filesystem::path& file) { std::ofstream(file) << std::string(4096, 'x'); }},
      {"no assay table",
       [](const std::filesystem::path& file) {
         HostDatabaseWriter writer(file);
         writer.Execute("DROP TABLE assay");
       }},
      {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path database = dir / "broken" / c.name / "tarvel.db";
    std::filesystem::create_directories(database.parent_path());
    c.make(database);
    std::error_code ec;
    // With an error code, file_size does not throw for a missing file but returns the largest
    // value. It does so again after the run if the file is still missing, so the comparison below
    // also catches a database created by mistake.
    auto sizeBefore = std::filesystem::file_size(database, ec);
    HostOptions options = OptionsIn(dir, dir / "plugins");
    options.database = Q(database);
    host = std::make_unique<TarvelHost>(options);
    std::vector<std::uint32_t> ids(256, 0);
    QString error;
    // Starts as true so that the check below fails if the dialog never opened.
    bool okEnabled = true;
    std::int32_t count = Choose(ids, [&](AssayIdDialog* dialog) {
      error = dialog->List()->Error();
      okEnabled = Button(dialog, QDialogButtonBox::Ok)->isEnabled();
      EXPECT_EQ(dialog->List()->RowCount(), 0);
      QTest::mouseClick(Button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(error.contains(Q(database))) << error.toStdString();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(std::filesystem::file_size(database, ec), sizeBefore);  // looked at, never changed or created
    // Without this the next make_unique would build a new host while the old one is still alive.
    host.reset();
  }
}

TEST_F(SelectionDialog, Screenshot) {
  host = std::make_unique<TarvelHost>(OptionsIn(dir, dir / "plugins"));
  std::vector<std::uint32_t> ids(256, 0);
  Choose(ids, [&](AssayIdDialog* dialog) {
    CtrlClick(dialog->List()->View(), 3);
    CtrlClick(dialog->List()->View(), 4);
    // Lets pending repaints happen, so that the picture shows both rows selected.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(Q(ScreenshotFolder() / "tarvel-select-analyses.png")));
    dialog->reject();
  });
}

}  // namespace
