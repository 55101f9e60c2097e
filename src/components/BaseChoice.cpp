// The choice between the GOST and ASTM bases: the setting that keeps it and the file of each base.
#include "components/BaseChoice.h"

#include "components/CComponentLibrary.h"
#include "platform/Paths.h"
#include "settings/SettingsStore.h"
#include "res/ResourceModule.h"

namespace {

constexpr char16_t kSection[] = u"settings";
constexpr char16_t kKey[] = u"SourceDateBase";

// Any nonzero choice selects the ASTM base, as the main window has always read the setting.
int Normalized(int base) { return base != kBaseGost ? kBaseAstm : kBaseGost; }

}  // namespace

std::filesystem::path BaseFilePath(int base) {
  const int id = Normalized(base) == kBaseAstm ? res::IDS_BASE_ASTM : res::IDS_BASE_GOST;
  return platform::ZelvatDataFolder() / platform::ToPath(res::LoadString(id));
}

int ReadBaseSetting() { return Normalized(settings::ProfileGetInt(kSection, kKey, kBaseGost)); }

bool WriteBaseSetting(int base) { return settings::ProfileSetInt(kSection, kKey, Normalized(base)); }

bool LoadChosenBase(CComponentLibrary& library) {
  library.m_base = ReadBaseSetting();
  return library.LoadBase(BaseFilePath(library.m_base));
}

bool SaveBaseBack(CComponentLibrary& library) {
  if (library.FilePath().empty() || !library.HasBaseTable()) return false;
  library.SaveBase(library.FilePath());
  return true;
}
