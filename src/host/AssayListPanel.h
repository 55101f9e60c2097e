#pragma once
// The visible analyses of a database in a sortable, multi-select table, with a line above it
// that says why the list is empty when the database cannot be read.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "host/AssayCatalog.h"

class AssayTableModel;
class QLabel;
class QSortFilterProxyModel;
class QTableView;

class AssayListPanel : public QWidget {
  Q_OBJECT
 public:
  explicit AssayListPanel(QWidget* parent = nullptr);

  // Reads the database again; the selection is cleared.
  void Reload(const QString& database);
  // Identifiers of the selected rows, top to bottom as the table shows them.
  std::vector<std::uint32_t> SelectedIds() const;
  // The selected rows themselves, in the same order.
  std::vector<AssayRow> SelectedRows() const;
  // Chromatogram file of the row under the view index (an index of the view's model).
  QString FileOf(const QModelIndex& viewIndex) const;
  // Selects the rows with these identifiers (and only them).
  void SelectIds(const std::vector<std::uint32_t>& ids);

  QTableView* View() const { return m_view; }
  QString Error() const;
  int RowCount() const;

 signals:
  void selectionChanged();
  void rowActivated(const QModelIndex& viewIndex);

 private:
  AssayTableModel* m_model;
  QSortFilterProxyModel* m_proxy;
  QTableView* m_view;
  QLabel* m_message;
};
