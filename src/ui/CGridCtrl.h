#pragma once
// The table control of every page and of the component editor: a list view in report mode
// with per-row colours, in-place editing of single cells, header-click sorting on the
// parent's request, and notifications that tell the parent about edits, selection, context
// menus and column resizing. The grid never interprets its cells; the parent decides.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <cstdint>
#include <optional>
#include <vector>

class CGridCtrl;
class CGridCtrlEditCell;

// Notification codes and their arguments (a, b):
enum GridNotifyCode : int {
  GN_CELLCHANGED = 3426,  // row, column: an edit changed a cell; answer 0 puts the old text back
  GN_BEGINEDIT = 3427,    // row, column: before an editor opens; answer 0 refuses it
  GN_ROWSELECTED = 3428,  // row, 0: a row became selected
  GN_CONTEXTMENU = 3429,  // x, y: screen point of a context-menu request
  GN_SORT = 3430,         // column, 1 ascending / 0 descending; answer 0 no sort, 2 numbers, else text
  GN_ENDDRAG = 3431,      // column, new display position; answer 1 cancels the move
  GN_BEGINTRACK = 3432,   // column, 0: a resize starts; nonzero forbids it
  GN_ENDTRACK = 3433,     // column, new width in pixels: a resize ended
};

struct GridNotify {
  CGridCtrl* grid = nullptr;
  int id = 0;  // the grid's control id
  int code = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
};

// The grid's parent: its answer to a notification is the return value. A grid without one
// gets 0 to everything.
class GridNotifyReceiver {
 public:
  virtual std::intptr_t OnGridNotify(const GridNotify& notify) = 0;

 protected:
  ~GridNotifyReceiver() = default;
};

// The colours of one row; an invalid colour is the list's normal one.
struct RowColors {
  QColor text;
  QColor background;
  std::int32_t reserved = 0;
};

// Extended style bits.
enum GridStyle : unsigned {
  kGridLines = 0x1,
  kGridFullRowSelect = 0x20,
  kGridRegional = 0x200,
  kGridInfoTip = 0x400,  // a cell too narrow for its text shows it as a tool tip
};

class CGridCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CGridCtrl(QWidget* parent = nullptr);
  ~CGridCtrl() override;

  void SetNotifyReceiver(GridNotifyReceiver* receiver, int controlId);
  void SetExtendedStyle(unsigned style);
  unsigned GetExtendedStyle() const { return m_style; }

  // Columns. An index beyond the end appends. A width of 0 shows the column collapsed.
  int InsertColumn(int index, const QString& title, Qt::Alignment alignment, int width);
  int GetColumnCount() const { return columnCount(); }
  int GetColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  Qt::Alignment GetColumnAlignment(int column) const;
  // The width to give a column that the module sizes at `designWidth` pixels (chosen for its
  // home platform's dialog font): that width for this font, and never too narrow for the
  // title.
  int ColumnWidthFor(int designWidth, const QString& title) const;
  // The header item's text; empty when there is no such column.
  QString GetColumnTitle(int column) const;

  // Rows. InsertRow puts `text` in column 0 and attaches default RowColors; −1 on failure.
  int InsertRow(int index, const QString& text);
  int GetItemCount() const { return topLevelItemCount(); }
  bool SetItemText(int row, int column, const QString& text);
  QString GetItemText(int row, int column) const;
  bool SetItemData(int row, std::intptr_t data);
  std::intptr_t GetItemData(int row) const;
  // The row's colours; null for a row without them.
  const RowColors* GetRowColors(int row) const;
  bool SetRowColors(int row, const RowColors& colors);
  bool DeleteRow(int row);
  void DeleteAllRows();
  std::vector<int> GetSelectedRows() const;  // ascending
  int GetFocusedRow() const;                 // −1 when none

  // Opens an editor over a cell when the parent allows it; null otherwise.
  CGridCtrlEditCell* EditSubItem(int row, int column);
  CGridCtrlEditCell* Editor() const;
  // Asks the parent how to sort by `column` and sorts; false when the list cannot be sorted.
  bool SortByColumn(int column, bool ascending);

  std::int32_t m_nSortColumn = -1;
  bool m_bSortAscending = true;
  std::int32_t m_nSortKind = 0;
  bool m_bEditable = false;  // a double click on the focused row edits the clicked cell

  // Called by the editor when it closes: `text` is empty after Escape.
  void EndEdit(int row, int column, const std::optional<QString>& text);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::intptr_t Notify(int code, std::int32_t a, std::int32_t b);
  void ContextMenuAt(const QPoint& screenPoint);
  void OnHeaderClicked(int column);
  void EndEditBeforeScroll();
  void CancelEdit();
  int HeaderHandleAt(int x) const;
  void ShowSortArrow();

  GridNotifyReceiver* m_receiver = nullptr;
  int m_controlId = 0;
  unsigned m_style = kGridLines | kGridFullRowSelect | kGridInfoTip;  // as made for a template's list view
  QPointer<CGridCtrlEditCell> m_editor;
  // Double clicks: the focused row before the click that began the gesture.
  int m_focusBeforeGesture = -1;
  qint64 m_lastPressTime = -1;
  // A resize by the user in progress: the column and its width when it began.
  int m_trackColumn = -1;
  int m_trackStartWidth = 0;
  int m_arrowColumn = -1;  // column that shows the sort arrow
  bool m_arrowAscending = true;
  bool m_quietSelection = false;
};
