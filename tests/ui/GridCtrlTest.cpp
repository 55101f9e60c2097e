// The grid control as a person uses it: double clicks, typing, Enter and Escape, scrolling
// during an edit, dragging column dividers, header clicks and context menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <map>
#include <memory>

#include "UiTestSupport.h"
#include "platform/ui/DialogUnits.h"
#include "ui/CGridCtrl.h"
#include "ui/CGridCtrlEditCell.h"

namespace {

// It stands in for the grid's parent: it records each notification in order of arrival and answers
// by code. With no answer set it returns 0, which refuses an edit (GN_BEGINEDIT), refuses the new
// text (GN_CELLCHANGED) and leaves a header click without a sort (GN_SORT), but allows a column
// resize (GN_BEGINTRACK), where 1 is the refusal.
struct Receiver : GridNotifyReceiver {
  std::intptr_t OnGridNotify(const GridNotify& n) override {
    got.push_back(n);
    auto it = answers.find(n.code);
    return it == answers.end() ? 0 : it->second;
  }
  // The matches are copied out, so a result stays valid when `got` is cleared or grows afterwards.
  std::vector<GridNotify> Of(int code) const {
    std::vector<GridNotify> out;
    for (const GridNotify& n : got)
      if (n.code == code) out.push_back(n);
    return out;
  }
  std::vector<GridNotify> got;
  std::map<int, std::intptr_t> answers;
};

// The grid sits in a real, shown dialog, and the tests send it mouse and key events at positions
// worked out from its current layout. What they check is both what the grid then shows and what it
// told `receiver`. The dialog matters too: it has a default button, and it could close on Enter or
// Escape if the editor let those keys through.
class GridCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QDialog>();
    window->resize(520, 300);
    auto* layout = new QVBoxLayout(window.get());
    // The dialog owns the grid and the button as their Qt parent, so the raw pointers are valid as
    // long as `window` is and must not be deleted.
    grid = new CGridCtrl(window.get());
    layout->addWidget(grid);
    defaultButton = new QPushButton(QStringLiteral("OK"), window.get());
    defaultButton->setDefault(true);
    layout->addWidget(defaultButton);
    // The number is sent back in the `id` of each notification, beside the pointer to the grid.
    grid->SetNotifyReceiver(&receiver, 1019);
    grid->SetExtendedStyle(kGridLines | kGridFullRowSelect);
    grid->InsertColumn(0, QStringLiteral("№"), Qt::AlignLeft, 60);
    grid->InsertColumn(1, QStringLiteral("Компонент"), Qt::AlignLeft, 200);
    grid->InsertColumn(2, QStringLiteral("Масс%"), Qt::AlignRight, 90);
    // Forty rows are more than the dialog can show, which the scrolling test needs. Row r holds r
    // + 1, "Компонент r + 1" and r * 1.5, so row 7 reads "Компонент 8" and the last row ends with
    // 58.5.
    for (int r = 0; r < 40; ++r) {
      grid->InsertRow(r, QString::number(r + 1));
      grid->SetItemText(r, 1, QStringLiteral("Компонент %1").arg(r + 1));
      grid->SetItemText(r, 2, QString::number(r * 1.5));
    }
    // The window must be shown and active before any test asks for cell positions or the keyboard
    // focus.
    uitest::ShowActive(*window);
  }

  // The result is in viewport coordinates. The height comes from the row and the x from the
  // header, because the item's rectangle spans the whole row: with widths of 60 and 200, the
  // middle of column 1 is at 60 + 100 = 160. The row has to be scrolled into view.
  QPoint CellCentre(int row, int column) const {
    QRect r = grid->visualItemRect(grid->topLevelItem(row));
    return QPoint(grid->header()->sectionViewportPosition(column) + grid->GetColumnWidth(column) / 2, r.center().y());
  }
  // The x of the divider at the right edge of `column`, in header coordinates.
  int DividerX(int column) const {
    // The last pixel that still belongs to the column: 60 + 200 - 1 = 259 for column 1.
    return grid->header()->sectionViewportPosition(column) + grid->GetColumnWidth(column) - 1;
  }
  // Opens the editor as a user would, after giving both permissions it needs. They stay in force
  // for the rest of the test. The result is null if no editor opened, so callers check it before
  // typing.
  CGridCtrlEditCell* OpenEditor(int row, int column) {
    grid->m_bEditable = true;
    receiver.answers[GN_BEGINEDIT] = 1;
    // The first double click only focuses a row that does not have the focus yet.
    if (grid->GetFocusedRow() != row) uitest::UserDoubleClick(grid->viewport(), CellCentre(row, column));
    uitest::UserDoubleClick(grid->viewport(), CellCentre(row, column));
    return grid->Editor();
  }

  std::unique_ptr<QDialog> window;
  CGridCtrl* grid = nullptr;
  QPushButton* defaultButton = nullptr;
  Receiver receiver;
};

}  // namespace

