// The result table pages: their columns remembered in the host's profile, the column menu,
// widths kept from a drag, and rows that are exactly the engine's texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "HostDouble.h"
#include "UiTestSupport.h"
#include "platform/ui/UiSeams.h"
#include "plugin/Shell.h"
#include "res/ResourceModule.h"
#include "sdk/HostServiceTable.h"
#include "ui/CDlgOutTable.h"

namespace {

struct ColumnDef {
  int title;
  int width;
};
// As the main window gives them.
const std::vector<ColumnDef> kConcColumns = {{204, 45}, {205, 200}, {206, 70}, {207, 70},
                                             {208, 80}, {209, 120}, {210, 130}, {211, 100}};
// The position in the list becomes the column's id in Open, so the drag test's column 1 is the
// first one 150 wide.
const std::vector<ColumnDef> kOctaneColumns = {{205, 200}, {212, 150}, {213, 150}};
// Ids 0 and 1; the tests that store MoreCalcs settings by hand use these as the "id" values.
const std::vector<ColumnDef> kMoreColumns = {{243, 230}, {244, 110}};

// Ends in the slash that parts section from key, so a key is simply appended: entry 3's width is
// at "...\\Conc/3_width".
const std::u16string kConcSection = u"plugins\\zelvat\\TablesSettings\\Conc/";

class OutTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from an empty shell so that nothing an earlier test set there is carried over; the
    // host and profile root must be in place before a page is opened.
    plugin::TheShell() = plugin::Shell{};
    plugin::TheShell().host = host.Table();
    plugin::TheShell().profileRoot = plugin::kProfileRoot;
  }
  // The table in the shell comes from this fixture's host, which dies with the fixture, so the
  // shell must let go of it first.
  void TearDown() override { plugin::TheShell() = plugin::Shell{}; }

  // Makes the page's window inside a stand-in for the tab control and adds its columns.
  std::unique_ptr<QWidget> Open(CDlgOutTable& page, const std::vector<ColumnDef>& columns) {
    // The returned widget owns the page's window. The caller has to keep it for as long as the
    // grid is used: when it goes, the page loses its window and m_grid becomes null.
    auto tab = std::make_unique<QWidget>();
    tab->resize(900, 420);
    EXPECT_TRUE(page.Create(tab.get()));
    page.Window()->setGeometry(2, 22, 894, 394);
    // The index serves as the column id, which is also what the profile's "id" entries and the
    // menu commands refer to.
    for (std::size_t i = 0; i < columns.size(); ++i)
      page.AddColumn(static_cast<int>(i), platform::FromU16(res::LoadString(columns[i].title)), columns[i].width);
    uitest::ShowActive(*tab);
    return tab;
  }
  // The widths the columns get when nothing is stored.
  std::vector<int> Defaults(const CDlgOutTable& page, const std::vector<ColumnDef>& columns) const {
    // Asks the page's own grid, which works a width out from the nominal number and the title
    // together, so the numbers in the column lists are not compared directly. Call it while the
    // page has its window.
    std::vector<int> widths;
    for (const ColumnDef& c : columns)
      widths.push_back(page.m_grid->ColumnWidthFor(c.width, platform::FromU16(res::LoadString(c.title))));
    return widths;
  }
  // A hidden column reports a width of 0 here; its remembered width has to be read from m_columns.
  std::vector<int> Widths(const CDlgOutTable& page) const {
    std::vector<int> widths;
    for (int i = 0; i < page.m_grid->GetColumnCount(); ++i) widths.push_back(page.m_grid->GetColumnWidth(i));
    return widths;
  }
  std::size_t ProfileWrites() const {
    // Counts value writes and section deletions. Reads are left out, so opening a page on stored
    // settings does not raise the count.
    std::size_t n = 0;
    for (const auto& c : host.CallsOf("CallService"))
      if (c.name == TARVEL_SERVICE_PROFILE_SET_INT || c.name == TARVEL_SERVICE_PROFILE_DEL_KEY) ++n;
    return n;
  }
  void RightClickHeader(CDlgOutTable& page) {
    QHeaderView* header = page.m_grid->header();
    // The click goes to the native window and not to the header widget, because Qt then delivers
    // it as real input, with the context-menu event that a click sent straight to a widget lacks.
    // The point, 20 pixels into the header, is therefore mapped from the header's viewport to the
    // screen and back into the window.
    QWindow* w = page.Window()->window()->windowHandle();
    QPoint at(20, header->height() / 2);
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, w->mapFromGlobal(header->viewport()->mapToGlobal(at)));
    QApplication::processEvents();
  }

  HostDouble host;
};

}  // namespace

