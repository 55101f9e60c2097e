// Dialog templates of the module (English texts).
#include "res/LanguageTables.h"

namespace res::en {
const DialogTemplate* const kDialogs = nullptr;
const std::size_t kDialogCount = 0;
}  // namespace res::en
