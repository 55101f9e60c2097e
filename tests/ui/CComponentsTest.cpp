// The component editor: pending changes and their colours, and what OK and Cancel leave in
// the library and in the base file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "MainWindowTestSupport.h"
#include "components/CComponentLibrary.h"
#include "platform/Text.h"
#include "ui/CComponents.h"
#include "ui/CDlgMain.h"
#include "ui/CGridCtrlEditCell.h"
#include "ui/ModuleObjects.h"

using namespace mwtest;

namespace {

// Binary mode keeps the CR LF pairs as they are, so that two results can be compared byte for
// byte. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the lines in code page 1251 with CR LF ends. The whole text is encoded before the file is
// opened, so a line that cannot be encoded fails the test and leaves an existing file as it was.
// The ASSERT returns from this helper only; the caller goes on.
void WriteBase(const std::filesystem::path& file, const std::vector<std::u16string>& lines) {
  std::string bytes;
  for (const std::u16string& line : lines) {
    std::string encoded;
    ASSERT_TRUE(platform::ToCp1251(line, encoded));
    bytes += encoded + "\r\n";
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Twelve fields, without an id. The grid puts the id in front, so grid column k shows field k - 1
// of a line: density is the seventh field, index 6, and grid column 7.
const std::u16string kHeader =
    u"Компонент;Доп. имя;Cn;Группа;Индекс;Коэф. чувств.;Плотность;T кипения, °C;Молярная масса;"
    u"Октановое число (и.м.);Октановое число (MON);Давление";

// Edits a cell as a person does: the editor over the cell, the new text, Enter.
void Edit(CGridCtrl* grid, int row, int column, const QString& text) {
  // A cell that may not be edited gives no editor, as the id column does; the ASSERT then ends
  // this helper but not the calling test.
  CGridCtrlEditCell* cell = grid->EditSubItem(row, column);
  ASSERT_NE(cell, nullptr) << "no editor for " << row << ", " << column;
  cell->setText(text);
  QTest::keyClick(cell, Qt::Key_Return);
}

// A row without colours of its own gives an invalid QColor, which is how the tests recognise an
// unchanged row.
QColor Background(CGridCtrl* grid, int row) {
  const RowColors* colors = grid->GetRowColors(row);
  return colors ? colors->background : QColor();
}

// SetUp loads three records but opens no editor; each test calls Open itself, so it can alter the
// library first. `grid` is borrowed from the editor and null until then. Names and Ids read the
// library and not the grid, so they show what has been applied and not what is pending.
class ComponentEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBase(file, {kHeader, u"Пропан;Propane;3;Парафины;300;1.0268;0.5005;-42.1;44.097;112.5;97.1;1290",
                     u"Бензол;Benzene;6;Ароматика;654;0.8852;0.8765;80.1;78.114;102.7;105;24.4",
                     u"МТБЭ;MTBE;5;Оксигенаты;576;1.8;0.7405;55.2;88.15;117.5;101.5;61"});
    ASSERT_TRUE(library.LoadBase(file));
  }
  void Open() {
    editor = std::make_unique<CComponents>(library);
    ASSERT_TRUE(editor->Create(nullptr));
    editor->Window()->show();
    grid = editor->m_grid;
    ASSERT_NE(grid, nullptr);
  }
  void Select(int row) {
    // Clearing first leaves just this row selected, so that OnDeleteComponents works on it alone.
    grid->clearSelection();
    grid->topLevelItem(row)->setSelected(true);
  }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (const Component& c : library.m_components) names.push_back(c.name);
    return names;
  }
  std::vector<std::int32_t> Ids() const {
    std::vector<std::int32_t> ids;
    for (const Component& c : library.m_components) ids.push_back(c.id);
    return ids;
  }

  // Members are destroyed in reverse order: the editor goes before the library it was given, and
  // the folder last.
  TempDir dir;
  std::filesystem::path file = dir / "GASOLINE-GOST.csv";
  CComponentLibrary library;
  std::unique_ptr<CComponents> editor;
  CGridCtrl* grid = nullptr;
};

