// Dialog units of a dialog template in pixels of the dialog's font.
#include "platform/ui/DialogUnits.h"

#include <QApplication>
#include <algorithm>
#include <QFontMetrics>
#include <QString>

#include "res/ResourceTables.h"

namespace platform {
namespace {

// Rounds a · b / c to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  long long q = p >= 0 ? (p + c / 2) / c : (p - c / 2) / c;
  return static_cast<int>(q);
}

}  // namespace

DialogUnits DialogUnits::ForFont(const QFont& font) {
  QFontMetrics metrics(font);
  // The average over the 52 Latin letters, rounded as the dialog manager does.
  int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogUnits units;
  units.charWidth = std::max(1, (width / 26 + 1) / 2);
  units.charHeight = std::max(1, metrics.height());
  return units;
}

int DialogUnits::X(int dialogUnits) const { return MulDiv(dialogUnits, charWidth, 4); }
int DialogUnits::Y(int dialogUnits) const { return MulDiv(dialogUnits, charHeight, 8); }

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const {
  int left = X(x), top = Y(y);
  return QRect(left, top, X(x + cx) - left, Y(y + cy) - top);
}

QFont DialogFont(const res::DialogTemplate& dialog) {
  // "MS Shell Dlg" names the system's dialog face: the desktop's default family here. The
  // template's point size holds for it as for any other face.
  QFont font = QApplication::font();
  QString family = dialog.fontName ? QString::fromUtf16(dialog.fontName) : QString();
  if (!family.isEmpty() && family != QStringLiteral("MS Shell Dlg") && family != QStringLiteral("MS Shell Dlg 2"))
    font.setFamily(family);
  if (dialog.fontPointSize > 0) font.setPointSize(dialog.fontPointSize);
  return font;
}

int DialogUnits::FromDesignPixels(int pixels) const { return MulDiv(pixels, charWidth, kDesignCharWidth); }

}  // namespace platform
