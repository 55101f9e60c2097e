#pragma once
// TARVEL_SERVICE_OPEN_ASSAY_FILE: a window with the chromatogram of one file, its peaks and its passport;
// a file that cannot be read shows the reason instead.
#include <QWidget>
#include <cstdint>

class ChromatogramPlot;
class CTarvelFile4;
class QTabWidget;

class ChromatogramViewer : public QWidget {
  Q_OBJECT
 public:
  explicit ChromatogramViewer(const QString& file, QWidget* parent = nullptr);

  const QString& File() const { return m_file; }
  bool IsRead() const { return m_result == 0; }
  // Why the file could not be shown; empty when it was read.
  const QString& Reason() const { return m_reason; }
  ChromatogramPlot* Plot() const { return m_plot; }

  // The reader's result as a sentence a chemist understands.
  static QString ReasonText(std::int32_t result);

 private:
  QWidget* MakePassport(const CTarvelFile4& chromatogram);
  QWidget* MakePeakTable(const CTarvelFile4& chromatogram);

  QString m_file;
  std::int32_t m_result = -1;
  QString m_reason;
  ChromatogramPlot* m_plot = nullptr;
};