TEST_F(ComponentEditor, ShowsEveryRecordInThirteenColumns) {
  Open();
  ASSERT_EQ(grid->GetColumnCount(), CComponents::kColumnCount);
  EXPECT_EQ(grid->GetColumnTitle(0), QStringLiteral("ID"));
  EXPECT_EQ(grid->GetColumnTitle(3), QStringLiteral("Cn"));
  EXPECT_EQ(grid->GetColumnTitle(10), QStringLiteral("Октановое число (и.м.)"));
  EXPECT_EQ(grid->GetColumnWidth(1), 160);
  EXPECT_EQ(grid->GetColumnAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(grid->GetColumnAlignment(5) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  ASSERT_EQ(grid->GetItemCount(), 3);
  const char* row1[] = {"2", "Бензол", "Benzene", "6", "Ароматика", "654", "0.8852", "0.8765", "80.1", "78.114", "102.7", "105", "24.4"};
  for (int k = 0; k < CComponents::kColumnCount; ++k) EXPECT_EQ(grid->GetItemText(1, k).toStdString(), row1[k]) << k;
  // The three records loaded from the file have ids 1 to 3, so the next free one is 4.
  EXPECT_EQ(editor->m_nextId, 4);

  // Wider, never narrower, never taller.
  QWidget* wnd = editor->Window();
  EXPECT_EQ(wnd->minimumSize(), editor->m_minSize);
  EXPECT_EQ(wnd->maximumHeight(), editor->m_minSize.height());
  EXPECT_GT(wnd->maximumWidth(), editor->m_minSize.width() + 3000);
  // The extra 200 pixels of the window must all go to the grid; the layout may need its events
  // processed before the width is read.
  const int gridWidth = grid->width();
  wnd->resize(wnd->width() + 200, wnd->height());
  QApplication::processEvents();
  EXPECT_EQ(grid->width(), gridWidth + 200);
}

TEST_F(ComponentEditor, EditingTwiceKeepsOnePendingChangeWithBothValues) {
  Open();
  EXPECT_EQ(grid->EditSubItem(0, 0), nullptr);  // the id is not the user's to change
  Edit(grid, 0, 1, QStringLiteral("Пропан технический"));
  EXPECT_EQ(Background(grid, 0), CComponents::kModifiedColor);
  EXPECT_FALSE(Background(grid, 1).isValid());
  Edit(grid, 0, 7, QStringLiteral("0.51"));
  // Both edits touch the same record, so the second joins the first's entry. Two entries would
  // each hold a copy of the record, and applying one after the other could lose a value.
  ASSERT_EQ(editor->m_pending.size(), 1u);
  EXPECT_EQ(editor->m_pending[0].state, PendingChange::kModified);
  EXPECT_EQ(editor->m_pending[0].component.name, u"Пропан технический");
  EXPECT_EQ(editor->m_pending[0].component.density, 0.51);
  EXPECT_EQ(library.m_components[0].name, u"Пропан");  // nothing reaches the library before OK

  editor->ApplyPendingChanges();
  EXPECT_EQ(library.m_components[0].name, u"Пропан технический");
  EXPECT_EQ(library.m_components[0].density, 0.51);
  // A field that was not edited comes through unchanged, although the pending change carries a
  // whole component.
  EXPECT_EQ(library.m_components[0].boilingPoint, -42.1);
  // The lookup ignores case and already knows the new name, so applying changes must keep it in
  // step with the records.
  EXPECT_EQ(library.FindByName(u"пропан технический"), &library.m_components[0]);
}

TEST_F(ComponentEditor, CellTextsBecomeValuesAsTheBaseFileReadsThem) {
  Open();
  struct Case {
    int column;
    const char* text;
    std::function<bool(const Component&)> holds;
  };
  // The cases edit one record in turn, so the pending list stays at one entry and each check looks
  // at its own field only. A group is matched without regard to case, and an unknown one keeps its
  // text with group 0. Numbers are read from the front up to the first character that does not
  // fit: "1,5" gives 1 because the comma is no decimal point, " 7 атомов" gives 7, and "C7" gives
  // 0 as it starts with a letter.
  const Case cases[] = {
      {4, "оксигенаты", [](const Component& c) { return c.groupName == u"оксигенаты" && c.group == 6; }},
      {4, "Смолы", [](const Component& c) { return c.groupName == u"Смолы" && c.group == 0; }},
      {3, "C7", [](const Component& c) { return c.carbonNumber == 0; }},
      {3, " 7 атомов", [](const Component& c) { return c.carbonNumber == 7; }},
      {6, "1,5", [](const Component& c) { return c.responseFactor == 1.0; }},
      {12, "2.5e1", [](const Component& c) { return c.vapourPressure == 25.0; }},
      {9, "нет", [](const Component& c) { return c.molarMass == 0.0; }},
  };
  for (const Case& c : cases) {
    Edit(grid, 1, c.column, QString::fromUtf8(c.text));
    ASSERT_EQ(editor->m_pending.size(), 1u);
    EXPECT_TRUE(c.holds(editor->m_pending[0].component)) << c.column << " " << c.text;
  }
}

TEST_F(ComponentEditor, AnAddedComponentDeletedAgainLeavesNoTrace) {
  Open();
  editor->OnAddComponent();
  ASSERT_EQ(grid->GetItemCount(), 4);
  const char* added[] = {"4", "Новый компонент", "Задать ИМЯ!", "0.000", ""};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(grid->GetItemText(3, k).toStdString(), added[k]) << k;
  EXPECT_EQ(Background(grid, 3), CComponents::kAddedColor);
  // Adding uses up id 4 at once, while the library still holds three records.
  EXPECT_EQ(editor->m_nextId, 5);
  EXPECT_TRUE(editor->m_pending.back().component.extraName.empty());  // the hint is only a text

  Select(3);
  editor->OnDeleteComponents();
  EXPECT_EQ(grid->GetItemCount(), 3);
  // The addition and the deletion cancel out: the row goes at once, unlike that of a component
  // from the library, and applying leaves the records and their ids as they were.
  editor->ApplyPendingChanges();
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Пропан", u"Бензол", u"МТБЭ"}));
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(ComponentEditor, ADeletedComponentTurnsRedThenGoesAndTheRestAreRenumbered) {
  Open();
  Select(0);
  editor->OnDeleteComponents();
  // The row stays in the grid until the changes are applied, so the row numbers of the others do
  // not shift.
  ASSERT_EQ(grid->GetItemCount(), 3);
  EXPECT_EQ(Background(grid, 0), CComponents::kDeletedColor);
  EXPECT_TRUE(grid->GetSelectedRows().empty());

  // Editing a deleted row changes its text only.
  Edit(grid, 0, 1, QStringLiteral("Пропан-2"));
  EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("Пропан-2"));
  EXPECT_EQ(Background(grid, 0), CComponents::kDeletedColor);

  editor->ApplyPendingChanges();
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Бензол", u"МТБЭ"}));
  // The remaining records had ids 2 and 3; applying numbers them from 1 again in their existing
  // order.
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(library.FindByName(u"Пропан"), nullptr);
}

TEST_F(ComponentEditor, AddedComponentsTakeTheIdsAfterTheLargestAndEndNumbered) {
  // Must come before Open. The ids are then 1, 120 and 3, so the next is 121: it follows the
  // largest id, not the number of records or the last one.
  library.m_components[1].id = 120;  // ids as an earlier editing left them
  Open();
  editor->OnAddComponent();
  editor->OnAddComponent();
  EXPECT_EQ(grid->GetItemText(3, 0), QStringLiteral("121"));
  EXPECT_EQ(grid->GetItemText(4, 0), QStringLiteral("122"));
  Edit(grid, 4, 1, QStringLiteral("Этанол"));
  // An edited addition stays an addition: it keeps its colour and does not turn into a modified
  // record.
  EXPECT_EQ(Background(grid, 4), CComponents::kAddedColor);
  Edit(grid, 4, 4, QStringLiteral("Оксигенаты"));

  Select(1);
  editor->OnDeleteComponents();
  editor->ApplyPendingChanges();
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Пропан", u"МТБЭ", u"Новый компонент", u"Этанол"}));
  // With 120 deleted the ids left are 1, 3, 121 and 122; they become 1 to 4 in the same order.
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(library.m_components[3].group, 6);
}

// Through the main window: OK applies, recalculates and writes; Cancel still writes.
class ComponentEditorInMainWindow : public MainWindowTest {};

TEST_F(ComponentEditorInMainWindow, OkAppliesRecalculatesAndWritesTheBase) {
  // The session's library outlives a single test, so an empty one is put in first and what the
  // test sees is what the window loads.
  TheModuleObjects().session.Library() = CComponentLibrary();
  OpenMainWindow();
  Add({1, 2});
  ASSERT_NE(TheModuleObjects().session.Library().FindByName(u"Бензол"), nullptr);
  // A marker that a recalculation replaces; the check after the dialog only asks that it is gone,
  // whatever the new text is.
  TheModuleObjects().session.Messages().m_text = u"not recalculated";
  // The answer is set up before the click that opens the dialog, because that click does not
  // return until the dialog has been answered.
  AnswerModal([](QDialog& d) {
    auto* grid = Control<CGridCtrl>(&d, CComponents::kIdGrid);
    ASSERT_NE(grid, nullptr);
    // The row is looked up by name because its place depends on the base that was loaded.
    int benzene = -1;
    for (int r = 0; r < grid->GetItemCount(); ++r)
      if (grid->GetItemText(r, 1) == QStringLiteral("Бензол")) benzene = r;
    ASSERT_GE(benzene, 0);
    grid->clearSelection();
    grid->topLevelItem(benzene)->setSelected(true);
    Click(&d, CComponents::kIdDelete);
    // Row 0 can still be used after the deletion, since a deleted row keeps its place until OK.
    Edit(grid, 0, 2, QStringLiteral("Propane (R-290)"));
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdComponents);
  EXPECT_EQ(modalTitles, (std::vector<QString>{QStringLiteral("Компоненты")}));

  CComponentLibrary& library = TheModuleObjects().session.Library();
  EXPECT_EQ(library.m_components.size(), 181u);
  EXPECT_EQ(library.FindByName(u"Бензол"), nullptr);
  // One record was deleted, so the last id equals the new size only if the rest were renumbered.
  EXPECT_EQ(library.m_components.back().id, 181);
  EXPECT_NE(TheModuleObjects().session.Messages().m_text, u"not recalculated");

  // A separate library reads the file back, so these checks see what reached the disk and not what
  // the session holds in memory.
  CComponentLibrary reread;
  ASSERT_TRUE(reread.LoadBase(BaseFile("GASOLINE-GOST.csv")));
  EXPECT_EQ(reread.m_components.size(), 181u);
  EXPECT_EQ(reread.m_components[0].extraName, u"Propane (R-290)");
  EXPECT_TRUE(std::filesystem::exists(BaseFile("GASOLINE-ASTM.csv")));
  EXPECT_TRUE(messageTexts.empty());
}

// Cancel changes no record, so the laboratory's file keeps its bytes (digits beyond the sixth
// and all) and its date.
TEST_F(ComponentEditorInMainWindow, CancelKeepsTheLibraryAndLeavesTheFileUntouched) {
  TheModuleObjects().session.Library() = CComponentLibrary();
  const std::filesystem::path gost = BaseFile("GASOLINE-GOST.csv");
  // The numbers are written in a form the editor would not produce, 300.0 and 1.02680, so a
  // rewrite would change the bytes even with no edit made.
  WriteBase(gost, {kHeader, u"Пропан;Propane;3;Парафины;300.0;1.02680;0.500512345;-42.1;44.097;112.5;97.1;1290"});
  // A date a day back makes a rewrite visible even if it produced the same bytes.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(gost, old);
  const std::string before = ReadFile(gost);
  OpenMainWindow();
  AnswerModal([](QDialog& d) {
    auto* grid = Control<CGridCtrl>(&d, CComponents::kIdGrid);
    ASSERT_NE(grid, nullptr);
    Edit(grid, 0, 1, QStringLiteral("Не то"));
    Click(&d, platform::kIdCancel);
  });
  Click(Window(), CDlgMain::kIdComponents);
  EXPECT_EQ(TheModuleObjects().session.Library().m_components.at(0).name, u"Пропан");
  EXPECT_EQ(ReadFile(gost), before);
  EXPECT_EQ(std::filesystem::last_write_time(gost), old);

  // OK with an edit writes it, and the reals keep their digits.
  AnswerModal([](QDialog& d) {
    Edit(Control<CGridCtrl>(&d, CComponents::kIdGrid), 0, 2, QStringLiteral("Propane (R-290)"));
    Click(&d, platform::kIdOk);
  });
  Click(Window(), CDlgMain::kIdComponents);
  std::string expected;
  // After OK the line is written from the values: 300.0 becomes 300 and 1.02680 becomes 1.0268,
  // while 0.500512345 keeps its nine digits. The name is still "Пропан", so the edit given up with
  // Cancel did not carry over into the second dialog.
  ASSERT_TRUE(platform::ToCp1251(
      kHeader + u"\r\nПропан;Propane (R-290);3;Парафины;300;1.0268;0.500512345;-42.1;44.097;112.5;97.1;1290\r\n",
      expected));
  EXPECT_EQ(ReadFile(gost), expected);
}

}  // namespace
