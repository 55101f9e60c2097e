// A result table page whose columns the user hides, shows and sizes, kept in the host's profile.
#include "ui/CDlgOutTable.h"

#include <QAction>
#include <QMenu>

#include "calc/CalcResults.h"
#include "platform/Format.h"
#include "platform/ui/UiSeams.h"
#include "settings/SettingsStore.h"
#include "session/AnalysisSession.h"

using platform::FromU16;
using platform::ToU16;

namespace {
constexpr int kIdGrid = 1019;
constexpr int kTemplate = 110;

// Prefix(3) gives "3_", so the fourth entry lives under "3_id", "3_width" and "3_visible".
std::u16string Prefix(std::size_t i) { return platform::Format(u"%d_", static_cast<long long>(i)); }
}  // namespace

CDlgOutTable::CDlgOutTable(std::u16string name) : TemplateDialog(kTemplate), m_strName(std::move(name)) {}

// Hiding, showing or dragging a column only changes m_columns and sets m_bDirty; this is where
// those changes reach the profile.
CDlgOutTable::~CDlgOutTable() {
  DestroyWindow();
  SaveColumnSettings();
}

QWidget* CDlgOutTable::CreateControl(const res::ControlTemplate& control, QWidget* parent) {
  if (control.id != kIdGrid) return nullptr;
  auto* grid = new CGridCtrl(parent);
  // Makes this page the receiver of the grid's notifications, so right clicks and column drags
  // arrive in OnGridNotify.
  grid->SetNotifyReceiver(this, kIdGrid);
  m_grid = grid;
  return grid;
}

void CDlgOutTable::OnInitDialog() {
  TemplateDialog::OnInitDialog();
  StretchWithWindow(kIdGrid);
  if (m_grid) m_grid->SetExtendedStyle(kGridLines | kGridFullRowSelect);
  // What the page holds is newer than the profile when its window is made a second time.
  if (m_columns.empty()) LoadColumnSettings();
}

// Appends to m_columns without clearing it, so callers first check that it is empty; a second load
// would double the entries. A missing count reads as 0 and loads nothing.
void CDlgOutTable::LoadColumnSettings() {
  const std::u16string section = Section();
  std::int32_t count = settings::ProfileGetInt(section, u"qtyCols", 0);
  for (std::int32_t i = 0; i < count; ++i) {
    std::u16string prefix = Prefix(static_cast<std::size_t>(i));
    ColumnSetting entry;
    entry.id = settings::ProfileGetInt(section, prefix + u"id", 0);
    entry.width = settings::ProfileGetInt(section, prefix + u"width", 20);
    entry.visible = settings::ProfileGetInt(section, prefix + u"visible", 0) != 0;
    // A negative id could never match a column, since AddColumn refuses negative indexes.
    if (entry.id >= 0) m_columns.push_back(entry);
  }
}

void CDlgOutTable::SaveColumnSettings() {
  if (!m_bDirty) return;
  const std::u16string section = Section();
  // Clears the section first, so that when 5 columns follow an earlier 7, the "5_" and "6_" keys
  // do not linger.
  settings::ProfileDelKey(section);
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    std::u16string prefix = Prefix(i);
    settings::ProfileSetInt(section, prefix + u"id", m_columns[i].id);
    settings::ProfileSetInt(section, prefix + u"width", m_columns[i].width);
    settings::ProfileSetInt(section, prefix + u"visible", m_columns[i].visible ? 1 : 0);
  }
  settings::ProfileSetInt(section, u"qtyCols", static_cast<std::int32_t>(m_columns.size()));
  m_bDirty = false;
}

// Joins a column with its remembered setting and moves that setting to position `index`, because
// the menu and drag handlers look settings up by column number. With remembered ids 2, 0, 1,
// adding column 0 gives 0, 2, 1, and adding column 1 then gives 0, 1, 2.
void CDlgOutTable::AddColumn(int index, const QString& title, int defaultWidth) {
  if (index < 0) return;
  // Columns may be added before the window exists; OnInitDialog then finds m_columns filled and
  // does not load again.
  if (m_columns.empty()) LoadColumnSettings();
  if (m_grid) defaultWidth = m_grid->ColumnWidthFor(defaultWidth, title);
  // Growing the list also gives this width to any skipped indexes, until their own call replaces
  // it.
  if (static_cast<std::size_t>(index) >= m_defaultWidths.size()) m_defaultWidths.resize(index + 1, defaultWidth);
  m_defaultWidths[index] = defaultWidth;

  int width = defaultWidth;
  auto found = std::find_if(m_columns.begin(), m_columns.end(), [index](const ColumnSetting& c) { return c.id == index; });
  if (found != m_columns.end()) {
    std::size_t p = static_cast<std::size_t>(found - m_columns.begin());
    // A shown column needs a width a person can see and grab: a remembered width of 0 or
    // less would hide it for good.
    if (found->visible && found->width <= 0) found->width = defaultWidth;
    // A hidden column still goes into the grid, at width 0, while its remembered width stays in
    // m_columns.
    width = found->visible ? found->width : 0;
    if (p != static_cast<std::size_t>(index) && static_cast<std::size_t>(index) < m_columns.size()) {
      // The copy is needed because erase invalidates `found`. As `index` was below the old size,
      // it is still a valid insert position afterwards.
      ColumnSetting entry = *found;
      m_columns.erase(found);
      m_columns.insert(m_columns.begin() + index, entry);
    }
  } else {
    m_columns.push_back(ColumnSetting{index, defaultWidth, true});
    m_bDirty = true;
  }
  if (m_grid) m_grid->InsertColumn(index, title, Qt::AlignLeft, width);
}

