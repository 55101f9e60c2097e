#pragma once
// "Импорт AIA": what became of each chosen file — the new analysis, or why it was not
// imported — and what the laboratory should know about the imported ones.
#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "host/import/ImportOutcome.h"

class QTableWidget;

class AiaImportSummary : public QDialog {
  Q_OBJECT
 public:
  // `stopped`: files after the last outcome were not tried (the user stopped the import).
  AiaImportSummary(const std::vector<ImportOutcome>& outcomes, int notTried, QWidget* parent = nullptr);

  QTableWidget* Table() const { return m_table; }
  int Imported() const { return m_imported; }

 private:
  QTableWidget* m_table;
  int m_imported = 0;
};

// How many peaks have each baseline code: "BB 40 · BV 12 · VV 80".
QString CodeCounts(const std::map<std::string, std::size_t>& codes);
