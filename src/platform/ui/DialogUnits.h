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

  // Widths the module gives in pixels (list columns) were chosen for the system dialog font
  // of its home platform, whose characters are kDesignCharWidth pixels wide on average; this
  // is the same width for the characters of this font.
  static constexpr int kDesignCharWidth = 6;
  int FromDesignPixels(int pixels) const;
};

// The font a template asks for: its face ("MS Shell Dlg", the system's dialog face, is the
// desktop's default family here) at its point size.
QFont DialogFont(const res::DialogTemplate& dialog);

}  // namespace platform
