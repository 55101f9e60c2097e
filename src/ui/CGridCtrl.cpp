// The grid of every page and of the component editor: colours, editing, sorting, notifications.
#include "ui/CGridCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <memory>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/ui/DialogUnits.h"
#include "ui/CGridCtrlEditCell.h"

namespace {

// One row of the grid: its colours and its item data beside the cell texts.
class GridRow : public QTreeWidgetItem {
 public:
  // The UserType tag is what RowOf checks before it casts; a plain QTreeWidgetItem carries another
  // type and is turned away there.
  GridRow() : QTreeWidgetItem(UserType) {}

  QVariant data(int column, int role) const override {
    switch (role) {
      case Qt::BackgroundRole:
        // An invalid colour becomes an empty variant, so the view falls back to its palette. The
        // base class is not consulted for this role, so a brush set with setBackground would have
        // no effect.
        if (colors && colors->background.isValid()) return QBrush(colors->background);
        return {};
      case Qt::ForegroundRole:
        if (colors && colors->text.isValid()) return QBrush(colors->text);
        return {};
      case Qt::TextAlignmentRole:
        // Rows hold no alignment of their own; each cell follows the header item of its column.
        // That is why InsertColumn has to shift alignments on the header alone.
        if (QTreeWidget* tree = treeWidget()) return tree->headerItem()->data(column, Qt::TextAlignmentRole);
        return {};
      case Qt::ToolTipRole:
        return ToolTip(column);
      default:
        return QTreeWidgetItem::data(column, role);
    }
  }

  // Without a value GetRowColors answers null. InsertRow fills it with two invalid colours, which
  // look normal but give a non-null answer.
  std::optional<RowColors> colors;
  std::intptr_t itemData = 0;

 private:
  QVariant ToolTip(int column) const {
    auto* grid = qobject_cast<CGridCtrl*>(treeWidget());
    if (!grid || !(grid->GetExtendedStyle() & kGridInfoTip)) return {};
    QString shown = text(column);
    // Room the cell loses on both sides to its margin. With a style margin of 2 this is 2 * (2 +
    // 1) = 6, so a text of 95 pixels in a column of 100 needs 101 and gets a tool tip, while one
    // of 94 does not.
    int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    if (shown.isEmpty() || grid->fontMetrics().horizontalAdvance(shown) + margin <= grid->columnWidth(column)) return {};
    return shown;
  }
};

// Null for a missing item as well as for one of another type, so callers can pass
// topLevelItem(row) straight in and test once.
GridRow* RowOf(QTreeWidgetItem* item) { return item && item->type() == QTreeWidgetItem::UserType ? static_cast<GridRow*>(item) : nullptr; }

}  // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  // paintEvent relies on this too: it measures the first row and spaces all its grid lines by that
  // height.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setEditTriggers(NoEditTriggers);
  setSelectionBehavior(SelectRows);
  setColumnCount(0);
  setHorizontalScrollMode(ScrollPerPixel);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(true);  // as a list view's header, unless the template says otherwise
  header()->setSortIndicatorShown(false);
  // Mouse events of the header arrive at its viewport, so the filter sits there; eventFilter uses
  // it to see a resize begin and end.
  header()->viewport()->installEventFilter(this);

  connect(header(), &QHeaderView::sectionClicked, this, &CGridCtrl::OnHeaderClicked);
  connect(header(), &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int newVisual) {
    if (GetColumnWidth(logical) == 0) return;
    // The section has already moved when the parent is asked, so a refusal moves it back: a move
    // from position 1 to 3 is undone by moveSection(3, 1). The blocker stops that second move from
    // raising sectionMoved and asking the parent again.
    if (Notify(GN_ENDDRAG, logical, newVisual) == 1) {
      QSignalBlocker block(header());
      header()->moveSection(newVisual, oldVisual);
    }
  });
  // A double click on a divider fits the column to its contents: that is a resize too.
  connect(header(), &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) {
    // The filter noted the column and its old width when the double click came in. The tree view's
    // own slot was connected earlier and has already fitted the column, so the width read here is
    // the new one.
    if (column == m_trackColumn && GetColumnWidth(column) != m_trackStartWidth)
      Notify(GN_ENDTRACK, column, GetColumnWidth(column));
    // Forgetting the column here keeps the button release that follows from reporting the same
    // resize a second time.
    m_trackColumn = -1;
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) {
            // Set while SortByColumn puts the selection back, which is no choice of the user.
            if (m_quietSelection) return;
            std::vector<int> rows;
            // The selection lists an index for every column of a row; keeping column 0 gives one
            // notification per row.
            for (const QModelIndex& index : selected.indexes())
              if (index.column() == 0 && !index.parent().isValid()) rows.push_back(index.row());
            std::sort(rows.begin(), rows.end());
            for (int row : rows) Notify(GN_ROWSELECTED, row, 0);
          });
  // A scroll by the user ends an open edit before the cells move.
  auto endEdit = [this](int) { EndEditBeforeScroll(); };
  // actionTriggered comes from user actions on the bar and not from setValue, so the scrolling
  // that EditSubItem does itself ends no edit.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, endEdit);
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, endEdit);
}

