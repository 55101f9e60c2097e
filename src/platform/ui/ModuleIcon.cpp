// The module's icon from the current resource module.
#include "platform/ui/ModuleIcon.h"

#include "res/ResourceModule.h"

namespace platform {
namespace {

// Decoded afresh each time: a process-wide pixmap would outlive the application object
// when the module is released late, and the image is small.
QPixmap LoadIconImage() {
  const res::ResourceTables& t = res::Current();
  QPixmap pixmap;
  if (t.iconPng && t.iconPngSize) pixmap.loadFromData(t.iconPng, static_cast<uint>(t.iconPngSize), "PNG");
  return pixmap;
}

}  // namespace

QIcon ModuleIcon() { return QIcon(LoadIconImage()); }

QPixmap ModuleIconPixmap(int size) {
  QPixmap pixmap = LoadIconImage();
  if (pixmap.isNull()) return pixmap;
  return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace platform
