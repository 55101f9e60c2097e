#pragma once
// The edit box the grid places over a cell while the user edits it. Enter keeps the text,
// Escape cancels, and losing the focus (a click elsewhere, scrolling the grid) ends the edit
// like Enter. It reports the end to the grid once and then deletes itself.
#include <QLineEdit>
#include <QPointer>

class CGridCtrl;

class CGridCtrlEditCell : public QLineEdit {
  Q_OBJECT
 public:
  CGridCtrlEditCell(CGridCtrl* grid, int item, int subItem, const QString& initText);

  int m_nItem;
  int m_nSubItem;
  QString m_strInitText;
  bool m_bEscape = false;

  // Ends the edit as Escape does, without giving the focus anywhere.
  void Cancel();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Finish();

  QPointer<CGridCtrl> m_grid;
  bool m_finished = false;
};
