// The host's modal choice of analyses for a module (TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX).
#include "host/AssayIdDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "host/AssayListPanel.h"
#include "host/HostText.h"

AssayIdDialog::AssayIdDialog(const QString& database, int capacity, QWidget* parent)
    : QDialog(parent), m_capacity(capacity), m_list(new AssayListPanel(this)), m_note(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(HostText("Выбор анализов", "Select analyses"));
  m_buttons->button(QDialogButtonBox::Ok)->setText(HostText("Выбрать", "Select"));
  m_buttons->button(QDialogButtonBox::Cancel)->setText(HostText("Отмена", "Cancel"));
  auto* hint = new QLabel(HostText("База данных: %1", "Database: %1").arg(database), this);
  // Lets the user select and copy the database path.
  hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hint);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_note);
  layout->addWidget(m_buttons);
  resize(760, 460);

  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected before the list is loaded, so the selectionChanged that Reload emits at its end
  // already reaches UpdateState.
  connect(m_list, &AssayListPanel::selectionChanged, this, &AssayIdDialog::UpdateState);
  // Activating a row confirms the dialog without going through the Select button, so it repeats
  // that button's condition: at least one analysis must be selected.
  connect(m_list, &AssayListPanel::rowActivated, this, [this] {
    if (!m_list->SelectedIds().empty()) accept();
  });
  m_list->Reload(database);
  m_list->View()->setFocus();
  UpdateState();
}

// Cuts the list to the capacity, keeping the rows highest in the table's current sort order: with
// capacity 5 and 8 rows selected, the first 5 identifiers remain. A negative capacity counts as 0
// and gives an empty list.
std::vector<std::uint32_t> AssayIdDialog::SelectedIds() const {
  std::vector<std::uint32_t> ids = m_list->SelectedIds();
  if (ids.size() > static_cast<std::size_t>(std::max(m_capacity, 0))) ids.resize(static_cast<std::size_t>(std::max(m_capacity, 0)));
  return ids;
}

QString AssayIdDialog::Note() const { return m_note->text(); }

void AssayIdDialog::UpdateState() {
  std::size_t selected = m_list->SelectedIds().size();
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(selected > 0);
  // The error is tested before the row count because a failed read also leaves the table empty.
  // The list panel shows the reason itself, so the note stays blank instead of claiming that the
  // database holds no analyses.
  if (!m_list->Error().isEmpty())
    m_note->setText(QString());
  else if (m_list->RowCount() == 0)
    m_note->setText(HostText("В базе данных нет анализов.", "The database holds no analyses."));
  else if (selected > static_cast<std::size_t>(m_capacity))
    m_note->setText(HostText("Выбрано анализов: %1. Будут переданы первые %2.",
                             "%1 analyses selected. The first %2 will be passed on.")
                        .arg(selected)
                        .arg(m_capacity));
  else
    m_note->setText(HostText("Выбрано анализов: %1", "Analyses selected: %1").arg(selected));
  // A blank note is hidden so that it takes no space in the layout.
  m_note->setVisible(!m_note->text().isEmpty());
}