CGridCtrl::~CGridCtrl() {
  // The editor reports to this grid while it closes; it must not after this point.
  if (m_editor) m_editor->deleteLater();
}

// The grid keeps a plain pointer and never deletes the receiver. It must stay alive as long as the
// grid can notify, or be replaced by null first.
void CGridCtrl::SetNotifyReceiver(GridNotifyReceiver* receiver, int controlId) {
  m_receiver = receiver;
  m_controlId = controlId;
}

void CGridCtrl::SetExtendedStyle(unsigned style) {
  m_style = style;
  viewport()->update();
}

std::intptr_t CGridCtrl::Notify(int code, std::int32_t a, std::int32_t b) {
  // What 0 means depends on the code: without a receiver no editor opens, no sort happens and a
  // changed cell gets its old text back, but a column resize is allowed.
  if (!m_receiver) return 0;
  return m_receiver->OnGridNotify(GridNotify{this, m_controlId, code, a, b});
}

// ---- columns ----

int CGridCtrl::InsertColumn(int index, const QString& title, Qt::Alignment alignment, int width) {
  const int count = columnCount();
  if (index < 0) return -1;
  index = std::min(index, count);
  setColumnCount(count + 1);
  // The columns from `index` on move one place to the right, with their texts and widths.
  QTreeWidgetItem* head = headerItem();
  // The header item is shifted along with the rows, so titles move together with their cells.
  std::vector<QTreeWidgetItem*> items{head};
  for (int r = 0; r < topLevelItemCount(); ++r) items.push_back(topLevelItem(r));
  // Runs from right to left so that each column is read before it is overwritten. With 3 columns
  // and index 1, column 3 takes the content of 2, then 2 that of 1, and column 1 is free.
  for (int c = count; c > index; --c) {
    for (QTreeWidgetItem* item : items) item->setText(c, item->text(c - 1));
    head->setData(c, Qt::TextAlignmentRole, head->data(c - 1, Qt::TextAlignmentRole));
    header()->resizeSection(c, header()->sectionSize(c - 1));
  }
  // After the shift the cells at `index` still hold the text that was copied to the right.
  for (QTreeWidgetItem* item : items) item->setText(index, QString());
  head->setText(index, title);
  head->setData(index, Qt::TextAlignmentRole, static_cast<int>(alignment | Qt::AlignVCenter));
  header()->resizeSection(index, std::max(0, width));
  return index;
}

