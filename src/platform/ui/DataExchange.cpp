// Moves values between a dialog object's members and its controls, and checks them on the way back.
#include "platform/ui/DataExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <vector>

#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/ui/TemplateDialog.h"
#include "platform/ui/UiSeams.h"
#include "res/ResourceModule.h"

namespace platform {

// A transfer function finds one control by id through the dialog and, depending on
// m_bSaveAndValidate, either fills the control from the member or reads the control back into it.
// A DoDataExchange override calls several of them on one object. They share m_failed: after the
// first refused entry the later calls return at once, while members saved before it keep their new
// values. An id without a control is passed over and does not count as a failure.
QWidget* DataExchange::Control(int id) const { return m_dialog.GetDlgItem(id); }

// Without a control the failure is still recorded. A line edit has its whole text selected, so
// that typing replaces the refused entry.
void DataExchange::Fail(QWidget* control) {
  m_failed = true;
  if (!control) return;
  control->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

void DataExchange::Text(int id, std::int32_t& value) {
  if (m_failed) return;
  QWidget* control = Control(id);
  if (!control) return;
  if (!m_bSaveAndValidate) {
    SetControlText(control, FromU16(Format(u"%d", value)));
    return;
  }
  std::int32_t parsed = 0;
  if (ParseWholeInt(ToU16(ControlText(control)), parsed)) {
    value = parsed;
    return;
  }
  // The box runs before Fail sets the focus, because an open message box takes the focus for
  // itself.
  QWidget* window = control->window();
  QString caption = window && !window->windowTitle().isEmpty() ? window->windowTitle() : QStringLiteral("zelvat");
  ShowMessageBox(window, FromU16(res::LoadString(res::IDS_ENTER_INTEGER)), caption, QMessageBox::Warning,
                 QMessageBox::Ok);
  Fail(control);
}

void DataExchange::Text(int id, QString& value) {
  if (m_failed) return;
  QWidget* control = Control(id);
  if (!control) return;
  if (m_bSaveAndValidate)
    value = ControlText(control);
  else
    SetControlText(control, value);
}

// Goes through the QString version, which does the lookup. A load leaves `value` untouched.
void DataExchange::Text(int id, std::u16string& value) {
  QString text = FromU16(value);
  Text(id, text);
  if (m_bSaveAndValidate && !m_failed) value = ToU16(text);
}

void DataExchange::Radio(int firstId, std::int32_t& value) {
  if (m_failed) return;
  auto* first = qobject_cast<QAbstractButton*>(Control(firstId));
  if (!first) return;
  std::vector<QAbstractButton*> buttons;
  if (QButtonGroup* group = first->group()) {
    for (QAbstractButton* b : group->buttons()) buttons.push_back(b);
  } else {
    buttons.push_back(first);
  }
  if (m_bSaveAndValidate) {
    // Stays −1 when no button is checked. Positions follow the order in which CreateWindow added
    // the buttons to the group.
    value = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]->isChecked()) value = static_cast<std::int32_t>(i);
    return;
  }
  QButtonGroup* group = first->group();
  // An exclusive group cannot be left without a checked button otherwise.
  if (group) group->setExclusive(false);
  // A value that is no position, such as −1, clears the whole group.
  for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(static_cast<std::int32_t>(i) == value);
  if (group) group->setExclusive(true);
}

// Loading checks the box for exactly 1: a member holding 2 shows as clear and is saved back as 0.
void DataExchange::Check(int id, std::int32_t& value) {
  if (m_failed) return;
  auto* box = qobject_cast<QAbstractButton*>(Control(id));
  if (!box) return;
  if (m_bSaveAndValidate)
    value = box->isChecked() ? 1 : 0;
  else
    box->setChecked(value == 1);
}

}  // namespace platform
