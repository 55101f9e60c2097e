// The report options read from and stored in the host's profile.
#include "report/ReportOptions.h"

#include "settings/SettingsStore.h"

namespace {

// Moves twelve integer options between the object and one profile section. Keys and fields are
// paired by position alone: loading walks Fields(), saving walks its own list of values. The key
// list and those two must therefore keep one order, or an option is stored under another's name.
constexpr const char16_t* kSection = u"settings";
constexpr std::array<const char16_t*, 12> kKeys = {
    u"m_f_files",  u"m_f_tableMass",  u"m_f_tableVol",    u"m_f_tableMol",      u"m_f_tableComps",  u"m_f_octane",
    u"m_f_moreCalcs", u"m_f_msgs",    u"m_f_compliance",  u"m_f_conclusion",    u"m_f_chromatograms",
    u"m_f_fullPrecision"};

}  // namespace

std::array<std::int32_t*, 12> ReportOptions::Fields() {
  return {&m_f_files,      &m_f_tableMass,  &m_f_tableVol,    &m_f_tableMol,    &m_f_tableComps,    &m_f_octane,
          &m_f_moreCalcs,  &m_f_msgs,       &m_f_compliance,  &m_f_conclusion,  &m_f_chromatograms, &m_f_fullPrecision};
}

void ReportOptions::LoadOptions() {
  // Each field's default is what a fresh object holds.
  ReportOptions defaults;
  const auto initial = defaults.Fields();
  const auto fields = Fields();
  for (size_t i = 0; i < fields.size(); ++i) *fields[i] = settings::ProfileGetInt(kSection, kKeys[i], *initial[i]);
}

bool ReportOptions::SaveOptions() const {
  // Fields() hands out writable pointers and is not const, so the values are listed again here.
  const std::array<std::int32_t, 12> values = {m_f_files,      m_f_tableMass,  m_f_tableVol,     m_f_tableMol,
                                               m_f_tableComps, m_f_octane,     m_f_moreCalcs,    m_f_msgs,
                                               m_f_compliance, m_f_conclusion, m_f_chromatograms, m_f_fullPrecision};
  bool stored = true;
  // The store call stands before &&, so one failed key does not keep the later ones from being
  // written, and a single false lasts to the end.
  for (size_t i = 0; i < values.size(); ++i) stored = settings::ProfileSetInt(kSection, kKeys[i], values[i]) && stored;
  return stored;
}
