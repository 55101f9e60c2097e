// The default hooks of everything that waits for a person; tests replace them.
#include "platform/ui/UiSeams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QUrl>

namespace platform {

// Fills a table of hooks with the ordinary Qt behaviour; Seams keeps one such table for the whole
// process and hands it out by reference. Replacing a hook there changes what later callers get,
// among them TemplateDialog::DoModal and ShowMessageBox. DefaultSeams builds a new table on each
// call and leaves the shared one alone.
UiSeams DefaultSeams() {
  UiSeams s;
  s.execModal = [](QDialog& dialog) { return dialog.exec(); };
  s.messageBox = [](QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
                    QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, parent);
    return box.exec();
  };
  s.popupMenu = [](QMenu& menu, const QPoint& screenPoint) { return menu.exec(screenPoint); };
  s.saveFileName = [](QWidget* parent, const QString& suggestedName, const QString& filter,
                      const QString& defaultSuffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    // A name typed without suffix takes the suffix of the filter chosen ("pdf (*.pdf)" → pdf).
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, defaultSuffix](const QString& chosen) {
      // Takes the first pattern of the filter: "images (*.png *.jpg)" gives png, while "all (*)"
      // has no match and falls back to defaultSuffix.
      const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(chosen);
      dialog.setDefaultSuffix(match.hasMatch() ? match.captured(1) : defaultSuffix);
    });
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
  };
  s.openInViewer = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  return s;
}

// The table is made on first use, and the reference stays valid when hooks are replaced.
UiSeams& Seams() {
  static UiSeams seams = DefaultSeams();
  return seams;
}

int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons) {
  return Seams().messageBox(parent, text, caption, icon, buttons);
}

}  // namespace platform
