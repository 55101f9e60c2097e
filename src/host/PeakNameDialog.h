#pragma once
// "Название пика": a name given to a peak by hand — a component of the base the module uses,
// found by searching its name, or the n-paraffin of a carbon number for a marker peak, or no
// name at all. The laboratory names so the markers of a run its system exported without names.
#include <QDialog>
#include <filesystem>
#include <vector>

#include "host/ChromatogramPeak.h"
#include "host/bases/BaseComponents.h"

class ProfileStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class PeakNameDialog : public QDialog {
  Q_OBJECT
 public:
  // `baseFile` is read here; a base that cannot be read leaves only the other choices.
  PeakNameDialog(const ChromatogramPeak& peak, const std::filesystem::path& baseFile, QWidget* parent = nullptr);

  // The name chosen; empty = the peak has no name.
  QString ChosenName() const;

  // The base file the module uses, as the host's profile keeps its choice (the module's setting
  // "SourceDateBase": 0 the GOST base, any other value the ASTM base).
  static std::filesystem::path BaseFileInUse(ProfileStore& profile);

  QLineEdit* Search() const { return m_search; }
  QTableWidget* Components() const { return m_components; }
  QComboBox* Markers() const { return m_markers; }
  QRadioButton* ByComponent() const { return m_byComponent; }
  QRadioButton* ByMarker() const { return m_byMarker; }
  QRadioButton* NoName() const { return m_noName; }
  // Why the base could not be read; empty when it was.
  const QString& BaseError() const { return m_baseError; }
  // Selects the component row of this name, as if clicked; false when the base has none.
  bool SelectComponent(const QString& name);

 private:
  void Filter(const QString& text);
  void UpdateOk();

  std::vector<BaseComponent> m_base;
  QString m_baseError;
  QLineEdit* m_search;
  QTableWidget* m_components;
  QComboBox* m_markers;
  QRadioButton* m_byComponent;
  QRadioButton* m_byMarker;
  QRadioButton* m_noName;
  QLabel* m_current;
  QPushButton* m_okButton = nullptr;
};
