// The host's dialog "Название пика": a peak named by hand from the module's base.
#include "host/PeakNameDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "host/HostText.h"
#include "host/ProfileStore.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Format.h"

namespace {

// Builds the dialog from a component base file and turns its three exclusive choices into one
// string. The constructor reads the base into the table, picks the n-paraffins out of it for the
// marker list and starts from the peak's present name. Typing goes through Filter, which hides
// rows and moves the selection; changes of selection or choice lead to UpdateOk, which asks
// ChosenName whether there is something to save. The radio buttons and the table's visible
// selection are the whole state: ChosenName works the result out from them on each call.
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

std::filesystem::path PeakNameDialog::BaseFileInUse(ProfileStore& profile) {
  std::int32_t base = 0;
  // A setting that is absent or holds no integer counts as 0 and gives the GOST file; a stored 1
  // gives the ASTM file.
  if (!profile.GetInt(u"plugins\\zelvat\\settings/SourceDateBase", base)) base = 0;
  return platform::ZelvatDataFolder() / (base == 0 ? "GASOLINE-GOST.csv" : "GASOLINE-ASTM.csv");
}

PeakNameDialog::PeakNameDialog(const ChromatogramPeak& peak, const std::filesystem::path& baseFile, QWidget* parent)
    : QDialog(parent), m_search(new QLineEdit(this)), m_components(new QTableWidget(this)), m_markers(new QComboBox(this)),
      m_byComponent(new QRadioButton(this)), m_byMarker(new QRadioButton(this)), m_noName(new QRadioButton(this)),
      m_current(new QLabel(this)) {
  setWindowTitle(HostText("Название пика", "Peak name"));
  // A failed read must not keep the dialog from opening: m_base then stays empty, so the table has
  // no rows, the marker list no entries, and "No name" remains usable.
  try {
    m_base = ReadBaseComponents(baseFile);
  } catch (const std::exception& e) {
    m_baseError = OutsideText(e.what());
  }
  const QString baseName = QString::fromStdString(baseFile.filename().string());
  // A file read without error but holding no component is treated like an unreadable one. The
  // first test keeps the text of a read error from being replaced.
  if (m_baseError.isEmpty() && m_base.empty())
    m_baseError = HostText("в файле %1 нет компонентов", "the file %1 holds no component").arg(baseName);

  // The name goes in last: arg() fills the lowest-numbered place left, so a name containing "%2"
  // put in earlier would itself be taken for a place.
  m_current->setText(HostText("Пик на %1 мин (канал %2, площадь %3). Сейчас: %4",
                              "Peak at %1 min (channel %2, area %3). Now: %4")
                         .arg(QString::fromStdU16String(platform::Format(u"%.3f", peak.time)))
                         .arg(peak.channel)
                         .arg(QString::fromStdU16String(platform::FormatG(peak.area, 6)))
                         .arg(peak.name.isEmpty() ? HostText("без названия", "no name") : QStringLiteral("«%1»").arg(peak.name)));
  m_current->setWordWrap(true);

  m_byComponent->setText(HostText("Компонент базы %1:", "A component of the base %1:").arg(baseName));
  m_search->setPlaceholderText(HostText("Поиск по названию…", "Search by name…"));
  m_search->setClearButtonEnabled(true);
  m_components->setColumnCount(4);
  m_components->setHorizontalHeaderLabels(
      {HostText("Компонент", "Component"), HostText("Доп. имя", "Other name"), QStringLiteral("Cn"), HostText("Группа", "Group")});
  // ChosenName returns the text of column 0, so an edited cell would become a name the base does
  // not have.
  m_components->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_components->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_components->setSelectionMode(QAbstractItemView::SingleSelection);
  m_components->verticalHeader()->hide();
  m_components->verticalHeader()->setDefaultSectionSize(m_components->fontMetrics().height() + 6);
  m_components->setWordWrap(false);
  m_components->setRowCount(static_cast<int>(m_base.size()));
  // Each row gets items in all four columns; SelectComponent, Filter and ChosenName use those of
  // columns 0 and 1 without a null check.
  for (int row = 0; row < static_cast<int>(m_base.size()); ++row) {
    const BaseComponent& c = m_base[static_cast<std::size_t>(row)];
    auto* cn = new QTableWidgetItem(QString::fromStdU16String(platform::Format(u"%d", c.carbonNumber)));
    cn->setTextAlignment(Qt::AlignCenter);
    m_components->setItem(row, 0, new QTableWidgetItem(Q(c.name)));
    m_components->setItem(row, 1, new QTableWidgetItem(Q(c.extraName)));
    m_components->setItem(row, 2, cn);
    m_components->setItem(row, 3, new QTableWidgetItem(Q(c.group)));
    // With wrapping and sideways scrolling off, a long additional name is cut at the column's
    // edge; the tooltip shows it whole.
    m_components->item(row, 1)->setToolTip(Q(c.extraName));
  }
  // The additional name takes what the others leave: no sideways scrolling.
  QHeaderView* header = m_components->horizontalHeader();
  for (int column : {0, 2, 3}) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  m_components->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // A marker is named as the base's n-paraffin of its carbon number, which the module reads
  // as a marker.
  m_byMarker->setText(HostText("н-Парафин Cn (маркер):", "n-paraffin Cn (marker):"));
  // The entry's text is for reading, its data is the base's name that ChosenName returns. A name
  // the base lists twice is added once, because findData already finds it the second time.
  for (const BaseComponent& c : m_base)
    if (IsNormalParaffin(c) && c.carbonNumber > 0 && m_markers->findData(Q(c.name)) < 0)
      m_markers->addItem(QStringLiteral("C%1 — %2").arg(c.carbonNumber).arg(Q(c.name)), Q(c.name));
  m_noName->setText(HostText("Без названия", "No name"));

  auto* group = new QButtonGroup(this);
  for (QRadioButton* button : {m_byComponent, m_byMarker, m_noName}) group->addButton(button);
  auto* error = new QLabel(HostText("База компонентов не прочитана: %1", "The component base could not be read: %1").arg(m_baseError), this);
  error->setWordWrap(true);
  error->setStyleSheet(QStringLiteral("QLabel { color: #a40000; }"));
  error->setVisible(!m_baseError.isEmpty());
  const bool haveBase = m_baseError.isEmpty();
  m_byComponent->setEnabled(haveBase);
  m_search->setEnabled(haveBase);
  m_components->setEnabled(haveBase);
  // This depends on the entries, not on haveBase: a base that was read but has no n-paraffin
  // disables the marker choice alone.
  m_byMarker->setEnabled(m_markers->count() > 0);
  m_markers->setEnabled(m_markers->count() > 0);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(HostText("Записать", "Save"));
  buttons->button(QDialogButtonBox::Cancel)->setText(HostText("Отмена", "Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* markerRow = new QHBoxLayout;
  markerRow->addWidget(m_byMarker);
  markerRow->addWidget(m_markers, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_current);
  layout->addWidget(error);
  layout->addWidget(m_byComponent);
  layout->addWidget(m_search);
  layout->addWidget(m_components, 1);
  layout->addLayout(markerRow);
  layout->addWidget(m_noName);
  layout->addWidget(buttons);

  connect(m_search, &QLineEdit::textChanged, this, &PeakNameDialog::Filter);
  // When the selected row still matches the typed text, Filter leaves the selection alone and no
  // selection signal comes, so typing has to switch the choice itself.
  connect(m_search, &QLineEdit::textEdited, this, [this] { m_byComponent->setChecked(true); });
  // Clearing the selection also arrives here; the test keeps an emptied table from taking the
  // choice away from another button.
  connect(m_components, &QTableWidget::itemSelectionChanged, this, [this] {
    if (!m_components->selectedItems().isEmpty()) m_byComponent->setChecked(true);
    UpdateOk();
  });
  // Double-clicking the row already selected changes no selection, so the choice is set here
  // before accept; otherwise ChosenName could still answer for the marker or for no name.
  connect(m_components, &QTableWidget::itemDoubleClicked, this, [this] {
    m_byComponent->setChecked(true);
    accept();
  });
  // The signal activated comes from a user's pick and not from setCurrentIndex, so preselecting a
  // marker in code does not pass through here.
  connect(m_markers, &QComboBox::activated, this, [this] { m_byMarker->setChecked(true); });
  connect(group, &QButtonGroup::buttonToggled, this, [this] { UpdateOk(); });
  m_okButton = buttons->button(QDialogButtonBox::Ok);

  // The peak's name as it stands is where the choice starts.
  if (!peak.name.isEmpty() && m_markers->findData(peak.name) >= 0) {
    // Markers are tried before the table, so a name found in both opens as a marker.
    m_markers->setCurrentIndex(m_markers->findData(peak.name));
    m_byMarker->setChecked(true);
  } else if (peak.name.isEmpty() || !SelectComponent(peak.name)) {
    (haveBase ? m_byComponent : m_noName)->setChecked(true);
  }
  // A name the base does not have leaves the component choice without a row, and saving stays
  // disabled until one is picked. Without a base the start is "No name", which can be saved at
  // once.
  UpdateOk();
  m_search->setFocus();
  resize(620, 520);
}

bool PeakNameDialog::SelectComponent(const QString& name) {
  for (int row = 0; row < m_components->rowCount(); ++row)
    if (m_components->item(row, 0)->text().compare(name, Qt::CaseInsensitive) == 0) {
      // An earlier search may have hidden the row, and ChosenName ignores hidden rows.
      m_components->setRowHidden(row, false);
      m_components->selectRow(row);
      m_components->scrollToItem(m_components->item(row, 0));
      // Needed when the row was selected already: selectRow then sends no signal that would switch
      // the choice.
      m_byComponent->setChecked(true);
      return true;
    }
  return false;
}

void PeakNameDialog::Filter(const QString& text) {
  const QString wanted = text.trimmed();
  for (int row = 0; row < m_components->rowCount(); ++row) {
    const bool match = wanted.isEmpty() || m_components->item(row, 0)->text().contains(wanted, Qt::CaseInsensitive) ||
                       m_components->item(row, 1)->text().contains(wanted, Qt::CaseInsensitive);
    m_components->setRowHidden(row, !match);
  }
  // The first match is the choice until another is clicked.
  const QList<QTableWidgetItem*> selected = m_components->selectedItems();
  // A selection that is still visible is kept. With "Butane" selected, typing "pent" hides it and
  // selects "Pentane"; emptying the search then shows all rows and leaves "Pentane" selected.
  if (!selected.isEmpty() && !m_components->isRowHidden(selected.first()->row())) return;
  m_components->clearSelection();
  for (int row = 0; row < m_components->rowCount(); ++row)
    if (!m_components->isRowHidden(row)) {
      m_components->selectRow(row);
      break;
    }
  UpdateOk();
}

void PeakNameDialog::UpdateOk() {
  // "No name" needs no further input, and the marker button is enabled only when the list has
  // entries; only the component choice can lack an answer.
  if (m_okButton) m_okButton->setEnabled(m_noName->isChecked() || m_byMarker->isChecked() || !ChosenName().isEmpty());
}

QString PeakNameDialog::ChosenName() const {
  if (m_byMarker->isChecked()) return m_markers->currentData().toString();
  if (m_byComponent->isChecked()) {
    const QList<QTableWidgetItem*> selected = m_components->selectedItems();
    // A row hidden by the search does not count, so the user never saves a component out of sight.
    // The empty result then equals that of "No name"; UpdateOk tells the two apart by the button.
    if (!selected.isEmpty() && !m_components->isRowHidden(selected.first()->row()))
      return m_components->item(selected.first()->row(), 0)->text();
  }
  return {};
}
