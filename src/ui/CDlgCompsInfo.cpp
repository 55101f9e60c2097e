// The page "Инфо. по комп.": the peaks of one analysis with their identification.
#include "ui/CDlgCompsInfo.h"

#include "calc/ResultTexts.h"
#include "platform/Format.h"
#include "res/ResourceModule.h"

using platform::FromU16;

namespace {
// Shows one analysis at a time, asking ComponentInfoFor for its texts at each showing instead of
// keeping them. FillSelector numbers the analyses and shows the first; after that a choice in the
// combo box runs ShowSelected, which empties the grid and fills it again. The results are held by
// reference, so they must outlive the page, and after they change the owner has to call
// FillSelector or ShowSelected.
constexpr int kTemplate = 117;
constexpr int kIdGrid = 1019;
constexpr int kIdSelector = 1026;
constexpr int kIdSampleName = 1014;
}  // namespace

CDlgCompsInfo::CDlgCompsInfo(const CalcResults& results) : TemplateDialog(kTemplate), m_results(results) {}

// The grid holds this object as its notify receiver and the combo box handler captures it, so the
// window goes before the members do.
CDlgCompsInfo::~CDlgCompsInfo() { DestroyWindow(); }

QWidget* CDlgCompsInfo::CreateControl(const res::ControlTemplate& control, QWidget* parent) {
  if (control.id != kIdGrid) return nullptr;
  auto* grid = new CGridCtrl(parent);
  grid->SetNotifyReceiver(this, kIdGrid);
  m_grid = grid;
  return grid;
}

void CDlgCompsInfo::OnInitDialog() {
  TemplateDialog::OnInitDialog();
  StretchWithWindow(kIdGrid);
  m_cbAnalysis = Item<QComboBox>(kIdSelector);
  if (m_cbAnalysis)
    QObject::connect(m_cbAnalysis.data(), &QComboBox::activated, Window(), [this](int) { ShowSelected(); });
  if (!m_grid) return;
  m_grid->SetExtendedStyle(kGridLines | kGridFullRowSelect);
  struct Column {
    int title;  // string id, 0 for "Cn"
    int width;
  };
  const Column columns[] = {{res::IDS_COL_NO, 45},        {res::IDS_COL_COMPONENT, 200}, {res::IDS_COL_GROUP, 110},
                            {0, 45},                      {res::IDS_COL_RETENTION, 120}, {res::IDS_COL_AREA, 100},
                            {res::IDS_COL_MASS, 80},      {res::IDS_COL_IDENTIFIED, 90}, {res::IDS_COL_INDEX, 60},
                            {res::IDS_COL_INDEX_DEVIATION, 90}, {res::IDS_COL_REFERENCE, 80}};
  int index = 0;
  for (const Column& c : columns) {
    QString title = c.title ? FromU16(res::LoadString(c.title)) : QStringLiteral("Cn");
    m_grid->InsertColumn(index++, title, Qt::AlignLeft, m_grid->ColumnWidthFor(c.width, title));
  }
}

void CDlgCompsInfo::ClearView() {
  if (m_cbAnalysis) m_cbAnalysis->clear();
  if (m_grid) m_grid->DeleteAllRows();
  SetDlgItemText(kIdSampleName, QString());
}

void CDlgCompsInfo::FillSelector(int count) {
  if (!m_cbAnalysis) return;
  m_cbAnalysis->clear();
  // Returns before ShowSelected: with no analyses the table and the sample name stay as they are
  // until ClearView empties them.
  if (count <= 0) return;
  for (int n = 1; n <= count; ++n) m_cbAnalysis->addItem(FromU16(platform::Format(u"%d", n)));
  // Setting the index in code does not emit activated, so ShowSelected has to be called directly.
  m_cbAnalysis->setCurrentIndex(0);
  ShowSelected();
}

void CDlgCompsInfo::ShowSelected() {
  if (!m_grid) return;
  m_grid->DeleteAllRows();
  // Entry 0 is analysis 1, so entry 2 asks for 3; with no entry chosen, or no selector, -1 becomes
  // 0.
  int k = m_cbAnalysis ? m_cbAnalysis->currentIndex() : -1;
  std::optional<ComponentInfoTexts> info = ComponentInfoFor(m_results, k + 1);
  if (!info) return;
  SetDlgItemText(kIdSampleName, FromU16(info->sampleName));
  m_grid->setUpdatesEnabled(false);
  for (std::size_t r = 0; r < info->rows.size(); ++r) {
    const TextRow& cells = info->rows[r];
    int row = m_grid->InsertRow(static_cast<int>(r), cells.empty() ? QString() : FromU16(cells[0]));
    for (std::size_t c = 1; c < cells.size(); ++c) m_grid->SetItemText(row, static_cast<int>(c), FromU16(cells[c]));
    // Rows past the end of the unidentified list stay uncoloured.
    if (r < info->unidentified.size() && info->unidentified[r]) m_grid->SetRowColors(row, RowColors{QColor(), kUnidentified});
  }
  m_grid->setUpdatesEnabled(true);
}
