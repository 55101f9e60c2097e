// The host's window of one chromatogram file (TARVEL_SERVICE_OPEN_ASSAY_FILE).
#include "host/ChromatogramViewer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "data/CTarvelFile4.h"
#include "data/SignalScale.h"
#include "host/AssayPeakTable.h"
#include "host/AssayTableModel.h"
#include "host/ChromatogramPlot.h"
#include "host/HostText.h"
#include "host/PeakNameDialog.h"
#include "host/import/Reintegration.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Format.h"

namespace {

// Reads one chromatogram file and builds a window around it: the plot beside tabs with the peak
// table and the passport, or a single label with the reason when the read fails. ReloadPeaks takes
// the peaks from the database or falls back to those kept from the file, hands them to the plot
// and refills the table, so a table row and an index into the plot's peaks mean the same peak.
// Selection runs through the table, whose signal updates the plot and the naming button. After a
// failed read the plot, table, button and source label stay null, which the public methods test
// for.
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// Infinity and NaN come out as a dash, so callers can pass a value that was not determined without
// testing it first.
QString Number(double value, int precision = 6) {
  return std::isfinite(value) ? Q(platform::FormatG(value, precision)) : QStringLiteral("—");
}

QString YesNo(bool value) { return value ? HostText("да", "yes") : HostText("нет", "no"); }

// With a null `parent` the row goes to the top level of `tree`, otherwise under `parent`. The
// item's constructor attaches it, so the tree owns it and the returned pointer serves only to hang
// child rows on. The tooltip repeats the value for when the column is too narrow for it.
QTreeWidgetItem* AddRow(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& name, const QString& value) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, name);
  item->setText(1, value);
  item->setToolTip(1, value);
  return item;
}

// The peaks of the file's own tables, for a file no analysis of the database names.
std::vector<ChromatogramPeak> FilePeaks(const CTarvelFile4& chromatogram) {
  // The peaks of all channels go into one flat list and are told apart by `channel`. The row, the
  // code and the baseline keep their defaults, because the file's table supplies none of them
  // here; that is why these peaks show no code and cannot be named.
  std::vector<ChromatogramPeak> peaks;
  for (const Channel& channel : chromatogram.m_channels)
    for (const PeakTableItem& item : channel.table) {
      ChromatogramPeak peak;
      peak.channel = channel.number;
      peak.time = item.time;
      peak.start = item.front;
      peak.end = item.back;
      peak.area = item.area;
      peak.height = item.height;
      peak.share = item.concent;
      peak.name = Q(item.name);
      peaks.push_back(std::move(peak));
    }
  return peaks;
}

// "BB", "BV", … as a chemist reads them, for the code's tooltip.
QString CodeMeaning(const ChromatogramPeak& peak) {
  if (peak.code.isEmpty()) return {};
  // Only B and V are put into words; another letter is shown as it stands, and the skims are
  // explained by the sentences appended below. A peak starting with B and ending with V reads
  // "Start: on the baseline; end: a drop at a valley".
  auto end = [](QChar letter) {
    return letter == QLatin1Char('B')   ? HostText("на базовой линии", "on the baseline")
           : letter == QLatin1Char('V') ? HostText("перпендикуляр во впадине", "a drop at a valley")
                                        : QString(letter);
  };
  QString text = HostText("Начало: %1; конец: %2", "Start: %1; end: %2").arg(end(peak.StartLetter()), end(peak.EndLetter()));
  if (peak.Tangent()) text += HostText("; срезан касательной с большего пика", "; skimmed off a larger peak by a tangent");
  if (peak.Exponential())
    text += HostText("; срезан экспонентой с хвоста большего пика", "; skimmed off a larger peak's tail by an exponential");
  if (peak.HasBaseline())
    text += HostText("\nБазовая линия: %1 → %2", "\nBaseline: %1 → %2").arg(Number(peak.baselineStart), Number(peak.baselineEnd));
  return text;
}

}  // namespace

// A successful read gives an empty text, which is what Reason() promises for a file that is shown.
QString ChromatogramViewer::ReasonText(std::int32_t result) {
  if (result == CTarvelFile4::kRead) return {};
  const AiaError why = ChromatogramReadFailure(result);
  return OutsideText(why.Russian(), why.what());
}

