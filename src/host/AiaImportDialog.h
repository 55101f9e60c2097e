#pragma once
// "Импорт AIA": the files chosen, whether the signal is integrated even where a file has its
// own peak table, and the integration method.
#include <QDialog>

#include "host/import/ImportSettings.h"

class IntegrationMethodChoice;
class QCheckBox;
class QPushButton;

class AiaImportDialog : public QDialog {
  Q_OBJECT
 public:
  AiaImportDialog(const QStringList& files, const QString& database, QWidget* parent = nullptr);

  // The import as chosen, into `database`.
  ImportSettings Settings() const;
  IntegrationMethodChoice* Method() const { return m_method; }
  QCheckBox* Integrate() const { return m_integrate; }
  QPushButton* ImportButton() const { return m_import; }

 private:
  QString m_database;
  IntegrationMethodChoice* m_method;
  QCheckBox* m_integrate;
  QPushButton* m_import;
};
