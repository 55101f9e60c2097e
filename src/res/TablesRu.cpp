// The module's own resource tables: the Russian strings, dialogs, version texts and icon.
#include "res/LanguageTables.h"

namespace res {

const ResourceTables& OwnTables() {
  static const ResourceTables tables = {sizeof(ResourceTables), ru::kStrings, ru::kStringCount,
                                        ru::kDialogs, ru::kDialogCount, &ru::kVersion,
                                        kIconPng, kIconPngSize};
  return tables;
}

}  // namespace res