TEST_F(OutTableTest, FirstRunShowsTheDefaultsAndWritesThemAtRelease) {
  std::vector<int> defaults;
  {
    CDlgOutTable page(u"Conc");
    auto tab = Open(page, kConcColumns);
    defaults = Defaults(page, kConcColumns);
    EXPECT_EQ(Widths(page), defaults);
    EXPECT_EQ(page.m_grid->GetColumnTitle(5), QStringLiteral("Расхождение, масс%"));
    // Nothing was stored, so the page marks its columns as needing to be saved; the writing itself
    // waits for the release.
    EXPECT_TRUE(page.m_bDirty);
    EXPECT_EQ(ProfileWrites(), 0u) << "nothing is written before the release";
  }
  // The count comes first, then three values per entry under "<n>_id", "<n>_width" and
  // "<n>_visible", with n running from 0 to 7.
  EXPECT_EQ(host.profile[kConcSection + u"qtyCols"], 8);
  for (int i = 0; i < 8; ++i) {
    std::u16string prefix = kConcSection + platform::ToU16(QString::number(i)) + u"_";
    EXPECT_EQ(host.profile[prefix + u"id"], i);
    EXPECT_EQ(host.profile[prefix + u"width"], defaults[i]);
    EXPECT_EQ(host.profile[prefix + u"visible"], 1);
  }
  auto calls = host.CallsOf("CallService");
  // Skips the reads made while opening, so the call found is the first that changes the profile.
  // Were values set before the section is deleted, the deletion would take them away again.
  auto firstWrite = std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.name.rfind("Profile/", 0) == 0 && c.name != TARVEL_SERVICE_PROFILE_GET_INT; });
  ASSERT_NE(firstWrite, calls.end());
  EXPECT_EQ(firstWrite->name, TARVEL_SERVICE_PROFILE_DEL_KEY) << "the section is emptied before it is rewritten";

  // Clears only the log of calls. The stored values stay, and the second page must find them and
  // so have nothing to save.
  host.calls.clear();
  {
    CDlgOutTable again(u"Conc");
    auto tab = Open(again, kConcColumns);
    EXPECT_FALSE(again.m_bDirty);
  }
  EXPECT_EQ(ProfileWrites(), 0u) << "a run without changes writes nothing";
}

TEST_F(OutTableTest, TheColumnMenuHidesAndShowsAColumn) {
  CDlgOutTable page(u"Conc");
  auto tab = Open(page, kConcColumns);
  CGridCtrl& grid = *page.m_grid;
  QWidget* header = grid.header()->viewport();
  const int dragged = grid.GetColumnWidth(3) + 25;
  // The last pixel of column 3, where the header takes hold of the divider. A column starting at
  // 300 and 70 wide is gripped at 369; released at 394, it becomes 95 wide.
  int divider = grid.header()->sectionViewportPosition(3) + grid.GetColumnWidth(3) - 1;
  uitest::UserDrag(header, QPoint(divider, 8), QPoint(divider + 25, 8));
  ASSERT_EQ(grid.GetColumnWidth(3), dragged);
  EXPECT_EQ(page.m_columns[3].width, dragged);

  // The real popup menu: the person clicks its fourth item.
  QStringList titles;
  std::vector<bool> checks;
  // Set up before the right click, because the menu is open only while that click is being
  // handled. The timer fires during that time, records the items and clicks the one at index 3.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) {
      titles << a->text();
      checks.push_back(a->isChecked());
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().at(3)).center());
  });
  RightClickHeader(page);
  EXPECT_EQ(titles.size(), 8);
  EXPECT_EQ(titles.value(3), QStringLiteral("Об%"));
  EXPECT_EQ(checks, std::vector<bool>(8, true));
  EXPECT_EQ(grid.GetColumnWidth(3), 0) << "hidden";
  EXPECT_FALSE(page.m_columns[3].visible);
  EXPECT_EQ(page.m_columns[3].width, dragged) << "the width is kept for showing it again";

  // Through the seam this time: the item is unchecked now; choosing it shows the column.
  platform::ScopedSeams seams;
  // Starts as true so that the later check also fails if the seam is not called at all.
  bool wasChecked = true;
  // Stands in for showing the menu: the action returned counts as the person's choice, so it has
  // to be one of the given menu's own.
  platform::Seams().popupMenu = [&](QMenu& menu, const QPoint&) {
    wasChecked = menu.actions().at(3)->isChecked();
    return menu.actions().at(3);
  };
  RightClickHeader(page);
  EXPECT_FALSE(wasChecked);
  EXPECT_EQ(grid.GetColumnWidth(3), dragged);
  EXPECT_TRUE(page.m_columns[3].visible);
}

