#pragma once
// TARVEL_SERVICE_OPEN_ASSAY_FILE: a window with the chromatogram of one file, its peaks and its
// passport; a file that cannot be read shows the reason instead. When an analysis of the host's
// database names the file, its peak rows are the peaks shown (with how each was integrated),
// and a peak can be named by hand; otherwise the file's own peak table is shown.
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "host/ChromatogramPeak.h"

class ChromatogramPlot;
class CTarvelFile4;
class QLabel;
class QPushButton;
class QTableWidget;

class ChromatogramViewer : public QWidget {
  Q_OBJECT
 public:
  // `database`: the host's analysis database; empty = the file alone.
  explicit ChromatogramViewer(const QString& file, QWidget* parent = nullptr, const QString& database = {});

  const QString& File() const { return m_file; }
  bool IsRead() const { return m_result == 0; }
  // Why the file could not be shown; empty when it was read.
  const QString& Reason() const { return m_reason; }
  ChromatogramPlot* Plot() const { return m_plot; }
  QTableWidget* PeakTable() const { return m_peakTable; }
  QPushButton* NameButton() const { return m_nameButton; }
  // The analysis whose peak rows are shown; 0 = the file's own table.
  std::int64_t AssayId() const { return m_assayId; }
  // What the window says of where its peaks come from (the integration method, or the file).
  QString PeakSource() const;

  // Where the naming dialog finds the component base in use (asked each time it opens).
  void SetBaseFileSource(std::function<std::filesystem::path()> source) { m_baseFile = std::move(source); }
  // The peaks read again from the database: after a re-integration or a name given elsewhere.
  void ReloadPeaks();
  // "Назвать пик…" for the peak selected in the table.
  void NameSelectedPeak();
  // Writes `name` (empty: none) for peak `index` of the plot's peaks in one transaction and
  // shows it at once; a failure is said in a message box and changes nothing.
  bool NamePeak(int index, const QString& name);

  // The reader's result as a sentence a chemist understands.
  static QString ReasonText(std::int32_t result);
  // A size that fits the screen the window is on, as near to 1000 × 560 as it allows.
  static QSize FittingSize(const QWidget* window);

 signals:
  // A peak of analysis `assayId` was named here.
  void peakNamed(std::int64_t assayId);

 private:
  QWidget* MakePassport(const CTarvelFile4& chromatogram);
  QWidget* MakePeakPage();
  void FillPeakTable();
  void SelectPeak(int index);

  QString m_file;
  QString m_database;
  std::int32_t m_result = -1;
  QString m_reason;
  std::int64_t m_assayId = 0;
  bool m_integrated = false;
  QString m_method;
  std::vector<ChromatogramPeak> m_filePeaks;  // the file's own table, when no row names the file
  std::function<std::filesystem::path()> m_baseFile;
  ChromatogramPlot* m_plot = nullptr;
  QTableWidget* m_peakTable = nullptr;
  QPushButton* m_nameButton = nullptr;
  QLabel* m_source = nullptr;
};