TEST_F(GridCtrlTest, RowsColumnsAndTheirData) {
  EXPECT_EQ(grid->GetItemCount(), 40);
  // Rows 0 to 39 exist, so 1000 is brought down to 40, the index returned. A negative index is not
  // corrected in this way: it gives -1 and adds nothing.
  EXPECT_EQ(grid->InsertRow(1000, QStringLiteral("end")), 40) << "an index beyond the end appends";
  EXPECT_EQ(grid->InsertRow(-1, QStringLiteral("x")), -1);
  ASSERT_NE(grid->GetRowColors(40), nullptr);
  // A new row has a colour record from the start, but both colours are invalid, which means that
  // the row is drawn in the default ones.
  EXPECT_FALSE(grid->GetRowColors(40)->text.isValid());
  EXPECT_FALSE(grid->GetRowColors(40)->background.isValid());
  EXPECT_EQ(grid->GetRowColors(40)->reserved, 0);
  EXPECT_TRUE(grid->SetItemData(3, 7654));
  EXPECT_EQ(grid->GetItemData(3), 7654);
  EXPECT_EQ(grid->GetColumnTitle(1), QStringLiteral("Компонент"));
  EXPECT_EQ(grid->GetColumnTitle(3), QString());
  EXPECT_EQ(grid->GetColumnAlignment(2), Qt::AlignRight);
  EXPECT_EQ(grid->InsertColumn(1, QStringLiteral("Группа"), Qt::AlignHCenter, 80), 1);
  EXPECT_EQ(grid->GetColumnTitle(2), QStringLiteral("Компонент")) << "later columns move right";
  // The texts move together with their column: what was in column 1 of row 5 is now found in
  // column 2.
  EXPECT_EQ(grid->GetItemText(5, 2), QStringLiteral("Компонент 6"));
  grid->DeleteAllRows();
  EXPECT_EQ(grid->GetItemCount(), 0);
  EXPECT_EQ(grid->GetRowColors(0), nullptr);
  CGridCtrl empty;
  EXPECT_EQ(empty.InsertRow(0, QStringLiteral("x")), -1) << "no column, no row";
}

TEST_F(GridCtrlTest, FirstDoubleClickSelectsTheSecondOpensTheEditor) {
  grid->m_bEditable = true;
  receiver.answers[GN_BEGINEDIT] = 1;
  uitest::UserDoubleClick(grid->viewport(), CellCentre(4, 1));
  EXPECT_EQ(grid->GetFocusedRow(), 4);
  EXPECT_EQ(grid->GetSelectedRows(), std::vector<int>{4});
  EXPECT_EQ(grid->Editor(), nullptr);
  // The parent is not even asked at the first double click, so it cannot mistake a selection for
  // an edit.
  EXPECT_TRUE(receiver.Of(GN_BEGINEDIT).empty());

  uitest::UserDoubleClick(grid->viewport(), CellCentre(4, 1));
  CGridCtrlEditCell* editor = grid->Editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(receiver.Of(GN_BEGINEDIT).size(), 1u);
  EXPECT_EQ(receiver.Of(GN_BEGINEDIT)[0].a, 4);
  EXPECT_EQ(receiver.Of(GN_BEGINEDIT)[0].b, 1);
  EXPECT_EQ(editor->objectName(), QStringLiteral("9801"));
  EXPECT_EQ(editor->text(), QStringLiteral("Компонент 5"));
  // The whole text starts out selected, so that typing replaces it.
  EXPECT_EQ(editor->selectedText(), QStringLiteral("Компонент 5"));
  EXPECT_TRUE(editor->hasFocus());
  QRect cell = grid->visualItemRect(grid->topLevelItem(4));
  EXPECT_EQ(editor->geometry().left(), grid->header()->sectionViewportPosition(1));
  EXPECT_EQ(editor->geometry().width(), grid->GetColumnWidth(1));
  // The editor is two pixels taller than the cell at the top and at the bottom, hence the 4 added
  // to the height; left edge and width are those of the column.
  EXPECT_EQ(editor->geometry().top(), cell.top() - 2);
  EXPECT_EQ(editor->geometry().height(), cell.height() + 4);
}