int CGridCtrl::ColumnWidthFor(int designWidth, const QString& title) const {
  // A width of 0 means collapsed and must stay 0; the title minimum below would open the column
  // again.
  if (designWidth <= 0) return 0;
  int width = platform::DialogUnits::ForFont(font()).FromDesignPixels(designWidth);
  int margin = header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
  int titleWidth = header()->fontMetrics().horizontalAdvance(title) + 2 * margin + 4;
  // If the design width converts to 70 pixels and the title needs 95, the column gets 95.
  return std::max(width, titleWidth);
}

int CGridCtrl::GetColumnWidth(int column) const {
  if (column < 0 || column >= columnCount()) return 0;
  return header()->sectionSize(column);
}

void CGridCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= columnCount()) return;
  header()->resizeSection(column, std::max(0, width));
}

Qt::Alignment CGridCtrl::GetColumnAlignment(int column) const {
  if (column < 0 || column >= columnCount()) return Qt::AlignLeft;
  // The header stores the alignment with AlignVCenter added; the mask leaves only the horizontal
  // part that callers gave.
  return Qt::Alignment(headerItem()->data(column, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
}

QString CGridCtrl::GetColumnTitle(int column) const {
  if (column < 0 || column >= columnCount() || isHeaderHidden()) return {};
  return headerItem()->text(column);
}

// ---- rows ----

int CGridCtrl::InsertRow(int index, const QString& text) {
  if (index < 0 || columnCount() == 0) return -1;
  index = std::min(index, topLevelItemCount());
  auto row = std::make_unique<GridRow>();
  row->setText(0, text);
  // Default colours are attached at once, so GetRowColors gives a pointer for every row made here.
  row->colors = RowColors{};
  GridRow* raw = row.release();  // the tree owns its rows
  insertTopLevelItem(index, raw);
  return indexOfTopLevelItem(raw);
}

bool CGridCtrl::SetItemText(int row, int column, const QString& text) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return false;
  item->setText(column, text);
  return true;
}

QString CGridCtrl::GetItemText(int row, int column) const {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return {};
  return item->text(column);
}

bool CGridCtrl::SetItemData(int row, std::intptr_t data) {
  GridRow* r = RowOf(topLevelItem(row));
  if (!r) return false;
  // The value lives in the row item and not under its index. SortByColumn moves whole items, so
  // data and colours travel with their row.
  r->itemData = data;
  return true;
}

std::intptr_t CGridCtrl::GetItemData(int row) const {
  GridRow* r = RowOf(topLevelItem(row));
  return r ? r->itemData : 0;
}

const RowColors* CGridCtrl::GetRowColors(int row) const {
  GridRow* r = RowOf(topLevelItem(row));
  // Points into the row itself, so it must not be used after the row is deleted.
  return r && r->colors ? &*r->colors : nullptr;
}

bool CGridCtrl::SetRowColors(int row, const RowColors& colors) {
  GridRow* r = RowOf(topLevelItem(row));
  if (!r) return false;
  r->colors = colors;
  viewport()->update(visualItemRect(r).adjusted(-1, -1, viewport()->width(), 1));
  viewport()->update();
  return true;
}

bool CGridCtrl::DeleteRow(int row) {
  if (!topLevelItem(row)) return false;
  // Must come before the row is taken: the editor remembers only a row number. With an edit open
  // in row 4, deleting row 2 would send its text to what was row 5.
  CancelEdit();
  // Taking the item hands its ownership back from the tree, and the pointer deletes it on return.
  std::unique_ptr<QTreeWidgetItem> taken(takeTopLevelItem(row));
  return true;
}

void CGridCtrl::DeleteAllRows() {
  CancelEdit();
  clear();
}

std::vector<int> CGridCtrl::GetSelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows(0))
    if (!index.parent().isValid()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

int CGridCtrl::GetFocusedRow() const {
  QModelIndex current = currentIndex();
  return current.isValid() && !current.parent().isValid() ? current.row() : -1;
}

// ---- editing ----

CGridCtrlEditCell* CGridCtrl::Editor() const { return m_editor.data(); }

CGridCtrlEditCell* CGridCtrl::EditSubItem(int row, int column) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || row < 0 || column < 0 || column >= columnCount()) return nullptr;
  // Scrolling comes first because the editor's rectangle is computed from the cell's position in
  // the viewport.
  scrollToItem(item, EnsureVisible);
  if (Notify(GN_BEGINEDIT, row, column) == 0) return nullptr;
  item = topLevelItem(row);  // the parent may have changed the rows
  if (!item) return nullptr;
  QRect rowRect = visualItemRect(item);
  // The box reaches 2 pixels beyond the row above and below: a row at 40 with height 20 gives an
  // editor at 38 with height 24.
  QRect cell(header()->sectionViewportPosition(column), rowRect.top() - 2, GetColumnWidth(column),
             rowRect.height() + 4);
  auto* editor = new CGridCtrlEditCell(this, row, column, item->text(column));  // owned by the viewport
  editor->setAlignment(GetColumnAlignment(column) | Qt::AlignVCenter);
  editor->setGeometry(cell);
  editor->show();
  m_editor = editor;
  editor->setFocus(Qt::OtherFocusReason);
  editor->selectAll();
  return editor;
}

