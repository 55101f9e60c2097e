#pragma once
// The parts of one language's resource tables, each defined in its own file.
#include "res/ResourceTables.h"

namespace res::ru {
extern const StringEntry kStrings[];
extern const std::size_t kStringCount;
extern const DialogTemplate* const kDialogs;
extern const std::size_t kDialogCount;
extern const VersionResource kVersion;
}  // namespace res::ru

namespace res::en {
extern const StringEntry kStrings[];
extern const std::size_t kStringCount;
extern const DialogTemplate* const kDialogs;
extern const std::size_t kDialogCount;
extern const VersionResource kVersion;
}  // namespace res::en

namespace res {
// Icon resource 5, a PNG image shared by both languages.
extern const unsigned char kIconPng[];
extern const std::size_t kIconPngSize;
}  // namespace res