TEST_F(GridCtrlTest, NoEditorWithoutPermission) {
  struct Case {
    bool editable;
    std::intptr_t beginEditAnswer;
  };
  for (Case c : {Case{false, 1}, Case{true, 0}}) {
    // Takes the focus off the row again. Otherwise the second case would start on a focused row,
    // both double clicks would ask for an edit, and the count would be 2 and not 1.
    grid->setCurrentItem(nullptr);
    grid->m_bEditable = c.editable;
    receiver.answers[GN_BEGINEDIT] = c.beginEditAnswer;
    uitest::UserDoubleClick(grid->viewport(), CellCentre(2, 2));
    uitest::UserDoubleClick(grid->viewport(), CellCentre(2, 2));
    EXPECT_EQ(grid->Editor(), nullptr) << c.editable;
    // With the grid's own flag off the parent is never asked; with it on the parent is asked once
    // and its 0 is what stops the edit.
    EXPECT_EQ(receiver.Of(GN_BEGINEDIT).size(), c.editable ? 1u : 0u);
    receiver.got.clear();
  }
}

TEST_F(GridCtrlTest, EnterKeepsEscapeCancelsAndAnEqualTextChangesNothing) {
  struct Case {
    const char* what;
    QString typed;  // replaces the selected text; empty keeps it
    Qt::Key key;
    std::intptr_t cellChangedAnswer;
    QString shown;
    std::size_t cellChanged;
  };
  // A refused text is reported once and the old one is shown again. Escape and an equal text are
  // not reported at all. The comparison heeds case, so "компонент 8" counts as a change.
  const Case cases[] = {
      {"Enter, kept", QStringLiteral("Толуол"), Qt::Key_Return, 1, QStringLiteral("Толуол"), 1},
      {"Enter, refused", QStringLiteral("Толуол"), Qt::Key_Enter, 0, QStringLiteral("Компонент 8"), 1},
      {"Escape", QStringLiteral("Толуол"), Qt::Key_Escape, 1, QStringLiteral("Компонент 8"), 0},
      {"same text", QStringLiteral("Компонент 8"), Qt::Key_Return, 1, QStringLiteral("Компонент 8"), 0},
      {"case differs", QStringLiteral("компонент 8"), Qt::Key_Return, 1, QStringLiteral("компонент 8"), 1},
  };
  for (const Case& c : cases) {
    // An earlier case may have left its own text in the cell, and the expected results start from
    // "Компонент 8".
    grid->SetItemText(7, 1, QStringLiteral("Компонент 8"));
    receiver.got.clear();
    receiver.answers[GN_CELLCHANGED] = c.cellChangedAnswer;
    grid->setCurrentItem(nullptr);
    CGridCtrlEditCell* editor = OpenEditor(7, 1);
    ASSERT_NE(editor, nullptr) << c.what;
    uitest::Type(editor, c.typed);
    QTest::keyClick(editor, c.key);
    QApplication::processEvents();
    EXPECT_EQ(grid->Editor(), nullptr) << c.what;
    EXPECT_EQ(grid->GetItemText(7, 1), c.shown) << c.what;
    auto changed = receiver.Of(GN_CELLCHANGED);
    // The count matters as much as the text: an edit also ends when the focus leaves the editor,
    // as it does when Enter closes it, and that must not report the same change a second time.
    ASSERT_EQ(changed.size(), c.cellChanged) << c.what;
    if (!changed.empty()) {
      EXPECT_EQ(changed[0].a, 7);
      EXPECT_EQ(changed[0].b, 1);
    }
    EXPECT_TRUE(window->isVisible()) << c.what << ": Enter or Escape reached the dialog";
    EXPECT_EQ(window->result(), 0) << c.what;
  }
}

