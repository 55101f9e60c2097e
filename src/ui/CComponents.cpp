// The component editor "Компоненты": the current base edited in a grid, applied after OK.
#include "ui/CComponents.h"

#include <algorithm>

#include "components/CComponentLibrary.h"
#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/ui/ModuleIcon.h"
#include "res/ResourceModule.h"

using platform::FromU16;
using platform::ToU16;

namespace {

// Turns what the user does in a grid into a list of pending changes, leaving the library's records
// alone meanwhile. The id in column 0 ties everything together: rows, pending changes and records
// are matched by it, not by position. Edits and deletions find or make the entry for their id,
// additions append one, and the entry's state goes with the row's colour. ApplyPendingChanges,
// called from outside the dialog, replays the list on the library and renumbers it.
struct ColumnSpec {
  int title;  // string id; 0 for the fixed titles "ID" and "Cn"
  const char16_t* fixedTitle;
  Qt::Alignment alignment;
  int width;
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

const ColumnSpec kColumns[CComponents::kColumnCount] = {
    {0, u"ID", kCentre, 45},
    {res::IDS_COL_COMPONENT, nullptr, kLeft, 160},
    {res::IDS_COL_EXTRA_NAME, nullptr, kLeft, 160},
    {0, u"Cn", kCentre, 40},
    {res::IDS_COL_GROUP, nullptr, kCentre, 110},
    {res::IDS_COL_INDEX, nullptr, kCentre, 80},
    {res::IDS_COL_RESPONSE, nullptr, kCentre, 100},
    {res::IDS_COL_DENSITY, nullptr, kCentre, 90},
    {res::IDS_COL_BOILING, nullptr, kCentre, 100},
    {res::IDS_COL_MOLAR_MASS, nullptr, kCentre, 100},
    {res::IDS_COL_RON, nullptr, kCentre, 140},
    {res::IDS_COL_MON, nullptr, kCentre, 140},
    {res::IDS_COL_PRESSURE, nullptr, kCentre, 80},
};

// The eight reals of columns 5 to 12, in column order.
double* RealField(Component& c, int column) {
  // Column 5 gives fields[0], the index, and column 12 gives fields[7], the vapour pressure. The
  // order must follow kColumns, or a cell would show and change the wrong property. The pointer
  // leads into c and lives no longer than c.
  double* fields[] = {&c.index,     &c.responseFactor, &c.density,     &c.boilingPoint,
                      &c.molarMass, &c.octaneResearch, &c.octaneMotor, &c.vapourPressure};
  return column >= 5 && column <= 12 ? fields[column - 5] : nullptr;
}

std::u16string CellText(const Component& c, int column) {
  switch (column) {
    case 0: return platform::Format(u"%d", c.id);
    case 1: return c.name;
    case 2: return c.extraName;
    case 3: return platform::Format(u"%d", c.carbonNumber);
    case 4: return c.groupName;
    default: {
      double* value = RealField(const_cast<Component&>(c), column);
      return value ? platform::Format(u"%g", *value) : std::u16string();
    }
  }
}

// The group code of a group text, as a base load derives it: the last of the library's group
// names equal to it without regard to case, 0 when none is.
std::int32_t GroupOf(const std::u16string& text, const std::vector<std::u16string>& groupNames) {
  std::int32_t group = 0;
  const std::u16string fold = platform::FoldCase(text);
  // The loop does not stop at a match: with the names "-", "A", "a" the text "A" gives 2, not 1.
  // An unmatched text gives the same 0 as a match with the first name alone.
  for (std::size_t i = 0; i < groupNames.size(); ++i)
    if (platform::FoldCase(groupNames[i]) == fold) group = static_cast<std::int32_t>(i);
  return group;
}

}  // namespace

CComponents::CComponents(CComponentLibrary& library) : TemplateDialog(kTemplate), m_library(library) {}

QWidget* CComponents::CreateControl(const res::ControlTemplate& control, QWidget* parent) {
  if (control.id != kIdGrid) return nullptr;
  auto* grid = new CGridCtrl(parent);
  grid->SetNotifyReceiver(this, kIdGrid);
  m_grid = grid;
  return grid;
}

void CComponents::OnInitDialog() {
  TemplateDialog::OnInitDialog();
  QDialog* wnd = Window();

  // Wider, never narrower; the height stays.
  m_minSize = wnd->size();
  // A window 900 wide whose frame starts at x = 100 may grow to 900 + 4000 - 100 = 4800. Equal
  // minimum and maximum heights keep the height fixed.
  m_maxSize = QSize(m_minSize.width() + 4000 - wnd->frameGeometry().x(), m_minSize.height());
  wnd->setMinimumSize(m_minSize);
  wnd->setMaximumSize(m_maxSize);
  wnd->setSizeGripEnabled(true);
  // The grid takes what the dialog grows by; the buttons stay where they are.
  StretchWithWindow(kIdGrid);

  wnd->setWindowIcon(platform::ModuleIcon());

  OnClicked(kIdAdd, [this] { OnAddComponent(); });
  OnClicked(kIdDelete, [this] { OnDeleteComponents(); });

  if (!m_grid) return;
  m_grid->SetExtendedStyle(kGridLines | kGridFullRowSelect);
  m_grid->SetExtendedStyle(m_grid->GetExtendedStyle() | kGridRegional);
  m_grid->m_bEditable = true;
  for (int k = 0; k < kColumnCount; ++k) {
    const ColumnSpec& spec = kColumns[k];
    QString title = spec.title ? FromU16(res::LoadString(spec.title)) : QString::fromUtf16(spec.fixedTitle);
    m_grid->InsertColumn(k, title, spec.alignment, spec.width);
  }

  m_grid->setUpdatesEnabled(false);
  std::int32_t largestId = 0;
  int row = 0;
  for (const Component& c : m_library.m_components) {
    int r = m_grid->InsertRow(row++, FromU16(CellText(c, 0)));
    for (int k = 1; k < kColumnCount; ++k) m_grid->SetItemText(r, k, FromU16(CellText(c, k)));
    largestId = std::max(largestId, c.id);
  }
  m_grid->setUpdatesEnabled(true);
  // One past the largest id, not the row count, so a new id cannot meet an existing one when the
  // ids have gaps: 1, 2, 7 give 8, an empty library gives 1.
  m_nextId = largestId + 1;
}

std::intptr_t CComponents::OnGridNotify(const GridNotify& notify) {
  switch (notify.code) {
    case GN_BEGINEDIT:
      return notify.b == 0 ? 0 : 1;  // the id is not the user's to change
    case GN_CELLCHANGED:
      OnCellChanged(notify.a, notify.b);
      return 1;
    default:
      return 0;
  }
}

// The pointer leads into m_pending and is good only until the next push_back, which may move the
// elements.
PendingChange* CComponents::FindPending(std::int32_t id) {
  for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
    if (it->component.id == id) return &*it;
  return nullptr;
}

// Compares column 0 as text, in the %d form the rows were filled with; -1 when there is no grid or
// no such row.
int CComponents::FindRow(std::int32_t id) const {
  if (!m_grid) return -1;
  const QString text = FromU16(platform::Format(u"%d", id));
  for (int r = 0; r < m_grid->GetItemCount(); ++r)
    if (m_grid->GetItemText(r, 0) == text) return r;
  return -1;
}

void CComponents::ColourRow(int row, const QColor& background) {
  if (m_grid) m_grid->SetRowColors(row, RowColors{QColor(), background, 0});
}

void CComponents::OnCellChanged(int row, int column) {
  if (!m_grid) return;
  const std::u16string text = ToU16(m_grid->GetItemText(row, column));
  const std::int32_t id = platform::ParseLeadingInt(ToU16(m_grid->GetItemText(row, 0)));

  PendingChange* pending = FindPending(id);
  if (!pending) {
    auto record = std::find_if(m_library.m_components.begin(), m_library.m_components.end(),
                               [id](const Component& c) { return c.id == id; });
    if (record == m_library.m_components.end()) return;
    // The entry starts as a full copy of the library record, so the fields not edited keep their
    // exact values instead of being read back from the grid's %g text.
    m_pending.push_back(PendingChange{*record, PendingChange::kModified});
    pending = &m_pending.back();
  }
  // A row marked deleted stays visible, but edits to it no longer reach its pending change.
  if (pending->state != PendingChange::kModified && pending->state != PendingChange::kAdded) return;

  Component& c = pending->component;
  switch (column) {
    case 1: c.name = text; break;
    case 2: c.extraName = text; break;
    case 3: c.carbonNumber = platform::ParseLeadingInt(text); break;
    case 4:
      c.groupName = text;
      c.group = GroupOf(text, m_library.GroupNames());
      break;
    default:
      if (double* value = RealField(c, column)) *value = platform::ParseLeadingDouble(text);
      break;
  }
  // An added row keeps its own colour and state, since applying must append it and not look it up.
  if (pending->state == PendingChange::kModified) ColourRow(row, kModifiedColor);
}

void CComponents::OnAddComponent() {
  PendingChange added;
  added.component.id = m_nextId;
  added.component.name = res::LoadString(res::IDS_NEW_COMPONENT);
  added.state = PendingChange::kAdded;
  m_pending.push_back(added);

  if (m_grid) {
    int row = m_grid->InsertRow(m_grid->GetItemCount(), FromU16(platform::Format(u"%d", m_nextId)));
    m_grid->SetItemText(row, 1, FromU16(added.component.name));
    m_grid->SetItemText(row, 2, FromU16(res::LoadString(res::IDS_SET_NAME_HINT)));
    m_grid->SetItemText(row, 3, FromU16(platform::Format(u"%.3f", 0.0)));
    ColourRow(row, kAddedColor);
    m_grid->scrollToBottom();
  }
  // Counts on even if the added row is deleted later, so an id serves one component per dialog.
  ++m_nextId;
}

void CComponents::OnDeleteComponents() {
  if (!m_grid) return;
  const std::vector<int> selected = m_grid->GetSelectedRows();
  if (selected.empty()) return;
  std::vector<std::int32_t> ids;
  // The ids are collected before anything is deleted, since DeleteRow moves the rows below: with
  // rows 3 and 5 selected, removing 3 would leave the other at 4.
  for (int row : selected) {
    ids.push_back(platform::ParseLeadingInt(ToU16(m_grid->GetItemText(row, 0))));
    if (QTreeWidgetItem* item = m_grid->topLevelItem(row)) item->setSelected(false);
  }
  for (std::int32_t id : ids) {
    PendingChange* pending = FindPending(id);
    if (!pending) {
      PendingChange marker;
      marker.component.id = id;
      m_pending.push_back(marker);
      pending = &m_pending.back();
    }
    const int row = FindRow(id);
    if (row < 0) continue;
    if (pending->state == PendingChange::kAdded)
      m_grid->DeleteRow(row);  // never in the library: it goes without a trace
    else
      ColourRow(row, kDeletedColor);
    // For an added component this makes the entry a deletion of an id the library does not hold,
    // which ApplyPendingChanges passes over.
    pending->state = PendingChange::kDeleted;
  }
}

// m_pending is left as it is while the records get new ids, so a second call with the same list
// could hit other records.
void CComponents::ApplyPendingChanges() {
  std::vector<Component>& records = m_library.m_components;
  for (const PendingChange& p : m_pending) {
    // Looked up anew for each change, because push_back and erase invalidate iterators into the
    // vector.
    auto record = std::find_if(records.begin(), records.end(),
                               [id = p.component.id](const Component& c) { return c.id == id; });
    switch (p.state) {
      case PendingChange::kModified:
        if (record != records.end()) *record = p.component;
        break;
      case PendingChange::kAdded:
        records.push_back(p.component);
        break;
      case PendingChange::kDeleted:
        if (record != records.end()) records.erase(record);
        break;
      default:
        break;
    }
  }
  // Must wait until the loop is over, since the changes name records by their old ids. Records 1,
  // 2, 3 with 2 deleted and 4 added become 1, 3, 4 and are then numbered 1, 2, 3.
  for (std::size_t i = 0; i < records.size(); ++i) records[i].id = static_cast<std::int32_t>(i + 1);
  m_library.Changed();
}