// The screen's free area less the margin caps the size, and 480 × 320 is the floor. A free area of
// 1024 × 600 leaves exactly 1000 × 560, one of 800 × 480 gives 776 × 440. The floor is applied
// last, so on a very small screen it wins over the cap. Without a screen the full size is
// returned.
QSize ChromatogramViewer::FittingSize(const QWidget* window) {
  QSize size(1000, 560);
  if (const QScreen* screen = window->screen()) {
    // Room for the frame and the title bar, so that the close button stays on the screen.
    const QSize room = screen->availableGeometry().size() - QSize(24, 40);
    size = size.boundedTo(room).expandedTo(QSize(480, 320));
  }
  return size;
}

// The order of the steps matters: the file is read first, then the widgets are made, and only then
// are the channels and peaks handed over, since ReloadPeaks writes to the plot, the table, the
// button and the source label.
ChromatogramViewer::ChromatogramViewer(const QString& file, QWidget* parent, const QString& database)
    : QWidget(parent, Qt::Window), m_file(file), m_database(database) {
  // Closing the window deletes the object, so whoever opened it must not use a plain pointer to it
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  QString shownName = AssayTableModel::FileNamePart(file);
  setWindowTitle(HostText("Хроматограмма — %1", "Chromatogram — %1").arg(OutsideText(shownName.isEmpty() ? file : shownName)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);

  CTarvelFile4 chromatogram;
  std::u16string path = file.toStdU16String();
  // An empty name is not passed to the reader but given the code of a failed opening, so it takes
  // the same path as an unreadable file.
  m_result = file.isEmpty() ? CTarvelFile4::kOpenFailed : chromatogram.Read(path.c_str());
  if (m_result != CTarvelFile4::kRead) {
    m_reason = ReasonText(m_result);
    // Both texts go into one arg() call, which fills the places in a single pass: a "%2" inside a
    // file name stays as it is.
    auto* message = new QLabel(HostText("Не удалось показать хроматограмму\n%1\n\nПричина: %2",
                                        "The chromatogram cannot be shown\n%1\n\nReason: %2")
                                   .arg(file.isEmpty() ? HostText("(имя файла не задано)", "(no file name)") : OutsideText(file), m_reason),
                               this);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);
    resize(640, 240);
    // The constructor ends here with the members for the plot and the table still null; IsRead()
    // tells the two kinds of window apart.
    return;
  }

  const Passport& passport = chromatogram.m_passport;
  // The label shows rich text, so the sample's name is escaped; a "<" in it would otherwise be
  // taken for markup.
  QString heading = Q(passport.sample).toHtmlEscaped();
  QString when = AssayTableModel::DateText(passport.andate);
  auto* title = new QLabel(QStringLiteral("<b>%1</b>&nbsp;&nbsp;%2&nbsp;&nbsp;<span style='color:#666'>%3</span>")
                               .arg(heading.isEmpty() ? HostText("Проба без названия", "Unnamed sample") : heading, when,
                                    shownName.toHtmlEscaped()),
                           this);
  m_source = new QLabel(this);
  m_source->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* legend = new QLabel(
      HostText("<span style='color:#1e8c3c'>━━ базовая линия</span>&nbsp;&nbsp;"
               "<span style='color:#d66e00'>╍╍ срез</span>&nbsp;&nbsp;"
               "<span style='color:#696969'>│ перпендикуляр, ┆ границы</span>",
               "<span style='color:#1e8c3c'>━━ baseline</span>&nbsp;&nbsp;"
               "<span style='color:#d66e00'>╍╍ skim</span>&nbsp;&nbsp;"
               "<span style='color:#696969'>│ drop line, ┆ limits</span>"),
      this);
  auto* heads = new QHBoxLayout;
  heads->addWidget(title, 1);
  heads->addWidget(m_source);
  layout->addLayout(heads);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* plotSide = new QWidget(splitter);
  auto* plotLayout = new QVBoxLayout(plotSide);
  plotLayout->setContentsMargins(0, 0, 0, 0);
  m_plot = new ChromatogramPlot(plotSide);
  plotLayout->addWidget(m_plot, 1);
  plotLayout->addWidget(legend);
  auto* tabs = new QTabWidget(splitter);
  tabs->addTab(MakePeakPage(), HostText("Пики", "Peaks"));
  tabs->addTab(MakePassport(chromatogram), HostText("Паспорт", "Passport"));
  // The order of these two calls puts the plot on the left and makes it index 0 for the stretch
  // factors below, so extra width is shared 3 to 2 in its favour.
  splitter->addWidget(plotSide);
  splitter->addWidget(tabs);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setSizes({540, 450});
  layout->addWidget(splitter, 1);

  // The file's peaks are copied out before the next line moves the channels, with their peak
  // tables, into the plot. The passport is a separate member and stays usable after that move.
  m_filePeaks = FilePeaks(chromatogram);
  m_plot->SetChannels(std::move(chromatogram.m_channels), passport.duration, SignalScaleOf(passport));
  connect(m_plot, &ChromatogramPlot::peakClicked, this, &ChromatogramViewer::SelectPeak);
  ReloadPeaks();
  resize(FittingSize(this));
}

