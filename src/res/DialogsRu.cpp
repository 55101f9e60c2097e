// Dialog templates of the module (Russian texts).
#include "res/LanguageTables.h"

namespace res::ru {
const DialogTemplate* const kDialogs = nullptr;
const std::size_t kDialogCount = 0;
}  // namespace res::ru
