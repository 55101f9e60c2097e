#include "ui/CDlgGroupInfo.h"

#include "calc/ResultTexts.h"
#include "components/CComponentLibrary.h"
#include "platform/ui/DataExchange.h"
#include "res/ResourceModule.h"

using platform::FromU16;

namespace {
constexpr int kTemplate = 118;
constexpr int kIdGrid = 1019;
constexpr int kIdMass = 1028;
constexpr int kIdVolume = 1029;
constexpr int kIdMole = 1030;
}  // namespace

CDlgGroupInfo::CDlgGroupInfo(const CComponentLibrary& library) : TemplateDialog(kTemplate), m_library(library) {}

CDlgGroupInfo::~CDlgGroupInfo() { DestroyWindow(); }

QWidget* CDlgGroupInfo::CreateControl(const res::ControlTemplate& control, QWidget* parent) {
  if (control.id != kIdGrid) return nullptr;
  auto* grid = new CGridCtrl(parent);
  grid->SetNotifyReceiver(this, kIdGrid);
  m_grid = grid;
  return grid;
}

void CDlgGroupInfo::DoDataExchange(platform::DataExchange& dx) { dx.Radio(kIdMass, m_nBasis); }

void CDlgGroupInfo::OnInitDialog() {
  StretchWithWindow(kIdGrid);
  if (m_grid) {
    m_grid->SetExtendedStyle(kGridLines | kGridFullRowSelect);
    auto add = [this](int index, const QString& title, Qt::Alignment alignment, int width) {
      m_grid->InsertColumn(index, title, alignment, m_grid->ColumnWidthFor(width, title));
    };
    int index = 0;
    add(index++, FromU16(res::LoadString(res::IDS_COL_CN_GROUPS)), Qt::AlignHCenter, 70);
    const std::vector<std::u16string>& names = m_library.GroupNames();
    for (std::size_t i = 1; i < names.size(); ++i) add(index++, FromU16(names[i]), Qt::AlignLeft, 100);
    add(index, FromU16(res::LoadString(res::IDS_TOTAL)), Qt::AlignLeft, 100);
  }
  m_nBasis = 0;
  UpdateData(false);
  for (int id : {kIdMass, kIdVolume, kIdMole}) OnClicked(id, [this] { OnBasisChanged(); });
}

void CDlgGroupInfo::OnBasisChanged() {
  std::int32_t before = m_nBasis;
  UpdateData(true);
  if (m_groups.m_results && m_nBasis != before) DrawTable();
}

void CDlgGroupInfo::DrawTable() {
  if (!m_grid) return;
  m_grid->DeleteAllRows();
  if (!m_groups.m_results) return;
  GroupTableTexts table = GroupTableFor(m_groups, m_library.GroupNames(), m_nBasis);
  m_grid->setUpdatesEnabled(false);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const TextRow& cells = table.rows[r];
    int row = m_grid->InsertRow(static_cast<int>(r), cells.empty() ? QString() : FromU16(cells[0]));
    for (std::size_t c = 1; c < cells.size(); ++c) m_grid->SetItemText(row, static_cast<int>(c), FromU16(cells[c]));
  }
  m_grid->setUpdatesEnabled(true);
}