QString ChromatogramViewer::PeakSource() const { return m_source ? m_source->text() : QString(); }

// Runs once from the constructor and again after each attempt to write a name. The number, the
// method and the peaks are replaced together, so the table's captions and the source line match
// the peaks shown.
void ChromatogramViewer::ReloadPeaks() {
  if (!m_plot) return;
  AssayPeakTable table = AssayPeakTable::OfFile(m_database, m_file);
  m_assayId = table.assayId;
  m_integrated = table.integrated;
  m_method = table.method;
  const int selected = m_plot->SelectedPeak();
  // The selection is remembered by database row and not by index, because a new integration can
  // shift the indices. It has to be read before SetPeaks replaces the list. Row 0 stands for no
  // row, so a selected peak of the file's own table is not found again after a reload.
  const std::int64_t selectedRow = selected >= 0 ? m_plot->Peaks()[static_cast<std::size_t>(selected)].row : 0;
  // The database's peaks are moved, while the file's are copied, so that m_filePeaks is still
  // there for the next reload.
  m_plot->SetPeaks(m_assayId != 0 ? std::move(table.peaks) : m_filePeaks);
  // An error takes precedence over the source of the peaks. The method's name is inserted last,
  // after the number, so a percent sign followed by a digit in it is not taken for a place to
  // fill.
  QString source;
  if (!table.error.isEmpty())
    source = QStringLiteral("<span style='color:#a40000'>%1</span>").arg(table.error.toHtmlEscaped());
  else if (m_assayId == 0)
    source = HostText("Пики: таблица файла", "Peaks: the file's table");
  else if (m_integrated)
    source = m_method.isEmpty() ? HostText("Анализ № %1, пики интегратора", "Analysis %1, the integrator's peaks").arg(m_assayId)
                                : HostText("Анализ № %1, метод «%2»", "Analysis %1, method “%2”")
                                      .arg(m_assayId)
                                      .arg(m_method.toHtmlEscaped());
  else
    source = HostText("Анализ № %1", "Analysis %1").arg(m_assayId);
  m_source->setText(source);
  m_source->setToolTip(table.error);
  FillPeakTable();
  // The peak chosen before stays chosen when its row is still there.
  int again = -1;
  for (std::size_t i = 0; selectedRow != 0 && i < m_plot->Peaks().size(); ++i)
    if (m_plot->Peaks()[i].row == selectedRow) again = static_cast<int>(i);
  // Also called with -1, which clears the plot's highlight and the button after the table was
  // refilled with its signals blocked.
  SelectPeak(again);
}

