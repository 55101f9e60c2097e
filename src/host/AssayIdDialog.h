#pragma once
// TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX: the modal choice of analyses from the host's database.
#include <QDialog>
#include <cstdint>
#include <vector>

class AssayListPanel;
class QDialogButtonBox;
class QLabel;

class AssayIdDialog : public QDialog {
  Q_OBJECT
 public:
  // `capacity`: how many identifiers the caller can take; more selected rows are cut off, and
  // the dialog says so before the user confirms.
  AssayIdDialog(const QString& database, int capacity, QWidget* parent = nullptr);

  // Identifiers of the chosen rows, top to bottom as the table shows them, at most `capacity`.
  std::vector<std::uint32_t> SelectedIds() const;

  AssayListPanel* List() const { return m_list; }
  QDialogButtonBox* Buttons() const { return m_buttons; }
  QString Note() const;

 private:
  void UpdateState();

  int m_capacity;
  AssayListPanel* m_list;
  QLabel* m_note;
  QDialogButtonBox* m_buttons;
};