void CGridCtrl::EndEdit(int row, int column, const std::optional<QString>& text) {
  // The editor deletes itself later, so the pointer would stay set for a while; clearing it now
  // tells CancelEdit and the scroll handling that no edit is open.
  m_editor = nullptr;
  if (!text) return;
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return;
  QString current = item->text(column);
  if (*text == current) return;
  // The new text is in the cell before the parent is asked, so the parent can read it from the
  // grid. Changing "12" to "15" shows 15 during the notification, and an answer of 0 restores 12.
  item->setText(column, *text);
  if (Notify(GN_CELLCHANGED, row, column) == 0) {
    // The row is looked up again because the parent may have removed rows while it answered.
    if (QTreeWidgetItem* again = topLevelItem(row)) again->setText(column, current);
  }
}

void CGridCtrl::CancelEdit() {
  // Rows are about to move or go: an open edit must not land in another row.
  if (m_editor) m_editor->Cancel();
}

void CGridCtrl::EndEditBeforeScroll() {
  // Taking the focus makes the editor's focusOutEvent finish the edit and keep its text, whereas
  // CancelEdit drops it.
  if (m_editor && !hasFocus()) setFocus(Qt::OtherFocusReason);
}

// ---- mouse ----

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
  // The row that had the focus before the first click of a (double) click.
  qint64 now = static_cast<qint64>(event->timestamp());
  // The focused row is noted before the base class handles the press, because that press moves the
  // focus. If row 2 has the focus and row 5 is double-clicked, 2 is kept for mouseDoubleClickEvent
  // to compare.
  if (m_lastPressTime < 0 || now - m_lastPressTime > QApplication::doubleClickInterval())
    m_focusBeforeGesture = GetFocusedRow();
  m_lastPressTime = now;
  QTreeWidget::mousePressEvent(event);
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  QTreeWidgetItem* item = itemAt(pos);
  if (!item || event->button() != Qt::LeftButton) {
    QTreeWidget::mouseDoubleClickEvent(event);
    return;
  }
  int row = indexOfTopLevelItem(item);
  int column = header()->logicalIndexAt(pos.x());
  qint64 now = static_cast<qint64>(event->timestamp());
  // A press too long ago, or none since the last double click, says nothing about this gesture;
  // the row focused now is used then.
  bool sameGesture = m_lastPressTime >= 0 && now - m_lastPressTime <= QApplication::doubleClickInterval();
  int focusedBefore = sameGesture ? m_focusBeforeGesture : GetFocusedRow();
  // A double click on a row that did not have the focus only focuses it; editing needs one on the
  // row that already had it.
  if (focusedBefore != row) {
    setCurrentItem(item);
    m_focusBeforeGesture = row;
  } else if (m_bEditable && column >= 0) {
    EditSubItem(row, column);
  }
  // The base handler is not called on this path, so the signal it would lead to is sent by hand.
  emit itemDoubleClicked(item, column);
  m_lastPressTime = -1;
}