// The page has no parent yet; the tab widget takes it over in addTab. The seven columns are those
// of the enum in FillPeakTable, and both must change together.
QWidget* ChromatogramViewer::MakePeakPage() {
  auto* page = new QWidget;
  m_peakTable = new QTableWidget(0, 7, page);
  m_peakTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_peakTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_peakTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_peakTable->verticalHeader()->hide();
  m_peakTable->verticalHeader()->setDefaultSectionSize(m_peakTable->fontMetrics().height() + 6);
  m_peakTable->setAlternatingRowColors(true);
  m_peakTable->setWordWrap(false);
  m_peakTable->setContextMenuPolicy(Qt::CustomContextMenu);
  m_nameButton = new QPushButton(HostText("Назвать пик…", "Name the peak…"), page);
  m_nameButton->setEnabled(false);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_peakTable, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_nameButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(m_nameButton, &QPushButton::clicked, this, &ChromatogramViewer::NameSelectedPeak);
  // This is where a selection takes effect, whether it came from a click in the table or through
  // SelectPeak from the plot. Whole rows are selected one at a time, so the first selected item is
  // enough to find the row. The button is enabled only for a peak with a database row.
  connect(m_peakTable, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetItem*> items = m_peakTable->selectedItems();
    const int index = items.isEmpty() ? -1 : items.first()->row();
    m_plot->SetSelectedPeak(index);
    m_nameButton->setEnabled(index >= 0 && m_plot->Peaks()[static_cast<std::size_t>(index)].row != 0);
  });
  connect(m_peakTable, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* item) {
    // The peak and its neighbours: five widths either side.
    const ChromatogramPeak& peak = m_plot->Peaks()[static_cast<std::size_t>(item->row())];
    // A peak without limits is given a width of 0.2 min. One at 10.0 min with limits 9.9 and 10.1
    // has the same width, and both are shown from 9.0 to 11.0 min.
    const double width = peak.HasLimits() ? peak.end - peak.start : 0.2;
    m_plot->SetTimeRange(peak.time - 5 * width, peak.time + 5 * width);
  });
  connect(m_peakTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The button's state doubles as the test for whether the selected peak can be named, so the
    // rule stands in one place.
    if (!m_nameButton->isEnabled()) return;
    QMenu menu(this);
    menu.addAction(m_nameButton->text(), this, &ChromatogramViewer::NameSelectedPeak);
    // A scroll area reports the position in its viewport's coordinates, so the viewport does the
    // mapping; the table itself would be off by the headers.
    menu.exec(m_peakTable->viewport()->mapToGlobal(at));
  });
  return page;
}

