#pragma once
// The visible analyses as a table: №, date, sample, chromatogram file. Qt::UserRole holds the
// value a column sorts by.
#include <QAbstractTableModel>
#include <vector>

#include "host/AssayCatalog.h"

class AssayTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { ColumnId, ColumnDate, ColumnSample, ColumnFile, ColumnCount };

  explicit AssayTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetRows(std::vector<AssayRow> rows);
  const AssayRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // "dd.MM.yyyy HH:mm" in local time; empty for a date that was never stored (0).
  static QString DateText(std::int64_t secondsSince1970);
  // The part of a path after its last "/" or "\".
  static QString FileNamePart(const QString& path);

 private:
  std::vector<AssayRow> m_rows;
};
