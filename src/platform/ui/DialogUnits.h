#pragma once
// Dialog units of a dialog template in pixels: x · average character width / 4 and
// y · character height / 8 of the dialog's font, rounded to the nearest pixel.
#include <QFont>
#include <QRect>

namespace res {
struct DialogTemplate;
}

namespace platform {

struct DialogUnits {
  int charWidth = 6;    // average width of the Latin letters, pixels
  int charHeight = 13;  // height of a line of the font, pixels

  static DialogUnits ForFont(const QFont& font);

  int X(int dialogUnits) const;
  int Y(int dialogUnits) const;
  QRect Rect(int x, int y, int cx, int cy) const;
};

// The font a template asks for. "MS Shell Dlg" names the system's dialog font, which is the
// desktop's default font here; any other family is taken at the template's point size.
QFont DialogFont(const res::DialogTemplate& dialog);

}  // namespace platform