void CGridCtrl::wheelEvent(QWheelEvent* event) {
  EndEditBeforeScroll();
  QTreeWidget::wheelEvent(event);
}

void CGridCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // A request from the keyboard has no meaningful mouse position, so the menu opens 5 pixels
  // inside the grid's top left corner.
  QPoint point = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(contentsRect().topLeft()) + QPoint(5, 5)
                                                                : event->globalPos();
  event->accept();
  ContextMenuAt(point);
}

void CGridCtrl::ContextMenuAt(const QPoint& screenPoint) { Notify(GN_CONTEXTMENU, screenPoint.x(), screenPoint.y()); }

// ---- header ----

// The column whose divider lies under x, as the header decides when a drag begins there:
// the right edge of the section under x, or, at its left edge, the section before it.
int CGridCtrl::HeaderHandleAt(int x) const {
  QHeaderView* h = header();
  int grip = h->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, h);
  int visual = h->visualIndexAt(x);
  if (visual < 0) return -1;
  int logical = h->logicalIndex(visual);
  int start = h->sectionViewportPosition(logical);
  // For a section from 100 to 180 and a grip of 4, x = 102 belongs to the divider of the column
  // before, x = 178 to this column's own, and x = 140 to none.
  bool atLeft = x < start + grip;
  bool atRight = start + h->sectionSize(logical) - grip < x;
  // In a right-to-left layout a section ends at its left edge, so the two sides change roles.
  if (h->isRightToLeft()) std::swap(atLeft, atRight);
  if (atLeft) {
    while (visual > 0) {
      int before = h->logicalIndex(--visual);
      // A column collapsed to width 0 is not hidden in this sense and can be returned; eventFilter
      // then swallows the press.
      if (!h->isSectionHidden(before)) return before;
    }
    return -1;
  }
  return atRight ? logical : -1;
}

bool CGridCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != header()->viewport()) return QTreeWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      int column = HeaderHandleAt(mouse->position().toPoint().x());
      // Not on a divider: the header handles the press as a normal click, which may lead to
      // OnHeaderClicked.
      if (column < 0) break;
      // A collapsed column stays collapsed: it is shown again from the column menu.
      if (GetColumnWidth(column) == 0) return true;
      // Returning true keeps the press from the header, so a refused drag never begins.
      if (Notify(GN_BEGINTRACK, column, 0) != 0) return true;
      m_trackColumn = column;
      m_trackStartWidth = GetColumnWidth(column);
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || m_trackColumn < 0) break;
      int column = m_trackColumn;
      // Cleared before the parent is told, so nothing it does in its answer meets a resize still
      // marked as running.
      m_trackColumn = -1;
      // The header changes the width while the mouse moves, so the final width is known before it
      // sees the release. A click without a drag, or a column dragged shut, is not reported.
      if (GetColumnWidth(column) != m_trackStartWidth && GetColumnWidth(column) > 0)
        Notify(GN_ENDTRACK, column, GetColumnWidth(column));
      break;
    }
    case QEvent::ContextMenu: {
      auto* menu = static_cast<QContextMenuEvent*>(event);
      menu->accept();
      ContextMenuAt(menu->globalPos());
      return true;
    }
    default:
      break;
  }
  return QTreeWidget::eventFilter(watched, event);
}

void CGridCtrl::OnHeaderClicked(int column) {
  // The header turns its own arrow on a click; the arrow shows only what was sorted.
  ShowSortArrow();
  // The first click on a column sorts it ascending, the second descending, the third ascending
  // again; another column starts ascending.
  bool ascending = column != m_nSortColumn || !m_bSortAscending;
  SortByColumn(column, ascending);
}

