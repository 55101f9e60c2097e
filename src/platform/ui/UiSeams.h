#pragma once
// Everything that waits for a person runs through these hooks: modal dialogs, message boxes,
// popup menus, the save-file dialog and opening a file in the desktop's viewer. The defaults
// are the ordinary Qt ones; tests replace single hooks (see ScopedSeams) to drive them.
#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QMenu;
class QAction;
class QPoint;
class QWidget;

namespace platform {

struct UiSeams {
  // Runs a dialog modally; the answer is its result code (QDialog::exec by default).
  std::function<int(QDialog& dialog)> execModal;
  // Shows a message box; the answer is the QMessageBox::StandardButton pressed.
  std::function<int(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
                    QMessageBox::StandardButtons buttons)>
      messageBox;
  // Shows a popup menu at a screen point; the answer is the chosen action, or null.
  std::function<QAction*(QMenu& menu, const QPoint& screenPoint)> popupMenu;
  // Asks for the name of a file to save; empty when the user cancelled. `filter` is a Qt name
  // filter such as "html (*.html)", or several joined by ";;"; a name without suffix gets the
  // suffix of the filter chosen, `defaultSuffix` while the first is.
  std::function<QString(QWidget* parent, const QString& suggestedName, const QString& filter,
                        const QString& defaultSuffix)>
      saveFileName;
  // Opens a file with the desktop's viewer for its type; false when that could not be started.
  std::function<bool(const QString& path)> openInViewer;
};

// The hooks in use (the Qt defaults until someone replaces one).
UiSeams& Seams();
// The Qt defaults, e.g. to put one hook back.
UiSeams DefaultSeams();

// Keeps the hooks as they were and puts them back when it goes out of scope.
class ScopedSeams {
 public:
  ScopedSeams() : m_saved(Seams()) {}
  ~ScopedSeams() { Seams() = m_saved; }
  ScopedSeams(const ScopedSeams&) = delete;
  ScopedSeams& operator=(const ScopedSeams&) = delete;

 private:
  UiSeams m_saved;
};

// Shorthands through the hooks.
int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption,
                   QMessageBox::Icon icon = QMessageBox::Warning,
                   QMessageBox::StandardButtons buttons = QMessageBox::Ok);

}  // namespace platform