TEST_F(GridCtrlTest, EnterInTheEditorDoesNotPressTheDialogsDefaultButton) {
  int clicks = 0;
  // A dialog presses its default button for an Enter that its child did not take, so a click
  // counted here would mean that the key got past the editor.
  QObject::connect(defaultButton, &QPushButton::clicked, [&] { ++clicks; });
  receiver.answers[GN_CELLCHANGED] = 1;
  CGridCtrlEditCell* editor = OpenEditor(1, 2);
  ASSERT_NE(editor, nullptr);
  uitest::Type(editor, QStringLiteral("3.25"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("3.25"));
  EXPECT_TRUE(grid->hasFocus()) << "the focus goes back to the grid";
}

TEST_F(GridCtrlTest, ClickingElsewhereEndsTheEditLikeEnter) {
  receiver.answers[GN_CELLCHANGED] = 1;
  CGridCtrlEditCell* editor = OpenEditor(0, 1);
  ASSERT_NE(editor, nullptr);
  uitest::Type(editor, QStringLiteral("Бензол"));
  // Pressing the button takes the focus from the editor, which ends the edit. Nothing is connected
  // to the button, so the dialog stays open.
  QTest::mouseClick(defaultButton, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(grid->Editor(), nullptr);
  EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("Бензол"));
  EXPECT_EQ(receiver.Of(GN_CELLCHANGED).size(), 1u);
}

TEST_F(GridCtrlTest, ScrollingDuringAnEditEndsItAndKeepsTheText) {
  enum How { Wheel, ScrollBar };
  for (How how : {Wheel, ScrollBar}) {
    // Back to the top, so that row 2 is in view for the double clicks and a scroll position above
    // 0 can only come from this round.
    grid->scrollToTop();
    grid->setCurrentItem(nullptr);
    receiver.got.clear();
    receiver.answers[GN_CELLCHANGED] = 1;
    CGridCtrlEditCell* editor = OpenEditor(2, 1);
    ASSERT_NE(editor, nullptr);
    uitest::Type(editor, how == Wheel ? QStringLiteral("колесо") : QStringLiteral("полоса"));
    if (how == Wheel) {
      QPoint at = CellCentre(5, 0);
      // A delta of -120 is one notch of the wheel towards the user, which scrolls down. The
      // pointer is over another row than the one being edited.
      QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(grid->viewport(), &wheel);
    } else {
      // Moving the bar by an action leaves the focus where it is, so here the edit has to end
      // because of the scrolling itself.
      grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    QApplication::processEvents();
    EXPECT_GT(grid->verticalScrollBar()->value(), 0) << how;
    EXPECT_EQ(grid->Editor(), nullptr) << how;
    // The text must land in the row that was edited, although that row has moved on the screen.
    EXPECT_EQ(grid->GetItemText(2, 1), how == Wheel ? QStringLiteral("колесо") : QStringLiteral("полоса"));
    EXPECT_EQ(receiver.Of(GN_CELLCHANGED).size(), 1u) << how;
  }
}

TEST_F(GridCtrlTest, DeletingTheRowsCancelsAnOpenEdit) {
  receiver.answers[GN_CELLCHANGED] = 1;
  CGridCtrlEditCell* editor = OpenEditor(3, 1);
  ASSERT_NE(editor, nullptr);
  uitest::Type(editor, QStringLiteral("stale"));
  grid->DeleteAllRows();
  // Four new rows make row 3 exist again: if the cancelled edit were still stored late, "stale"
  // would appear in it.
  grid->InsertRow(0, QStringLiteral("1"));
  grid->InsertRow(1, QStringLiteral("2"));
  grid->InsertRow(2, QStringLiteral("3"));
  grid->InsertRow(3, QStringLiteral("4"));
  QApplication::processEvents();
  EXPECT_EQ(grid->Editor(), nullptr);
  EXPECT_EQ(grid->GetItemText(3, 1), QString());
  EXPECT_TRUE(receiver.Of(GN_CELLCHANGED).empty());
}

TEST_F(GridCtrlTest, DraggingADividerReportsTheNewWidth) {
  QWidget* header = grid->header()->viewport();
  int y = header->height() / 2;
  // The drag moves the divider of a 200 wide column by 45, so both the column and the closing
  // notification must say 245.
  uitest::UserDrag(header, QPoint(DividerX(1), y), QPoint(DividerX(1) + 45, y));
  EXPECT_EQ(grid->GetColumnWidth(1), 245);
  ASSERT_EQ(receiver.Of(GN_BEGINTRACK).size(), 1u);
  EXPECT_EQ(receiver.Of(GN_BEGINTRACK)[0].a, 1);
  ASSERT_EQ(receiver.Of(GN_ENDTRACK).size(), 1u);
  EXPECT_EQ(receiver.Of(GN_ENDTRACK)[0].a, 1);
  EXPECT_EQ(receiver.Of(GN_ENDTRACK)[0].b, 245);

  receiver.got.clear();
  // For this code an answer of 1 forbids. The drag then has no effect and no closing notification
  // follows.
  receiver.answers[GN_BEGINTRACK] = 1;
  uitest::UserDrag(header, QPoint(DividerX(0), y), QPoint(DividerX(0) + 30, y));
  EXPECT_EQ(grid->GetColumnWidth(0), 60) << "the parent forbade the resize";
  EXPECT_TRUE(receiver.Of(GN_ENDTRACK).empty());
}

TEST_F(GridCtrlTest, ACollapsedColumnCannotBeWidenedByDragging) {
  // With a width of 0 the right edge of column 1 falls on that of column 0, so a drag there could
  // take hold of either divider.
  grid->SetColumnWidth(1, 0);
  ASSERT_EQ(grid->GetColumnWidth(1), 0);
  QWidget* header = grid->header()->viewport();
  int y = header->height() / 2;
  // Its divider lies on the one of column 0; grab it from either side.
  for (int dx : {-1, 0, 1, 2}) {
    // The position is worked out anew in each round, because the drag before it may have widened
    // column 0.
    int x = DividerX(0) + dx;
    uitest::UserDrag(header, QPoint(x, y), QPoint(x + 60, y));
    EXPECT_EQ(grid->GetColumnWidth(1), 0) << dx;
  }
  // The width alone is not enough: no resize of the collapsed column may be announced either.
  // Notifications for column 0 are allowed.
  for (const GridNotify& n : receiver.Of(GN_BEGINTRACK)) EXPECT_NE(n.a, 1);
  for (const GridNotify& n : receiver.Of(GN_ENDTRACK)) EXPECT_NE(n.a, 1);
}

TEST_F(GridCtrlTest, HeaderClicksSortOnlyWhenTheParentAsks) {
  auto column0 = [&] {
    std::vector<QString> texts;
    for (int r = 0; r < grid->GetItemCount(); ++r) texts.push_back(grid->GetItemText(r, 0));
    return texts;
  };
  const std::vector<QString> before = column0();
  QWidget* header = grid->header()->viewport();
  // Twenty pixels into the section keeps the click away from the divider, where it would start a
  // resize.
  QPoint onColumn2(grid->header()->sectionViewportPosition(2) + 20, header->height() / 2);

  QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, onColumn2);
  ASSERT_EQ(receiver.Of(GN_SORT).size(), 1u);
  EXPECT_EQ(receiver.Of(GN_SORT)[0].a, 2);
  EXPECT_EQ(receiver.Of(GN_SORT)[0].b, 1);
  EXPECT_EQ(column0(), before) << "answer 0: no sort";
  EXPECT_FALSE(grid->header()->isSortIndicatorShown());

  receiver.answers[GN_SORT] = 2;  // as numbers
  QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, onColumn2);
  // `b` is 1 for ascending and 0 for descending. The first click counts for the direction even
  // though its answer of 0 prevented the sort.
  EXPECT_EQ(receiver.Of(GN_SORT).back().b, 0) << "a second click on the same column turns the direction";
  // Descending by number puts 39 * 1.5 = 58.5 first; compared as text, "9" would come before it.
  EXPECT_EQ(grid->GetItemText(0, 2), QStringLiteral("58.5"));
  EXPECT_EQ(grid->GetItemText(39, 2), QStringLiteral("0"));
  EXPECT_TRUE(grid->header()->isSortIndicatorShown());
  EXPECT_EQ(grid->header()->sortIndicatorSection(), 2);
  EXPECT_EQ(grid->header()->sortIndicatorOrder(), Qt::DescendingOrder);

  receiver.answers[GN_SORT] = 1;  // as text, without regard to case
  // The rows are in descending order by now, so these are not the original first two. Their new
  // texts sort before and after every "Компонент", so each must end at its own end of the list. A
  // click on another column starts ascending again.
  grid->SetItemText(0, 1, QStringLiteral("яблоко"));
  grid->SetItemText(1, 1, QStringLiteral("Арбуз"));
  QPoint onColumn1(grid->header()->sectionViewportPosition(1) + 20, header->height() / 2);
  QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, onColumn1);
  EXPECT_EQ(receiver.Of(GN_SORT).back().b, 1);
  EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("Арбуз"));
  EXPECT_EQ(grid->GetItemText(39, 1), QStringLiteral("яблоко"));
  EXPECT_EQ(grid->header()->sortIndicatorSection(), 1);
  EXPECT_EQ(grid->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(GridCtrlTest, ContextMenuPoints) {
  // The right clicks go to the native window, not to a widget, because Qt makes the context menu
  // event from the press on that path. The points are therefore converted through screen
  // coordinates.
  QWindow* w = window->windowHandle();
  QPoint at = CellCentre(3, 1);
  QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, w->mapFromGlobal(grid->viewport()->mapToGlobal(at)));
  // A menu opened from the keyboard carries no usable position; the -1 values must not reach the
  // parent, which gets a point 5 pixels inside the grid's corner.
  QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
  QApplication::sendEvent(grid, &keyboard);
  QPoint onHeader(30, grid->header()->height() / 2);
  QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, w->mapFromGlobal(grid->header()->viewport()->mapToGlobal(onHeader)));
  QApplication::processEvents();

  auto menus = receiver.Of(GN_CONTEXTMENU);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(QPoint(menus[0].a, menus[0].b), grid->viewport()->mapToGlobal(at));
  QPoint corner = grid->mapToGlobal(grid->contentsRect().topLeft()) + QPoint(5, 5);
  EXPECT_EQ(QPoint(menus[1].a, menus[1].b), corner) << "the menu key gives the corner of the grid";
  EXPECT_EQ(QPoint(menus[2].a, menus[2].b), grid->header()->viewport()->mapToGlobal(onHeader));
}

