#pragma once
// The choice of an integration method: the integrator's defaults, a method file of the
// laboratory's folder "methods" beside the database, or any other method file; below it what
// the chosen method sets, or why its file cannot be used.
#include <QWidget>
#include <filesystem>
#include <optional>

#include "host/import/IntegrationMethod.h"

class QComboBox;
class QLabel;

class IntegrationMethodChoice : public QWidget {
  Q_OBJECT
 public:
  explicit IntegrationMethodChoice(const QString& database, QWidget* parent = nullptr);

  // The method chosen; nullopt while its file cannot be used (Error() says why).
  const std::optional<IntegrationMethod>& Method() const { return m_method; }
  const QString& Error() const { return m_error; }
  // Chooses this method file (added to the list when it is not there).
  void ChooseFile(const QString& file);
  QComboBox* Combo() const { return m_combo; }
  QLabel* Summary() const { return m_summary; }

  // The laboratory's methods: <folder of the database>/methods.
  static QString MethodFolder(const QString& database);
  // What a method sets, one line for the parameters and one for the timed events.
  static QString SummaryOf(const IntegrationMethod& method);

 signals:
  void methodChanged();

 private:
  void Take(int index);

  QString m_folder;
  QComboBox* m_combo;
  QLabel* m_summary;
  std::optional<IntegrationMethod> m_method;
  QString m_error;
  int m_lastChoice = 0;
};
