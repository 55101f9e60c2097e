// The visible analyses as a Qt table model: №, date, sample, chromatogram file.
#include "host/AssayTableModel.h"

#include <QDateTime>

#include "host/HostText.h"

void AssayTableModel::SetRows(std::vector<AssayRow> rows) {
  // Views and proxies drop the indexes they hold between these two calls; swapping the rows
  // outside them would leave indexes to rows that may be gone.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

int AssayTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AssayTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString AssayTableModel::DateText(std::int64_t secondsSince1970) {
  if (secondsSince1970 == 0) return {};
  return QDateTime::fromSecsSinceEpoch(secondsSince1970).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString AssayTableModel::FileNamePart(const QString& path) {
  // lastIndexOf gives -1 for a missing separator, so the larger result is the last separator of
  // either kind. "C:\data/run.chr" cuts at 7 and gives "run.chr"; with no separator the cut is -1
  // and mid(0) returns the whole text.
  qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

QVariant AssayTableModel::data(const QModelIndex& index, int role) const {
  // Row() does not check its argument, so the range is tested before it is called.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const AssayRow& row = Row(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case ColumnId: return QString::number(row.id);
        case ColumnDate: return DateText(row.date);
        case ColumnSample: return row.sample;
        case ColumnFile: return FileNamePart(row.fileName);
      }
      break;
    // Numbers stay numbers here: as text "10" would sort before "9", and "02.01.2024" before
    // "31.12.2023".
    case Qt::UserRole:
      switch (index.column()) {
        case ColumnId: return static_cast<qulonglong>(row.id);
        case ColumnDate: return static_cast<qlonglong>(row.date);
        case ColumnSample: return row.sample;
        case ColumnFile: return FileNamePart(row.fileName);
      }
      break;
    // The cell shows only the last part of the path, so the tooltip gives all of it.
    case Qt::ToolTipRole:
      if (index.column() == ColumnFile) return row.fileName;
      break;
    case Qt::TextAlignmentRole:
      if (index.column() == ColumnId) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      break;
  }
  return {};
}

QVariant AssayTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers and the other roles keep Qt's defaults.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case ColumnId: return HostText("№", "No.");
    case ColumnDate: return HostText("Дата анализа", "Analysis date");
    case ColumnSample: return HostText("Проба", "Sample");
    case ColumnFile: return HostText("Файл хроматограммы", "Chromatogram file");
  }
  return {};
}