// Rows are written in the order of the plot's peaks and sorting is left off. The selection and
// double-click handlers use the row number as the peak's index, so sorting the table would make
// them pick the wrong peak.
void ChromatogramViewer::FillPeakTable() {
  enum Column { kTime, kName, kCode, kArea, kHeight, kShare, kChannel };
  const std::vector<ChromatogramPeak>& peaks = m_plot->Peaks();
  // Clearing the table drops its selection. Blocked signals keep the selection handler from
  // running against a half-filled table; ReloadPeaks sets the selection itself afterwards.
  const QSignalBlocker quiet(m_peakTable);
  m_peakTable->clearContents();
  m_peakTable->setRowCount(static_cast<int>(peaks.size()));
  // The labels are set on each fill because the share column's caption depends on where the peaks
  // come from. This call also creates the header items that the tooltips below are attached to.
  m_peakTable->setHorizontalHeaderLabels({HostText("Время, мин", "Time, min"), HostText("Компонент", "Component"),
                                          HostText("Код", "Code"), HostText("Площадь", "Area"),
                                          HostText("Высота", "Height"),
                                          m_assayId != 0 ? HostText("Доля, %", "Share, %") : HostText("Конц., %", "Conc., %"),
                                          HostText("Канал", "Channel")});
  m_peakTable->horizontalHeaderItem(kShare)->setToolTip(m_assayId != 0 ? HostText("Доля площади пика в площади канала, %",
                                                                                  "The peak's share of its channel's area, %")
                                                                        : QString());
  m_peakTable->horizontalHeaderItem(kCode)->setToolTip(
      HostText("Как проведена базовая линия: B — на базовой линии, V — перпендикуляр во впадине; T, E — срез "
               "касательной или экспонентой",
               "How the baseline was drawn: B on the baseline, V a drop at a valley; T, E a tangent or exponential skim"));
  // With no peaks the loop does not run, so front() is not reached on an empty list and the
  // channel column is hidden.
  bool oneChannel = true;
  for (const ChromatogramPeak& peak : peaks) oneChannel = oneChannel && peak.channel == peaks.front().channel;
  for (int row = 0; row < static_cast<int>(peaks.size()); ++row) {
    const ChromatogramPeak& peak = peaks[static_cast<std::size_t>(row)];
    auto cell = [&](int column, const QString& text, Qt::Alignment alignment) {
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(alignment | Qt::AlignVCenter);
      m_peakTable->setItem(row, column, item);
      return item;
    };
    cell(kTime, std::isfinite(peak.time) ? Q(platform::Format(u"%.3f", peak.time)) : QStringLiteral("—"), Qt::AlignRight);
    QTableWidgetItem* name = cell(kName, peak.name.isEmpty() ? HostText("(без названия)", "(unnamed)") : peak.name, Qt::AlignLeft);
    name->setToolTip(name->text());
    if (peak.name.isEmpty()) name->setForeground(QColor(120, 120, 120));
    cell(kCode, peak.code, Qt::AlignHCenter)->setToolTip(CodeMeaning(peak));
    cell(kArea, Number(peak.area), Qt::AlignRight);
    cell(kHeight, Number(peak.height), Qt::AlignRight);
    // A share that is not finite leaves the cell empty, unlike area and height, which show a dash.
    cell(kShare, std::isfinite(peak.share) ? Number(peak.share, 4) : QString(), Qt::AlignRight);
    cell(kChannel, Q(platform::Format(u"%d", peak.channel)), Qt::AlignRight);
  }
  // A file of one channel needs no channel column.
  m_peakTable->setColumnHidden(kChannel, oneChannel);
  m_peakTable->resizeColumnsToContents();
  // A long name is cut to about twenty characters' width so that the columns after it stay in
  // view; the cell's tooltip has the full name.
  m_peakTable->setColumnWidth(kName, std::min(m_peakTable->columnWidth(kName), m_peakTable->fontMetrics().averageCharWidth() * 20));
}

void ChromatogramViewer::SelectPeak(int index) {
  // An index out of range means no selection. The plot and the button are reset directly, because
  // clearSelection() sends no signal when nothing was selected.
  if (index < 0 || index >= m_peakTable->rowCount()) {
    m_peakTable->clearSelection();
    m_plot->SetSelectedPeak(-1);
    m_nameButton->setEnabled(false);
    return;
  }
  // Selecting the row triggers the handler set up in MakePeakPage, which highlights the peak in
  // the plot and sets the button.
  m_peakTable->selectRow(index);
  m_peakTable->scrollToItem(m_peakTable->item(index, 0));
}

void ChromatogramViewer::NameSelectedPeak() {
  const int index = m_plot ? m_plot->SelectedPeak() : -1;
  if (index < 0 || m_plot->Peaks()[static_cast<std::size_t>(index)].row == 0) return;
  // Calling an empty std::function would throw, so without a source the dialog gets an empty path.
  const std::filesystem::path base = m_baseFile ? m_baseFile() : std::filesystem::path();
  PeakNameDialog dialog(m_plot->Peaks()[static_cast<std::size_t>(index)], base, this);
  if (dialog.exec() != QDialog::Accepted) return;
  NamePeak(index, dialog.ChosenName());
}