TEST_F(GridCtrlTest, RowColoursShowUnlessTheRowIsSelected) {
  const QColor red(250, 107, 107);
  // The text colour is left invalid, so only the background changes. Row 2 gets the same red and
  // is then selected, which leaves the selection as the one difference between the two.
  ASSERT_TRUE(grid->SetRowColors(1, RowColors{QColor(), red}));
  ASSERT_TRUE(grid->SetRowColors(2, RowColors{QColor(), red}));
  grid->setCurrentItem(grid->topLevelItem(2));
  QApplication::processEvents();
  QImage image = grid->viewport()->grab().toImage();
  auto pixel = [&](int row) {
    QRect r = grid->visualItemRect(grid->topLevelItem(row));
    // Column 2 is aligned to the right, so a point 5 pixels from its left edge lies on the
    // background and not on a digit.
    return QColor(image.pixel(grid->header()->sectionViewportPosition(2) + 5, r.center().y()));
  };
  EXPECT_EQ(pixel(1), red);
  EXPECT_NE(pixel(2), red) << "a selected row shows the highlight";
  EXPECT_NE(pixel(0), red);
  EXPECT_EQ(grid->GetRowColors(1)->background, red);
}

TEST_F(GridCtrlTest, SelectingARowIsReported) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(6, 2));
  auto selected = receiver.Of(GN_ROWSELECTED);
  // One click gives one report, with the row in `a` and `b` left at 0.
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].a, 6);
  EXPECT_EQ(selected[0].b, 0);
  EXPECT_EQ(selected[0].id, 1019);
  EXPECT_EQ(selected[0].grid, grid);
}

TEST_F(GridCtrlTest, DesignWidthsKeepTheirProportionAndNeverCutTheTitle) {
  const platform::DialogUnits units = platform::DialogUnits::ForFont(grid->font());
  struct Case {
    int design;
    QString title;
  };
  for (const Case& c : {Case{200, QStringLiteral("Компонент")}, Case{45, QStringLiteral("№")},
                        Case{120, QStringLiteral("Время выхода пика (мин)")}, Case{70, QStringLiteral("Моль%")}}) {
    // Two lower limits hold at once: the design width converted to the grid's font, and more than
    // the drawn title. Whichever is larger decides.
    int width = grid->ColumnWidthFor(c.design, c.title);
    EXPECT_GE(width, units.FromDesignPixels(c.design)) << c.design;
    EXPECT_GT(width, grid->header()->fontMetrics().horizontalAdvance(c.title)) << c.design;
  }
  // A design width of 0 means a hidden column and has to stay 0; the rule that makes room for the
  // title does not apply to it.
  EXPECT_EQ(grid->ColumnWidthFor(0, QStringLiteral("Скрыт")), 0);
}
