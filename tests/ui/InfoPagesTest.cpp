// The information pages: the component information of a chosen analysis, the group table in
// the basis the radio buttons choose, and the system messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "UiTestSupport.h"
#include "calc/ResultTexts.h"
#include "ui/CDlgCompsInfo.h"
#include "ui/CDlgGroupInfo.h"
#include "ui/CDlgMSG.h"

namespace {

// Makes a parent widget, creates the page inside it, places it (2 pixels free left, 4 right and
// below) and shows it. The caller must keep the returned pointer, since dropping it destroys the
// parent. The tests declare the page first, so the parent goes before the page object does. Create
// is checked with EXPECT because gtest's ASSERT macros can't be used in a function that returns a
// value.
std::unique_ptr<QWidget> Open(platform::TemplateDialog& page) {
  auto tab = std::make_unique<QWidget>();
  tab->resize(1000, 420);
  EXPECT_TRUE(page.Create(tab.get()));
  page.Window()->setGeometry(2, 22, 994, 394);
  uitest::ShowActive(*tab);
  return tab;
}

// Copies the grid's visible text into the same table type the calculation functions return, so a
// whole page is compared with one EXPECT_EQ. A grid without rows gives an empty table.
TextTable Shown(const CGridCtrl& grid) {
  TextTable rows;
  for (int r = 0; r < grid.GetItemCount(); ++r) {
    TextRow row;
    for (int c = 0; c < grid.GetColumnCount(); ++c) row.push_back(grid.GetItemText(r, c).toStdU16String());
    rows.push_back(row);
  }
  return rows;
}

QStringList Titles(const CGridCtrl& grid) {
  QStringList titles;
  for (int c = 0; c < grid.GetColumnCount(); ++c) titles << grid.GetColumnTitle(c);
  return titles;
}

// Background of a row whose peak wasn't identified; the tests compare it exactly.
const QColor kRed(250, 107, 107);

}  // namespace

