#pragma once
// "Интегрировать заново": the analyses chosen in the host's list integrated again from their
// chromatogram files with the method chosen here.
#include <QDialog>

class IntegrationMethodChoice;
class QPushButton;

class ReintegrateDialog : public QDialog {
  Q_OBJECT
 public:
  // `analyses`: one line per analysis, as the list shows it.
  ReintegrateDialog(const QStringList& analyses, const QString& database, QWidget* parent = nullptr);

  IntegrationMethodChoice* Method() const { return m_method; }
  QPushButton* RunButton() const { return m_run; }

 private:
  IntegrationMethodChoice* m_method;
  QPushButton* m_run;
};
