#include "host/ChromatogramViewer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "data/CTarvelFile4.h"
#include "host/AssayTableModel.h"
#include "host/ChromatogramPlot.h"
#include "host/HostText.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

QString Number(double value, int precision = 6) {
  return std::isfinite(value) ? QString::number(value, 'g', precision) : QStringLiteral("—");
}

QString YesNo(bool value) { return value ? HostText("да", "yes") : HostText("нет", "no"); }

QTreeWidgetItem* AddRow(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& name, const QString& value) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, name);
  item->setText(1, value);
  item->setToolTip(1, value);
  return item;
}

}  // namespace

QString ChromatogramViewer::ReasonText(std::int32_t result) {
  switch (result) {
    case CTarvelFile4::kRead: return {};
    case CTarvelFile4::kOpenFailed:
      return HostText("файл не найден или не открывается для чтения.", "the file does not exist or cannot be opened for reading.");
    case CTarvelFile4::kHeaderIncomplete:
      return HostText("файл слишком короток: заголовок неполон.", "the file is too short: its header is incomplete.");
    case CTarvelFile4::kBadSignature:
      return HostText("это не файл хроматограммы (нет подписи STG).", "this is not a chromatogram file (no STG signature).");
    case CTarvelFile4::kBadVersion:
      return HostText("версия формата файла не поддерживается.", "the file's format version is not supported.");
    case CTarvelFile4::kBlockHeaderIncomplete:
      return HostText("файл обрезан: заголовок канала неполон.", "the file is cut short: a channel header is incomplete.");
    case CTarvelFile4::kSamplesIncomplete:
      return HostText("файл обрезан: сигнал канала неполон.", "the file is cut short: a channel's signal is incomplete.");
    case CTarvelFile4::kBadXml:
      return HostText("паспорт и таблица пиков (раздел XML) пусты или повреждены.",
                      "the passport and peak tables (the XML section) are empty or damaged.");
  }
  return HostText("файл не прочитан (код %1).", "the file was not read (code %1).").arg(result);
}

ChromatogramViewer::ChromatogramViewer(const QString& file, QWidget* parent) : QWidget(parent, Qt::Window), m_file(file) {
  setAttribute(Qt::WA_DeleteOnClose);
  QString shownName = AssayTableModel::FileNamePart(file);
  setWindowTitle(HostText("Хроматограмма — %1", "Chromatogram — %1").arg(shownName.isEmpty() ? file : shownName));
  auto* layout = new QVBoxLayout(this);

  CTarvelFile4 chromatogram;
  std::u16string path = file.toStdU16String();
  m_result = file.isEmpty() ? CTarvelFile4::kOpenFailed : chromatogram.Read(path.c_str());
  if (m_result != CTarvelFile4::kRead) {
    m_reason = ReasonText(m_result);
    auto* message = new QLabel(HostText("Не удалось показать хроматограмму\n%1\n\nПричина: %2",
                                        "The chromatogram cannot be shown\n%1\n\nReason: %2")
                                   .arg(file.isEmpty() ? HostText("(имя файла не задано)", "(no file name)") : file, m_reason),
                               this);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);
    resize(640, 240);
    return;
  }

  const Passport& passport = chromatogram.m_passport;
  QString heading = Q(passport.sample).toHtmlEscaped();
  QString when = AssayTableModel::DateText(passport.andate);
  auto* title = new QLabel(QStringLiteral("<b>%1</b>&nbsp;&nbsp;%2&nbsp;&nbsp;<span style='color:#666'>%3</span>")
                               .arg(heading.isEmpty() ? HostText("Проба без названия", "Unnamed sample") : heading, when,
                                    shownName.toHtmlEscaped()),
                           this);
  layout->addWidget(title);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  m_plot = new ChromatogramPlot(splitter);
  auto* tabs = new QTabWidget(splitter);
  tabs->addTab(MakePassport(chromatogram), HostText("Паспорт", "Passport"));
  tabs->addTab(MakePeakTable(chromatogram), HostText("Пики", "Peaks"));
  splitter->addWidget(m_plot);
  splitter->addWidget(tabs);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({860, 420});
  layout->addWidget(splitter, 1);
  m_plot->SetChannels(std::move(chromatogram.m_channels), passport.duration);
  resize(1240, 660);
}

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
  for (const PassportEntry& entry : p.entries)
    AddRow(tree, nullptr, entry.title.empty() ? Q(entry.name) : Q(entry.title), Q(entry.value));
  for (const ColumnInfo& c : p.columns) {
    QTreeWidgetItem* column =
        AddRow(tree, nullptr, HostText("Колонка, канал %1", "Column, channel %1").arg(c.channel), Q(c.name));
    // Only what the host recorded for the column.
    auto text = [&](const QString& name, const std::u16string& value) {
      if (!value.empty()) AddRow(tree, column, name, Q(value));
    };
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
  tree->expandAll();
  tree->resizeColumnToContents(0);
  return tree;
}

QWidget* ChromatogramViewer::MakePeakTable(const CTarvelFile4& chromatogram) {
  int rows = 0;
  for (const Channel& channel : chromatogram.m_channels) rows += static_cast<int>(channel.table.size());
  auto* table = new QTableWidget(rows, 6);
  table->setHorizontalHeaderLabels({HostText("Канал", "Channel"), HostText("Время, мин", "Time, min"),
                                    HostText("Компонент", "Component"), HostText("Площадь", "Area"),
                                    HostText("Высота", "Height"), HostText("Конц., %", "Conc., %")});
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->setAlternatingRowColors(true);
  int row = 0;
  auto cell = [&](int column, const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
  };
  for (const Channel& channel : chromatogram.m_channels) {
    for (const PeakTableItem& peak : channel.table) {
      cell(0, QString::number(channel.number), true);
      cell(1, std::isfinite(peak.time) ? QString::number(peak.time, 'f', 3) : QStringLiteral("—"), true);
      cell(2, peak.name.empty() ? HostText("(без названия)", "(unnamed)") : Q(peak.name), false);
      cell(3, Number(peak.area), true);
      cell(4, Number(peak.height), true);
      cell(5, Number(peak.concent, 4), true);
      ++row;
    }
  }
  table->resizeColumnsToContents();
  return table;
}