TEST_F(OutTableTest, StoredSettingsAreReadInColumnOrder) {
  // Stored in the order 1, 0, with column 0 hidden, and an entry with a negative id.
  const std::u16string s = u"plugins\\zelvat\\TablesSettings\\MoreCalcs/";
  // Three entries, the negative one included. Entry 0 is column 1, shown at 150; entry 1 is
  // dropped; entry 2 is column 0, hidden with 240 remembered. Sorted by id, the widths on screen
  // are 0 and 150.
  host.profile[s + u"qtyCols"] = 3;
  host.profile[s + u"0_id"] = 1;
  host.profile[s + u"0_width"] = 150;
  host.profile[s + u"0_visible"] = 1;
  host.profile[s + u"1_id"] = -1;
  host.profile[s + u"1_width"] = 77;
  host.profile[s + u"1_visible"] = 1;
  host.profile[s + u"2_id"] = 0;
  host.profile[s + u"2_width"] = 240;
  host.profile[s + u"2_visible"] = 0;
  {
    CDlgOutTable page(u"MoreCalcs");
    auto tab = Open(page, kMoreColumns);
    EXPECT_EQ(Widths(page), (std::vector<int>{0, 150}));
    ASSERT_EQ(page.m_columns.size(), 2u) << "the negative id is dropped";
    EXPECT_EQ(page.m_columns[0].id, 0);
    EXPECT_EQ(page.m_columns[1].id, 1);
    EXPECT_FALSE(page.m_bDirty) << "putting the entries in order alone changes nothing stored";
  }
  EXPECT_EQ(ProfileWrites(), 0u);
  // Entry 0 still names column 1: the stored order was left as it was, since sorting does not make
  // the page dirty.
  EXPECT_EQ(host.profile[s + u"0_id"], 1);

  {
    CDlgOutTable page(u"MoreCalcs");
    auto tab = Open(page, kMoreColumns);
    // The command id is the first menu id plus the column id, so this toggles column 0 without
    // opening a menu. It comes back at its remembered 240.
    page.OnCommand(kIdColumnMenuFirst + 0);  // show column 0 again
    EXPECT_EQ(Widths(page), (std::vector<int>{240, 150}));
  }
  // The toggle made the page dirty, so the release rewrote the section in column order and with
  // two entries.
  EXPECT_EQ(host.profile[s + u"qtyCols"], 2);
  EXPECT_EQ(host.profile[s + u"0_id"], 0);
  EXPECT_EQ(host.profile[s + u"0_width"], 240);
  EXPECT_EQ(host.profile[s + u"0_visible"], 1);
  EXPECT_EQ(host.profile[s + u"1_id"], 1);
  // Uses count because looking the key up with brackets would create it.
  EXPECT_EQ(host.profile.count(s + u"2_id"), 0u) << "entries beyond the new count are gone";
}

TEST_F(OutTableTest, ADraggedWidthSurvivesTheRelease) {
  std::vector<int> expected;
  {
    CDlgOutTable page(u"Octane");
    auto tab = Open(page, kOctaneColumns);
    CGridCtrl& grid = *page.m_grid;
    expected = Widths(page);
    // Only column 1 may change. Widths of 200, 150 and 150, for example, have to become 200, 110
    // and 150.
    expected[1] -= 40;
    int divider = grid.header()->sectionViewportPosition(1) + grid.GetColumnWidth(1) - 1;
    uitest::UserDrag(grid.header()->viewport(), QPoint(divider, 8), QPoint(divider - 40, 8));
    EXPECT_EQ(grid.GetColumnWidth(1), expected[1]);
  }
  // A new page object shares nothing with the first but the host, so the width can only come from
  // the profile.
  CDlgOutTable page(u"Octane");
  auto tab = Open(page, kOctaneColumns);
  EXPECT_EQ(Widths(page), expected);
}

TEST_F(OutTableTest, AWidthOfZeroStoredForAShownColumnFallsBackToTheDefault) {
  const std::u16string s = u"plugins\\zelvat\\TablesSettings\\MoreCalcs/";
  // One entry for two columns: column 0 has a width that would make it invisible though it is
  // marked as shown, and column 1 has no entry. Both must get their defaults.
  host.profile[s + u"qtyCols"] = 1;
  host.profile[s + u"0_id"] = 0;
  host.profile[s + u"0_width"] = 0;
  host.profile[s + u"0_visible"] = 1;
  CDlgOutTable page(u"MoreCalcs");
  auto tab = Open(page, kMoreColumns);
  EXPECT_EQ(Widths(page), Defaults(page, kMoreColumns));
  // Guards against both sides of the comparison above being zero.
  EXPECT_GT(Widths(page)[0], 0);
}