// Returns true only when the name was written. The peaks are read again after a failure too, since
// the usual reason for a missing row is that the table shown is out of date.
bool ChromatogramViewer::NamePeak(int index, const QString& name) {
  if (!m_plot || index < 0 || index >= static_cast<int>(m_plot->Peaks().size())) return false;
  const ChromatogramPeak& peak = m_plot->Peaks()[static_cast<std::size_t>(index)];
  if (peak.row == 0 || m_assayId == 0) return false;  // a peak of the file's own table has no row to name
  QString failure;
  try {
    // The writer lives only inside the try block, so it is gone before ReloadPeaks reads the same
    // database. The schema is upgraded before the name is written. The peak's time is passed along
    // with its row, and a false result is reported as a peak that no longer exists.
    HostDatabaseWriter database(m_database.toStdString(), HostDatabaseWriter::Open::Existing);
    database.UpgradeSchema();
    if (!database.NamePeak(m_assayId, peak.row, peak.time, name.toStdU16String()))
      failure = HostText("этого пика больше нет в базе данных (анализ интегрирован заново?). Таблица пиков прочитана "
                         "заново.",
                         "the peak is no longer in the database (was the analysis integrated again?). The peak table "
                         "is read again.");
  } catch (const std::exception& e) {
    const AiaError why = DatabaseFailure(m_database.toStdString(), e.what());
    failure = OutsideText(why.Russian(), why.what());
  }
  // `peak` refers into the plot's list, which this call replaces, so it must not be used below.
  ReloadPeaks();
  if (!failure.isEmpty()) {
    QMessageBox::warning(this, HostText("Название пика", "Peak name"),
                         HostText("Название не записано: %1", "The name was not written: %1").arg(failure));
    return false;
  }
  emit peakNamed(m_assayId);
  return true;
}

// Builds the tree without a parent, as MakePeakPage does with its page, and keeps no reference to
// `chromatogram`, which is local to the constructor.
QWidget* ChromatogramViewer::MakePassport(const CTarvelFile4& chromatogram) {
  const Passport& p = chromatogram.m_passport;
  auto* tree = new QTreeWidget;
  tree->setColumnCount(2);
  tree->setHeaderLabels({HostText("Поле", "Field"), HostText("Значение", "Value")});
  tree->setRootIsDecorated(true);
  tree->setAlternatingRowColors(true);
  AddRow(tree, nullptr, HostText("Проба", "Sample"), Q(p.sample));
  AddRow(tree, nullptr, HostText("Дата анализа", "Analysis date"), AssayTableModel::DateText(p.andate));
  AddRow(tree, nullptr, HostText("Дата записи", "Recorded"), AssayTableModel::DateText(p.date));
  AddRow(tree, nullptr, HostText("Длительность, мин", "Duration, min"), Number(p.duration));
  AddRow(tree, nullptr, HostText("Метод", "Method"), Q(p.method));
  AddRow(tree, nullptr, HostText("Серия", "Series"), Q(p.series));
  AddRow(tree, nullptr, HostText("Смесь", "Mixture"), Q(p.mixture));
  AddRow(tree, nullptr, HostText("Градуировка", "Calibration"), YesNo(p.graduation));
  AddRow(tree, nullptr, HostText("Брак", "Defective"), YesNo(p.defect));
  // An entry without a title is listed under its name.
  for (const PassportEntry& entry : p.entries)
    AddRow(tree, nullptr, entry.title.empty() ? Q(entry.name) : Q(entry.title), Q(entry.value));
  for (const ColumnInfo& c : p.columns) {
    QTreeWidgetItem* column =
        AddRow(tree, nullptr, HostText("Колонка, канал %1", "Column, channel %1").arg(c.channel), Q(c.name));
    // Only what the host recorded for the column.
    auto text = [&](const QString& name, const std::u16string& value) {
      if (!value.empty()) AddRow(tree, column, name, Q(value));
    };
    // Zero counts as not recorded, so a column without a known length gets no "Length" row instead
    // of one reading 0.
    auto number = [&](const QString& name, double value) {
      if (value != 0.0) AddRow(tree, column, name, Number(value));
    };
    text(HostText("Марка", "Brand"), c.brand);
    number(HostText("Длина, м", "Length, m"), c.length);
    number(HostText("Диаметр, мм", "Diameter, mm"), c.diameter);
    number(HostText("Плёнка, мкм", "Film, µm"), c.film);
    text(HostText("Фаза", "Phase"), c.phase);
    text(HostText("Газ-носитель", "Carrier gas"), c.carrier);
    text(HostText("Серийный номер", "Serial number"), c.serial);
  }
  AddRow(tree, nullptr, HostText("Идентификатор", "Identifier"), Q(p.assayid));
  AddRow(tree, nullptr, HostText("Файл", "File"), m_file);
  // Expanding comes before the width is measured, because rows inside a closed branch are not
  // counted and their longer names would be cut.
  tree->expandAll();
  tree->resizeColumnToContents(0);
  return tree;
}
