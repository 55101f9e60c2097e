// The page "Соответствие нормам": the limit set, the regulatory summary and its verdicts.
#include "ui/CDlgCompliance.h"

#include <QComboBox>
#include <QLabel>

#include "calc/ComplianceSummary.h"
#include "res/ResourceModule.h"

using platform::FromU16;

namespace {

// Keeps the page's state in plain members and copies it into the controls. SetChoices, Show and
// ShowProblem store what they are given and then call FillChoices, FillGrid or ShowNote, which
// return at once while their control does not exist. So the setters may run before the window is
// made, and OnInitDialog draws whatever has been stored by then. A choice by the user travels the
// other way, into m_chosen and out through m_onChoice.
struct Column {
  int title;
  int width;
  Qt::Alignment alignment;
};
const Column kColumns[] = {{res::IDS_COL_QUANTITY, 300, Qt::AlignLeft},
                           {res::IDS_COL_VALUE, 110, Qt::AlignRight},
                           {res::IDS_COL_LIMIT, 140, Qt::AlignRight},
                           {res::IDS_COL_VERDICT, 150, Qt::AlignLeft}};

}  // namespace

CDlgCompliance::CDlgCompliance() : TemplateDialog(kTemplate) {}

// The window is taken down here, while the members its combo box handler uses still exist; the
// base destructor runs after they are gone.
CDlgCompliance::~CDlgCompliance() { DestroyWindow(); }

QWidget* CDlgCompliance::CreateControl(const res::ControlTemplate& control, QWidget* parent) {
  if (control.id != kIdGrid) return nullptr;
  auto* grid = new CGridCtrl(parent);
  m_grid = grid;
  return grid;
}

void CDlgCompliance::OnInitDialog() {
  TemplateDialog::OnInitDialog();
  StretchWithWindow(kIdGrid);
  if (m_grid) {
    m_grid->SetExtendedStyle(kGridLines | kGridFullRowSelect | kGridInfoTip);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
      const QString title = FromU16(res::LoadString(kColumns[i].title));
      m_grid->InsertColumn(i, title, kColumns[i].alignment, m_grid->ColumnWidthFor(kColumns[i].width, title));
    }
  }
  if (auto* note = Item<QLabel>(kIdNote)) note->setWordWrap(true);
  ShowNote();
  if (auto* limits = Item<QComboBox>(kIdLimits)) {
    // Qt emits activated only for a choice by the user, so SetChoices cannot set off m_onChoice.
    // Choosing the set already in use does nothing.
    QObject::connect(limits, qOverload<int>(&QComboBox::activated), Window(), [this](int index) {
      if (index < 0 || static_cast<std::size_t>(index) >= m_choices.size()) return;
      if (m_choices[static_cast<std::size_t>(index)].name == m_chosen) return;
      m_chosen = m_choices[static_cast<std::size_t>(index)].name;
      if (m_onChoice) m_onChoice(m_chosen);
    });
  }
  FillChoices();
  FillGrid();
}

void CDlgCompliance::SetChoices(const std::vector<Choice>& sets, const std::string& chosen) {
  m_choices.clear();
  m_choices.push_back({"", res::LoadString(res::IDS_NO_LIMIT_SET)});
  m_choices.insert(m_choices.end(), sets.begin(), sets.end());
  m_chosen = chosen;
  FillChoices();
}

void CDlgCompliance::Show(const ComplianceSummary* summary) {
  m_rows.clear();
  m_failing.clear();
  m_noVerdict = summary ? NoVerdictSentence(*summary) : std::u16string();
  if (summary) {
    m_rows = ComplianceTexts(*summary);
    // The figure's index serves as the row number, so ComplianceTexts must give one row per figure
    // in the same order.
    for (std::size_t i = 0; i < summary->figures.size(); ++i)
      if (summary->figures[i].complies == false) m_failing.push_back(static_cast<int>(i));
  }
  FillGrid();
  ShowNote();
}

void CDlgCompliance::ShowProblem(const std::u16string& text) {
  m_problem = text;
  ShowNote();
}

void CDlgCompliance::ShowNote() {
  auto* note = Item<QLabel>(kIdNote);
  if (!note) return;
  // A stored problem hides the sentence about missing verdicts; the standing note appears,
  // unstyled, only when both are empty.
  const std::u16string& warning = m_problem.empty() ? m_noVerdict : m_problem;
  note->setText(FromU16(warning.empty() ? res::LoadString(res::IDS_COMPLIANCE_NOTE) : warning));
  note->setStyleSheet(warning.empty() ? QString() : QStringLiteral("QLabel { color: #b00000; }"));
}

void CDlgCompliance::FillChoices() {
  auto* limits = Item<QComboBox>(kIdLimits);
  if (!limits) return;
  QSignalBlocker quiet(limits);
  limits->clear();
  // A chosen name that is not in the list shows entry 0, while m_chosen keeps that name.
  int current = 0;
  for (std::size_t i = 0; i < m_choices.size(); ++i) {
    limits->addItem(FromU16(m_choices[i].title));
    if (m_choices[i].name == m_chosen) current = static_cast<int>(i);
  }
  limits->setCurrentIndex(current);
}

void CDlgCompliance::FillGrid() {
  if (!m_grid) return;
  m_grid->setUpdatesEnabled(false);
  m_grid->DeleteAllRows();
  for (std::size_t r = 0; r < m_rows.size(); ++r) {
    const TextRow& cells = m_rows[r];
    // A row without cells is still inserted, so that the numbers in m_failing keep pointing at
    // their rows.
    const int row = m_grid->InsertRow(static_cast<int>(r), cells.empty() ? QString() : FromU16(cells[0]));
    for (std::size_t c = 1; c < cells.size(); ++c) m_grid->SetItemText(row, static_cast<int>(c), FromU16(cells[c]));
  }
  for (int row : m_failing) m_grid->SetRowColors(row, RowColors{QColor(176, 0, 32), QColor(), 0});
  m_grid->setUpdatesEnabled(true);
}