TEST_F(OutTableTest, WithoutProfileServicesTheDefaultsServeAndNothingIsSaved) {
  // Withdrawn before the page is made, so neither loading nor saving finds a service.
  host.offered.erase(TARVEL_SERVICE_PROFILE_GET_INT);
  host.offered.erase(TARVEL_SERVICE_PROFILE_SET_INT);
  host.offered.erase(TARVEL_SERVICE_PROFILE_DEL_KEY);
  {
    CDlgOutTable page(u"Conc");
    auto tab = Open(page, kConcColumns);
    EXPECT_EQ(Widths(page), Defaults(page, kConcColumns));
  }
  EXPECT_TRUE(host.profile.empty());
  // The page has to notice that the services are missing without trying to call them.
  EXPECT_TRUE(host.CallsOf("CallService").empty());
}

TEST_F(OutTableTest, ThePageOutlivesItsWindow) {
  CDlgOutTable page(u"Conc");
  {
    auto tab = Open(page, kConcColumns);
    // Hides column 6 while the window exists; the reopened window below must still have it hidden.
    page.OnCommand(kIdColumnMenuFirst + 6);
  }
  EXPECT_FALSE(page.HasWindow());
  EXPECT_EQ(page.m_grid, nullptr);
  uitest::GasolineCase gasoline;
  page.ShowRows(ConcentrationTexts(gasoline.results));  // nothing to show it in; no harm
  EXPECT_TRUE(page.RowTexts().empty());

  // A new main window makes the page's window again: the page's own state holds.
  auto tab = Open(page, kConcColumns);
  // Open adds the eight columns a second time. They must be matched to the known ones by id and
  // not appended, which would give sixteen.
  EXPECT_EQ(page.m_columns.size(), 8u);
  EXPECT_EQ(page.m_grid->GetColumnWidth(6), 0);
  page.ShowRows(ConcentrationTexts(gasoline.results));
  EXPECT_EQ(page.RowTexts(), ConcentrationTexts(gasoline.results));
}

TEST_F(OutTableTest, EnterAndEscapeOnAPageCloseNothing) {
  CDlgOutTable page(u"Conc");
  auto tab = Open(page, kConcColumns);
  // The keys start from the grid and may travel up to the page, where a dialog would normally take
  // them as Cancel and OK.
  page.m_grid->setFocus();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    QTest::keyClick(page.m_grid, key);
    QApplication::processEvents();
    EXPECT_TRUE(page.Window()->isVisible()) << key;
  }
}

TEST_F(OutTableTest, ThePagesShowExactlyTheEnginesTexts) {
  uitest::GasolineCase gasoline;
  CDlgOutTable conc(u"Conc"), octane(u"Octane"), more(u"MoreCalcs");
  auto tab1 = Open(conc, kConcColumns);
  auto tab2 = Open(octane, kOctaneColumns);
  auto tab3 = Open(more, kMoreColumns);
  gasoline.ShowOn(conc, octane, more);

  const TextTable concTexts = ConcentrationTexts(gasoline.results);
  EXPECT_EQ(conc.RowTexts(), concTexts);
  ASSERT_EQ(concTexts.size(), 64u);  // 60 components, one empty row, three totals
  // Rows 0 to 59 are the components, row 60 is empty and rows 61 to 63 are the totals, so this is
  // the last total.
  EXPECT_EQ(conc.m_grid->GetItemText(63, 1), QStringLiteral("Все компоненты, сумма:"));
  EXPECT_EQ(conc.m_grid->GetItemText(63, 3), QStringLiteral("100"));
  EXPECT_EQ(octane.RowTexts(), OctaneTexts(gasoline.results, gasoline.library.GroupNames()));
  EXPECT_EQ(octane.m_grid->GetItemText(2, 0), QStringLiteral("Ароматика"));
  EXPECT_EQ(octane.m_grid->GetItemText(6, 0), QStringLiteral("Сумма"));
  EXPECT_EQ(more.RowTexts(), MoreCalcsTexts(gasoline.results));
  EXPECT_EQ(more.m_grid->GetItemText(1, 0), QStringLiteral("Плотность смеси , кг/м3"));
  // Even the empty row and the totals have a colour entry, but its background is left unset.
  for (int r = 0; r < conc.m_grid->GetItemCount(); ++r) {
    ASSERT_NE(conc.m_grid->GetRowColors(r), nullptr);
    EXPECT_FALSE(conc.m_grid->GetRowColors(r)->background.isValid());
  }

  // The next recalculation replaces the rows; none of the old ones stay.
  gasoline.analyses.erase(1);
  // The removal leaves one analysis, and the texts change only once the results are worked out
  // again and shown. With nothing to compare it with, column 5, the difference between analyses,
  // holds a dash.
  gasoline.Recalculate();
  gasoline.ShowOn(conc, octane, more);
  EXPECT_EQ(conc.RowTexts(), ConcentrationTexts(gasoline.results));
  EXPECT_EQ(conc.m_grid->GetItemText(0, 5), QStringLiteral("-")) << "one analysis: no repeatability";
}