TEST(CompsInfoPage, PickingAnAnalysisShowsItsPeaks) {
  // Twelve analyses, so that the selector holds two-digit numbers as well.
  uitest::GasolineCase gasoline(12);
  CDlgCompsInfo page(gasoline.results);
  auto tab = Open(page);
  EXPECT_EQ(Titles(*page.m_grid), (QStringList{"№", "Компонент", "Группа", "Cn", "Время выхода пика (мин)",
                                               "Площадь пика", "Масс%", "Идентификация", "Индекс",
                                               "Откл. от базы", "Опорный пик"}));
  page.FillSelector(12);
  QComboBox& selector = *page.m_cbAnalysis;
  ASSERT_EQ(selector.count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(selector.itemText(i), QString::number(i + 1));
  EXPECT_EQ(page.GetDlgItemText(1014), QStringLiteral("АИ-95 партия 17")) << "analysis 1 is shown at once";

  // The person types 10 into the selector's field and presses Enter.
  QLineEdit* field = selector.lineEdit();
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->selectAll();
  // "10" begins with "1", which is an entry too. Ending on analysis 10 shows that the whole typed
  // text counts, not its first character.
  uitest::Type(field, QStringLiteral("10"));
  QTest::keyClick(field, Qt::Key_Return);
  // Entry i carries the number i + 1, so the text "10" stands at index 9.
  EXPECT_EQ(selector.currentIndex(), 9);
  EXPECT_EQ(selector.count(), 12) << "typing picks an entry, it never adds one";
  EXPECT_EQ(page.GetDlgItemText(1014), QStringLiteral("АИ-92 проба 10"));

  // Takes the analysis number as shown, 10, and not the selector's index 9. The result is
  // optional, hence the ASSERT before it is dereferenced.
  std::optional<ComponentInfoTexts> expected = ComponentInfoFor(gasoline.results, 10);
  ASSERT_TRUE(expected);
  EXPECT_EQ(Shown(*page.m_grid), expected->rows);
  int red = 0;
  for (std::size_t r = 0; r < expected->rows.size(); ++r) {
    const RowColors* colors = page.m_grid->GetRowColors(static_cast<int>(r));
    ASSERT_NE(colors, nullptr);
    // An invalid colour means the row has no background of its own. It is turned into a plain
    // QColor() so that both sides compare equal for such rows.
    EXPECT_EQ(colors->background.isValid() ? colors->background : QColor(), expected->unidentified[r] ? kRed : QColor()) << r;
    red += expected->unidentified[r] ? 1 : 0;
  }
  EXPECT_EQ(red, 3) << "the nameless peak and the two unknown names";
  const int last = page.m_grid->GetItemCount() - 1;
  EXPECT_EQ(page.m_grid->GetItemText(last, 1), QStringLiteral("Все компоненты, сумма:"));
  // Four rows follow the peaks: the empty one and three sums. With n peaks the last row is n + 3,
  // so last - 3 is row n, the first after the peaks.
  EXPECT_EQ(page.m_grid->GetItemText(last - 3, 1), QString()) << "one empty row before the sums";

  page.ClearView();
  EXPECT_EQ(selector.count(), 0);
  EXPECT_EQ(page.m_grid->GetItemCount(), 0);
  EXPECT_EQ(page.GetDlgItemText(1014), QString());
  // Zero analyses on a page already cleared must leave the grid empty.
  page.FillSelector(0);
  EXPECT_EQ(page.m_grid->GetItemCount(), 0);
}

TEST(CompsInfoPage, NothingIdentifiedShowsEveryPeakOnRed) {
  uitest::GasolineCase gasoline(1);
  gasoline.library = CComponentLibrary{};
  // The results were computed with the former library. They must be computed again after it is
  // emptied, or the peaks would keep their names and groups.
  gasoline.Recalculate();
  CDlgCompsInfo page(gasoline.results);
  auto tab = Open(page);
  page.FillSelector(1);
  const int rows = page.m_grid->GetItemCount();
  // One row for each peak plus the four closing rows. The loop below stops at rows - 4 to leave
  // those out, as they are no peaks.
  ASSERT_EQ(rows, static_cast<int>(gasoline.analyses[0].peaks.size()) + 4);
  for (int r = 0; r < rows - 4; ++r) {
    EXPECT_EQ(page.m_grid->GetRowColors(r)->background, kRed) << r;
    EXPECT_EQ(page.m_grid->GetItemText(r, 2), QString()) << r;
  }
  EXPECT_EQ(page.m_grid->GetItemText(rows - 2, 1), QStringLiteral("Неизвестные компоненты, сумма:"));
  // Column 6 is the mass percentage; with no peak identified, the unknown ones make up the full
  // 100.
  EXPECT_EQ(page.m_grid->GetItemText(rows - 2, 6), QStringLiteral("100"));
}

TEST(GroupInfoPage, TheRadiosChooseTheBasis) {
  uitest::GasolineCase gasoline;
  GroupComposition groups;
  CDlgGroupInfo page(gasoline.library, groups);
  auto tab = Open(page);
  EXPECT_EQ(Titles(*page.m_grid), (QStringList{"Cn\\ Группы", "Парафины", "Изопарафины", "Ароматика", "Нафтены",
                                               "Олефины", "Оксигенаты", "Сумма"}));
  EXPECT_EQ(page.m_grid->GetColumnAlignment(0), Qt::AlignHCenter);
  // Button 1028 stands for basis 0, which is why the first table below is compared with basis 0.
  EXPECT_TRUE(page.Item<QRadioButton>(1028)->isChecked());

  groups.ComputeGroups(gasoline.results);
  // The composition is filled after the page was made, and the page is told only to redraw. It
  // must therefore see the caller's object as it is now, not as it was at construction.
  page.DrawTable();
  const auto names = gasoline.library.GroupNames();
  EXPECT_EQ(Shown(*page.m_grid), GroupTableFor(page.m_groups, names, 0).rows);
  // Two empty tables would also be equal, so the comparisons mean something only once there are
  // rows.
  ASSERT_GT(page.m_grid->GetItemCount(), 5);

  struct Click {
    int id;
    int basis;
  };
  // Button 1028 is checked at the start, so it comes last: by then another one is checked and the
  // click is a real change. No DrawTable follows, as the click itself has to redraw the grid.
  for (Click c : {Click{1029, 1}, Click{1030, 2}, Click{1028, 0}}) {
    QTest::mouseClick(page.Item<QRadioButton>(c.id), Qt::LeftButton);
    EXPECT_EQ(page.m_nBasis, c.basis);
    EXPECT_EQ(Shown(*page.m_grid), GroupTableFor(page.m_groups, names, c.basis).rows) << c.basis;
  }
}

TEST(GroupInfoPage, ABasisChosenWhileNothingIsIdentifiedIsUsedLater) {
  uitest::GasolineCase gasoline;
  GroupComposition groups;
  CDlgGroupInfo page(gasoline.library, groups);
  auto tab = Open(page);
  page.DrawTable();  // no composition yet
  // With no composition the click can't show anything, but the choice must be kept: the later
  // DrawTable uses basis 1 without another click.
  QTest::mouseClick(page.Item<QRadioButton>(1029), Qt::LeftButton);
  EXPECT_EQ(page.m_nBasis, 1);
  EXPECT_EQ(page.m_grid->GetItemCount(), 0);

  groups.ComputeGroups(gasoline.results);
  page.DrawTable();
  EXPECT_EQ(Shown(*page.m_grid), GroupTableFor(page.m_groups, gasoline.library.GroupNames(), 1).rows);
}

// A page made while the base could not be read has no group columns; once a base is read,
// the next redraw puts every figure under the title of its own group.
TEST(GroupInfoPage, ColumnsFollowTheGroupNamesOfTheBaseReadLater) {
  uitest::GasolineCase gasoline;
  // The page is given this object while it is empty. Assigning the library to it later changes
  // what the page reads, without making a new page.
  CComponentLibrary unread;
  GroupComposition groups;
  CDlgGroupInfo page(unread, groups);
  auto tab = Open(page);
  EXPECT_EQ(Titles(*page.m_grid), (QStringList{"Cn\\ Группы", "Сумма"}));

  unread = gasoline.library;
  groups.ComputeGroups(gasoline.results);
  page.DrawTable();
  const QStringList titles{"Cn\\ Группы", "Парафины", "Изопарафины", "Ароматика", "Нафтены",
                           "Олефины", "Оксигенаты", "Сумма"};
  EXPECT_EQ(Titles(*page.m_grid), titles);
  const GroupTableTexts table = GroupTableFor(groups, gasoline.library.GroupNames(), 0);
  // Equal lengths are needed before the loop, which indexes the header by the position in titles.
  ASSERT_EQ(table.header.size(), static_cast<std::size_t>(titles.size()));
  for (int c = 0; c < titles.size(); ++c) EXPECT_EQ(titles[c].toStdU16String(), table.header[static_cast<std::size_t>(c)]);
  EXPECT_EQ(Shown(*page.m_grid), table.rows);
  // Checked again because the grid has gone from two columns to eight, and the first must still be
  // centred.
  EXPECT_EQ(page.m_grid->GetColumnAlignment(0), Qt::AlignHCenter);

  // The same names again leave the columns as the user sized them.
  page.m_grid->SetColumnWidth(3, 177);
  page.DrawTable();
  EXPECT_EQ(page.m_grid->GetColumnWidth(3), 177);
}

TEST(MessagesPage, ShowsTheMessageText) {
  MessageLists lists;
  CDlgMSG page(lists);
  auto tab = Open(page);
  auto* edit = page.Item<QPlainTextEdit>(1014);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  // The widget's own text breaks lines with \n alone, whereas GetDlgItemText gives \r\n, as the
  // English test below expects.
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("\n \tПредупреждений и ошибок нет."));

  uitest::GasolineCase gasoline(1);
  page.m_messages = gasoline.messages;
  // Must follow the assignment: it makes the text from the messages and puts it into the field.
  page.BuildText();
  EXPECT_EQ(page.GetDlgItemText(1014).toStdU16String(), page.m_messages.m_text);
  EXPECT_TRUE(edit->toPlainText().startsWith(QStringLiteral("1. Предупреждение!")));
  // Escape closes a QDialog by default. A page within a tab has to stay visible when the key is
  // pressed in its text field.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_TRUE(page.Window()->isVisible());
}

TEST(InformationPages, TheEnglishSatelliteShowsEnglishPages) {
  // Declared first, so the English resources are in place before any page is created and are
  // released after all the pages are gone.
  uitest::EnglishResources english;
  uitest::GasolineCase gasoline;
  CDlgCompsInfo info(gasoline.results);
  auto tab = Open(info);
  EXPECT_EQ(Titles(*info.m_grid), (QStringList{"No.", "Component", "Group", "Cn", "Retention time (min)", "Peak area",
                                               "Mass%", "Identified", "Index", "Off the base", "Reference"}));
  CDlgGroupInfo groups(gasoline.library, gasoline.groups);
  auto tab2 = Open(groups);
  EXPECT_EQ(groups.GetDlgItemText(1029), QStringLiteral("Vol%"));
  MessageLists lists;
  CDlgMSG messages(lists);
  auto tab3 = Open(messages);
  EXPECT_EQ(messages.GetDlgItemText(1014), QStringLiteral("\r\n \tNo warnings or errors."));
}
