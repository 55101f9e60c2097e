// The host's sortable table of analyses, with the reason when the database cannot be read.
#include "host/AssayListPanel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "host/AssayTableModel.h"

// The view works on the proxy, not on the model, so row numbers from the view are sorted positions
// and must be mapped to the source before they reach m_model.
AssayListPanel::AssayListPanel(QWidget* parent)
    : QWidget(parent), m_model(new AssayTableModel(this)), m_proxy(new QSortFilterProxyModel(this)),
      m_view(new QTableView(this)), m_message(new QLabel(this)) {
  m_proxy->setSourceModel(m_model);
  // Sorting compares what the model returns for the user role, not the text shown in the cells.
  m_proxy->setSortRole(Qt::UserRole);
  m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
  m_proxy->setSortLocaleAware(true);

  m_view->setModel(m_proxy);
  m_view->setSortingEnabled(true);
  // The initial order is newest analysis first; the user can change it by clicking a header.
  m_view->sortByColumn(AssayTableModel::ColumnDate, Qt::DescendingOrder);
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setAlternatingRowColors(true);
  m_view->setWordWrap(false);
  m_view->verticalHeader()->hide();
  m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
  m_view->horizontalHeader()->setHighlightSections(false);
  m_view->horizontalHeader()->setStretchLastSection(true);
  // With this policy the view shows no menu of its own but emits customContextMenuRequested, which
  // a holder of View() can connect to.
  m_view->setContextMenuPolicy(Qt::CustomContextMenu);

  m_message->setWordWrap(true);
  m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_message->setStyleSheet(QStringLiteral("QLabel { color: #a40000; padding: 4px; }"));
  m_message->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_message);
  layout->addWidget(m_view);

  // The selection model is created by setModel, so this connection must come after it. Giving the
  // view another model later would replace the selection model and lose the connection.
  connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AssayListPanel::selectionChanged);
  connect(m_view, &QTableView::activated, this, &AssayListPanel::rowActivated);
}

// A failed read returns no rows and an error text, so the old list is emptied and the message
// appears above the table; a later successful read hides it again.
void AssayListPanel::Reload(const QString& database) {
  AssayCatalog catalog = AssayCatalog::Read(database);
  m_model->SetRows(std::move(catalog.rows));
  m_message->setText(catalog.error);
  m_message->setVisible(!catalog.error.isEmpty());
  m_view->resizeColumnsToContents();
  // The sample column gets room for typical names; the file column takes the rest.
  m_view->setColumnWidth(AssayTableModel::ColumnSample,
                         std::max(m_view->columnWidth(AssayTableModel::ColumnSample), m_view->fontMetrics().averageCharWidth() * 24));
  // Emitted on every reload, even if the selection did not change, because listeners also depend
  // on the row count and the error.
  emit selectionChanged();
}

// The label's text is the only store of the error; it is empty after a successful read.
QString AssayListPanel::Error() const { return m_message->text(); }

int AssayListPanel::RowCount() const { return m_proxy->rowCount(); }

std::vector<std::uint32_t> AssayListPanel::SelectedIds() const {
  std::vector<std::uint32_t> ids;
  for (const AssayRow& row : SelectedRows()) ids.push_back(row.id);
  return ids;
}

// Qt does not promise an order for selectedRows, so the indexes are sorted by their position in
// the view. Each is then mapped to the source: the top row of the view may be, say, row 7 of the
// model. The rows are returned as copies and outlast a reload.
std::vector<AssayRow> AssayListPanel::SelectedRows() const {
  QModelIndexList rows = m_view->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<AssayRow> selected;
  selected.reserve(static_cast<std::size_t>(rows.size()));
  for (const QModelIndex& index : rows) selected.push_back(m_model->Row(m_proxy->mapToSource(index).row()));
  return selected;
}

// Takes an index of the view, such as the one rowActivated delivers; an invalid index gives an
// empty string.
QString AssayListPanel::FileOf(const QModelIndex& viewIndex) const {
  QModelIndex source = m_proxy->mapToSource(viewIndex);
  return source.isValid() ? m_model->Row(source.row()).fileName : QString();
}

// Identifiers that are not in the table are ignored, and if none is found the selection is simply
// cleared.
void AssayListPanel::SelectIds(const std::vector<std::uint32_t>& ids) {
  QItemSelection selection;
  for (int row = 0; row < m_proxy->rowCount(); ++row) {
    QModelIndex index = m_proxy->index(row, 0);
    if (std::find(ids.begin(), ids.end(), m_model->Row(m_proxy->mapToSource(index).row()).id) != ids.end())
      selection.select(index, index);
  }
  // Only column 0 was collected; the Rows flag widens it to whole rows. Applying everything in one
  // call replaces the old selection in a single change, not row by row.
  m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
