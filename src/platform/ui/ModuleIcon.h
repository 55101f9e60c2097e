#pragma once
// Icon resource 5 of the current resource module, for window icons and the about box.
#include <QIcon>
#include <QPixmap>

namespace platform {

QIcon ModuleIcon();
// The icon scaled to size × size pixels; a null pixmap when the module has no icon.
QPixmap ModuleIconPixmap(int size);

}  // namespace platform
