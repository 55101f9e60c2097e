// The satellite zelvatENU.so: the English tables as its own and its one export.
#include "res/EnglishTables.h"

namespace res {

const ResourceTables& OwnTables() { return EnglishTables(); }

}  // namespace res

extern "C" __attribute__((visibility("default"))) const res::ResourceTables* ZelvatResourceTables(void) {
  return &res::OwnTables();
}
