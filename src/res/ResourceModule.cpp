// The current resource module, and the lookups of strings, dialogs, version texts and icon.
#include "res/ResourceModule.h"

namespace res {
namespace {
const ResourceTables* g_current = nullptr;
}

const ResourceTables& Current() { return g_current ? *g_current : OwnTables(); }

void SetCurrent(const ResourceTables* tables) { g_current = tables; }

std::u16string LoadString(int id) {
  const ResourceTables& t = Current();
  for (std::size_t i = 0; i < t.stringCount; ++i)
    if (t.strings[i].id == id) return t.strings[i].text ? std::u16string(t.strings[i].text) : std::u16string();
  return {};
}

const DialogTemplate* FindDialog(int id) {
  const ResourceTables& t = Current();
  for (std::size_t i = 0; i < t.dialogCount; ++i)
    if (t.dialogs[i].id == id) return &t.dialogs[i];
  return nullptr;
}

}  // namespace res
