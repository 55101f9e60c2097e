// The edit box the grid puts over a cell while it is edited.
#include "ui/CGridCtrlEditCell.h"

#include <QKeyEvent>

#include "ui/CGridCtrl.h"

CGridCtrlEditCell::CGridCtrlEditCell(CGridCtrl* grid, int item, int subItem, const QString& initText)
    : QLineEdit(grid->viewport()), m_nItem(item), m_nSubItem(subItem), m_strInitText(initText), m_grid(grid) {
  setObjectName(QStringLiteral("9801"));
  setFont(grid->font());
  setText(initText);
}

void CGridCtrlEditCell::Cancel() {
  m_bEscape = true;
  Finish();
}

bool CGridCtrlEditCell::event(QEvent* event) {
  // Enter, Escape, Delete and every key with Ctrl belong to the editor, not to the dialog's
  // default button, its Escape handling or any shortcut around it.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
      case Qt::Key_Delete:
        event->accept();
        return true;
      default:
        if (key->modifiers() & Qt::ControlModifier) {
          event->accept();
          return true;
        }
    }
  }
  return QLineEdit::event(event);
}

void CGridCtrlEditCell::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Finish();
      if (m_grid) m_grid->setFocus(Qt::OtherFocusReason);
      event->accept();
      return;
    case Qt::Key_Escape:
      m_bEscape = true;
      Finish();
      if (m_grid) m_grid->setFocus(Qt::OtherFocusReason);
      event->accept();
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}

void CGridCtrlEditCell::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The editor's own context menu takes the focus only for a moment.
  if (event->reason() == Qt::PopupFocusReason) return;
  Finish();
}

void CGridCtrlEditCell::Finish() {
  if (m_finished) return;
  m_finished = true;
  hide();
  deleteLater();
  if (m_grid) m_grid->EndEdit(m_nItem, m_nSubItem, m_bEscape ? std::nullopt : std::optional<QString>(text()));
}
