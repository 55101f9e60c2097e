// The page of group concentrations by carbon number, in mass, volume or mole per cent.
#include "ui/CDlgGroupInfo.h"

#include "calc/ResultTexts.h"
#include "components/CComponentLibrary.h"
#include "platform/ui/DataExchange.h"
#include "res/ResourceModule.h"

using platform::FromU16;

namespace {
// Draws a table whose columns come from the library and whose figures come from the run. A click
// on a radio button runs OnBasisChanged, which reads the buttons into m_nBasis and redraws through
// DrawTable; the owner calls DrawTable itself after the results change. Both sources are held by
// reference and read anew at each drawing, so they must outlive the page.
constexpr int kTemplate = 118;
constexpr int kIdGrid = 1019;
constexpr int kIdMass = 1028;
constexpr int kIdVolume = 1029;
constexpr int kIdMole = 1030;
}  // namespace

CDlgGroupInfo::CDlgGroupInfo(const CComponentLibrary& library, const GroupComposition& groups)
    : TemplateDialog(kTemplate), m_groups(groups), m_library(library) {}

CDlgGroupInfo::~CDlgGroupInfo() { DestroyWindow(); }

QWidget* CDlgGroupInfo::CreateControl(const res::ControlTemplate& control, QWidget* parent) {
  if (control.id != kIdGrid) return nullptr;
  auto* grid = new CGridCtrl(parent);
  grid->SetNotifyReceiver(this, kIdGrid);
  m_grid = grid;
  return grid;
}

// m_nBasis counts the buttons from kIdMass on: 1028 is 0, 1029 is 1, 1030 is 2.
void CDlgGroupInfo::DoDataExchange(platform::DataExchange& dx) { dx.Radio(kIdMass, m_nBasis); }

void CDlgGroupInfo::OnInitDialog() {
  StretchWithWindow(kIdGrid);
  if (m_grid) {
    m_grid->SetExtendedStyle(kGridLines | kGridFullRowSelect);
    SetColumns();
  }
  m_nBasis = 0;
  UpdateData(false);
  for (int id : {kIdMass, kIdVolume, kIdMole}) OnClicked(id, [this] { OnBasisChanged(); });
}

void CDlgGroupInfo::OnBasisChanged() {
  std::int32_t before = m_nBasis;
  UpdateData(true);
  // A click on the button already set leaves the value as it was and draws nothing.
  if (m_groups.m_results && m_nBasis != before) DrawTable();
}

void CDlgGroupInfo::SetColumns() {
  std::vector<QString> titles{FromU16(res::LoadString(res::IDS_COL_CN_GROUPS))};
  const std::vector<std::u16string> names = ShownGroupNames(m_library.GroupNames());
  // The first name is left out, so three names give four columns: the Cn column, two groups and
  // the total.
  for (std::size_t i = 1; i < names.size(); ++i) titles.push_back(FromU16(names[i]));
  titles.push_back(FromU16(res::LoadString(res::IDS_TOTAL)));

  std::vector<QString> shown;
  for (int i = 0; i < m_grid->GetColumnCount(); ++i) shown.push_back(m_grid->GetColumnTitle(i));
  // Unchanged titles leave the columns alone, with any widths the user has set.
  if (shown == titles) return;
  m_grid->setColumnCount(0);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const bool first = i == 0;
    m_grid->InsertColumn(static_cast<int>(i), titles[i], first ? Qt::AlignHCenter : Qt::AlignLeft,
                         m_grid->ColumnWidthFor(first ? 70 : 100, titles[i]));
  }
}

void CDlgGroupInfo::DrawTable() {
  if (!m_grid) return;
  m_grid->DeleteAllRows();
  // Comes before the check for results, so the headings follow the library even when the table
  // stays empty.
  SetColumns();
  if (!m_groups.m_results) return;
  GroupTableTexts table = GroupTableFor(m_groups, ShownGroupNames(m_library.GroupNames()), m_nBasis);
  m_grid->setUpdatesEnabled(false);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const TextRow& cells = table.rows[r];
    int row = m_grid->InsertRow(static_cast<int>(r), cells.empty() ? QString() : FromU16(cells[0]));
    for (std::size_t c = 1; c < cells.size(); ++c) m_grid->SetItemText(row, static_cast<int>(c), FromU16(cells[c]));
  }
  m_grid->setUpdatesEnabled(true);
}
