#pragma once
// The main window's controls follow its size. The template gives the first size (made smaller
// when the screen is smaller) and the places; then:
// - the row of buttons above the list keeps its template places while the window is as wide
//   as the template, and is squeezed in proportion when it is narrower, so every button stays
//   in the window;
// - the list of analyses and the tab control take the whole width, and share the height in
//   the proportion of their template heights; the tab control's pages (and their grids)
//   follow the tab control;
// - a status line, when there is one, takes one line of the list's height at its foot.
// The smallest size keeps every button's text whole, every tab in sight and a few rows in the
// list and the pages: it fits a 1024 × 600 screen.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QWidget;

namespace platform {
class TemplateDialog;
}

class MainWindowLayout : public QObject {
 public:
  // Takes the controls' places as the dialog created them (its tab control holding its pages
  // already); `listId` and `tabId` name the
  // list and the tab control, every other control belongs to the row above them. The layout
  // is a child of the dialog's window and follows it for the window's life.
  MainWindowLayout(const platform::TemplateDialog& dialog, int listId, int tabId, QWidget* statusLine = nullptr);
  // Makes the layout and bounds the window between MinimumSize() and `largest`; the window
  // takes the template's size, or the screen's when that is smaller.
  static MainWindowLayout* Install(const platform::TemplateDialog& dialog, int listId, int tabId, QSize largest,
                                   QWidget* statusLine = nullptr);

  QSize TemplateSize() const { return m_template; }
  // The smallest size at which every control still shows its text whole.
  QSize MinimumSize() const;
  // Places every control for a window of `size`.
  void Apply(QSize size);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Placed {
    QPointer<QWidget> control;
    QRect rect;       // in a window of the template's size
    QString text;     // the template's text of a multi-line button, wrapped anew to its width
  };
  // How much of its template width the row gets in a window `width` wide (at most 1).
  double RowScale(int width) const;
  // The narrowest width at which a button of the row shows its whole text.
  int NeededWidth(const Placed& button) const;

  QWidget* m_window;
  QSize m_template;
  std::vector<Placed> m_row;
  Placed m_list;
  Placed m_tab;
  QPointer<QWidget> m_status;
};