void CGridCtrl::ShowSortArrow() {
  QSignalBlocker block(header());
  if (m_arrowColumn < 0) {
    header()->setSortIndicatorShown(false);
    return;
  }
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(m_arrowColumn, m_arrowAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool CGridCtrl::SortByColumn(int column, bool ascending) {
  if (!header()->sectionsClickable() || topLevelItemCount() == 0) return false;
  // Stored before the question and kept even when the parent declines, so the next click on this
  // column still reverses the direction.
  m_nSortColumn = column;
  m_bSortAscending = ascending;
  m_nSortKind = static_cast<std::int32_t>(Notify(GN_SORT, column, ascending ? 1 : 0));
  // The request counts as handled although no row moved. The arrow stays on the column that was
  // really sorted last.
  if (m_nSortKind == 0) return true;
  m_arrowColumn = column;
  m_arrowAscending = ascending;
  ShowSortArrow();

  CancelEdit();
  const bool numbers = m_nSortKind == 2;
  // Taking rows out of the tree loses the focus and the selection. The item pointers stay valid,
  // since taken items are not deleted, and serve to restore both.
  QTreeWidgetItem* current = currentItem();
  std::vector<QTreeWidgetItem*> selected;
  for (QTreeWidgetItem* item : selectedItems()) selected.push_back(item);
  std::vector<QTreeWidgetItem*> rows;
  while (topLevelItemCount() > 0) rows.push_back(takeTopLevelItem(0));
  // Stable, so rows with equal cells keep their earlier order: sorting by one column and then by
  // another leaves ties in the order of the first.
  std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* x, QTreeWidgetItem* y) {
    std::u16string a = x->text(column).toStdU16String();
    std::u16string b = y->text(column).toStdU16String();
    int order;
    // As numbers 9 comes before 10, while as text "10" comes before "9".
    if (numbers) {
      double d = platform::ParseLeadingDouble(a) - platform::ParseLeadingDouble(b);
      order = d < 0 ? -1 : (d > 0 ? 1 : 0);
    } else {
      order = platform::CompareNoCase(a, b);
    }
    // Descending turns the comparison instead of reversing the result, so equal rows keep their
    // order in both directions.
    return ascending ? order < 0 : order > 0;
  });
  m_quietSelection = true;
  for (QTreeWidgetItem* row : rows) addTopLevelItem(row);
  // NoUpdate moves only the focus; the selection is restored item by item below.
  if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
  m_quietSelection = false;
  return true;
}

// ---- drawing ----

void CGridCtrl::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (!(m_style & kGridLines)) return;
  QPainter painter(viewport());
  QColor line = palette().color(QPalette::Mid);
  line.setAlpha(110);
  painter.setPen(line);
  const int height = viewport()->height();
  int rowHeight = topLevelItemCount() ? visualItemRect(topLevelItem(0)).height() : 0;
  // An empty grid has no row to measure, so the font gives a height and lines are drawn all the
  // same.
  if (rowHeight <= 0) rowHeight = fontMetrics().height() + 4;
  int top = topLevelItemCount() ? visualItemRect(topLevelItem(0)).top() : 0;
  if (topLevelItemCount()) {
    // Rows above the view are not drawn; start at the first visible one.
    int first = std::max(0, -top / rowHeight);
    // With top at -50 and rows of 20, two rows lie above the view; top becomes -10 and the first
    // line falls at 9.
    top += first * rowHeight;
  }
  int right = header()->length() - header()->offset();
  // Runs to the bottom of the view, past the last row, so the space below the rows is ruled too.
  // Lines stop at the right edge of the last column.
  for (int y = top + rowHeight - 1; y < height; y += rowHeight) painter.drawLine(0, y, right - 1, y);
  for (int visual = 0; visual < header()->count(); ++visual) {
    int logical = header()->logicalIndex(visual);
    if (header()->isSectionHidden(logical)) continue;
    int x = header()->sectionViewportPosition(logical) + header()->sectionSize(logical) - 1;
    painter.drawLine(x, 0, x, height);
  }
}