// Returns 1 for the codes dealt with here, even when nothing changes, and 0 for others. For the
// menu, a and b are its position; for a drag, the column and its new width.
std::intptr_t CDlgOutTable::OnGridNotify(const GridNotify& notify) {
  switch (notify.code) {
    case GN_CONTEXTMENU: {
      if (!m_bMenuEnabled || !m_grid) return 1;
      QMenu menu(Window());
      for (int i = 0; i < m_grid->GetColumnCount(); ++i) {
        QAction* action = menu.addAction(m_grid->GetColumnTitle(i));
        action->setCheckable(true);
        action->setChecked(static_cast<std::size_t>(i) < m_columns.size() && m_columns[i].visible);
        // Column 2 carries kIdColumnMenuFirst + 2, from which OnCommand subtracts the base again.
        action->setData(kIdColumnMenuFirst + i);
        action->setEnabled(kIdColumnMenuFirst + i <= kIdColumnMenuLast && static_cast<std::size_t>(i) < m_columns.size());
      }
      QAction* chosen = platform::Seams().popupMenu(menu, QPoint(notify.a, notify.b));
      if (chosen) OnCommand(chosen->data().toInt());
      return 1;
    }
    case GN_ENDTRACK: {
      if (notify.a < 0 || static_cast<std::size_t>(notify.a) >= m_columns.size()) return 1;
      m_columns[notify.a].width = notify.b;
      m_bDirty = true;
      return 1;
    }
    default:
      return 0;
  }
}

// Flips one column's visibility. Hiding sets only the grid's width to 0, so a column of width 80
// comes back at 80 and cell indexes never shift.
void CDlgOutTable::OnCommand(int id) {
  if (id < kIdColumnMenuFirst || id > kIdColumnMenuLast) return;
  std::size_t i = static_cast<std::size_t>(id - kIdColumnMenuFirst);
  if (i >= m_columns.size()) return;
  ColumnSetting& column = m_columns[i];
  column.visible = !column.visible;
  m_bDirty = true;
  // A column remembered at width 0 would stay unseen when shown, so it takes its default.
  if (column.visible && column.width <= 0 && i < m_defaultWidths.size()) column.width = m_defaultWidths[i];
  if (m_grid) m_grid->SetColumnWidth(static_cast<int>(i), column.visible ? column.width : 0);
}

// Replaces all rows. Without a grid the rows are dropped, not kept, so they must be passed again
// once the window is made.
void CDlgOutTable::ShowRows(const TextTable& rows) {
  if (!m_grid) return;
  m_grid->setUpdatesEnabled(false);
  m_grid->DeleteAllRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TextRow& cells = rows[r];
    // The first cell goes in with the row itself, the others follow from column 1; an empty row
    // still takes up a line.
    int row = m_grid->InsertRow(static_cast<int>(r), cells.empty() ? QString() : FromU16(cells[0]));
    for (std::size_t c = 1; c < cells.size(); ++c) m_grid->SetItemText(row, static_cast<int>(c), FromU16(cells[c]));
  }
  m_grid->setUpdatesEnabled(true);
}

// Reads the cells back from the grid, hidden columns included, and gives an empty table while
// there is no grid.
TextTable CDlgOutTable::RowTexts() const {
  TextTable rows;
  if (!m_grid) return rows;
  for (int r = 0; r < m_grid->GetItemCount(); ++r) {
    TextRow row;
    for (int c = 0; c < m_grid->GetColumnCount(); ++c) row.push_back(ToU16(m_grid->GetItemText(r, c)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Copies the session's current texts, so it has to be called again after the results change.
void FillResultPages(CDlgOutTable& conc, CDlgOutTable& octane, CDlgOutTable& moreCalcs, const AnalysisSession& session) {
  if (session.Analyses().empty()) {
    // No analysis, no figures: rows of analyses no longer listed must not stay on the pages.
    for (CDlgOutTable* page : {&conc, &octane, &moreCalcs}) page->ShowRows({});
    return;
  }
  conc.ShowRows(session.ConcTexts());
  octane.ShowRows(session.OctaneTexts());
  moreCalcs.ShowRows(session.MoreCalcsTexts());
}
