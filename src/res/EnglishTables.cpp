// The English resource tables as one library, for the satellite and zelvat-report --lang en.
#include "res/EnglishTables.h"

#include "res/LanguageTables.h"

namespace res {

const ResourceTables& EnglishTables() {
  static const ResourceTables tables = {sizeof(ResourceTables), en::kStrings, en::kStringCount,
                                        en::kDialogs, en::kDialogCount, &en::kVersion,
                                        kIconPng, kIconPngSize};
  return tables;
}

}  // namespace res
