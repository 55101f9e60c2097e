#include "res/LanguageTables.h"

namespace res {

const ResourceTables& OwnTables() {
  static const ResourceTables tables = {sizeof(ResourceTables), en::kStrings, en::kStringCount,
                                        en::kDialogs, en::kDialogCount, &en::kVersion,
                                        kIconPng, kIconPngSize};
  return tables;
}

}  // namespace res

extern "C" __attribute__((visibility("default"))) const res::ResourceTables* ZelvatResourceTables(void) {
  return &res::OwnTables();
}
