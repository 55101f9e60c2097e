#pragma once
// The transfer between a dialog object's members and its controls. Loading sets the controls
// from the members; saving reads them back and checks them. An integer field that does not
// hold a whole number shows the standard prompt (string 272), puts the focus on the field,
// leaves the member unchanged and stops the transfer.
#include <QString>
#include <cstdint>
#include <string>

class QWidget;

namespace platform {

class TemplateDialog;

class DataExchange {
 public:
  DataExchange(TemplateDialog& dialog, bool saveAndValidate) : m_dialog(dialog), m_bSaveAndValidate(saveAndValidate) {}

  bool Failed() const { return m_failed; }

  void Text(int id, std::int32_t& value);
  void Text(int id, QString& value);
  void Text(int id, std::u16string& value);
  // The radio group that starts with `firstId`: the position of the checked button, −1 for
  // none.
  void Radio(int firstId, std::int32_t& value);
  // A check box: 1 checked, 0 clear.
  void Check(int id, std::int32_t& value);

 private:
  QWidget* Control(int id) const;
  void Fail(QWidget* control);

  TemplateDialog& m_dialog;
  bool m_failed = false;

 public:
  const bool m_bSaveAndValidate;
};

}  // namespace platform
