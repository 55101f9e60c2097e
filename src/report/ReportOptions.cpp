#include "report/ReportOptions.h"

#include "plugin/SettingsStore.h"

namespace {

constexpr const char16_t* kSection = u"settings";
constexpr std::array<const char16_t*, 9> kKeys = {u"m_f_files",      u"m_f_tableMass", u"m_f_tableVol",
                                                  u"m_f_tableMol",   u"m_f_tableComps", u"m_f_octane",
                                                  u"m_f_moreCalcs",  u"m_f_msgs",       u"m_f_compliance"};

}  // namespace

std::array<std::int32_t*, 9> ReportOptions::Fields() {
  return {&m_f_files, &m_f_tableMass, &m_f_tableVol, &m_f_tableMol,
          &m_f_tableComps, &m_f_octane, &m_f_moreCalcs, &m_f_msgs, &m_f_compliance};
}

void ReportOptions::LoadOptions() {
  auto fields = Fields();
  for (size_t i = 0; i < fields.size(); ++i) *fields[i] = plugin::ProfileGetInt(kSection, kKeys[i], 1);
}

void ReportOptions::SaveOptions() const {
  const std::array<std::int32_t, 9> values = {m_f_files,      m_f_tableMass, m_f_tableVol, m_f_tableMol,
                                              m_f_tableComps, m_f_octane,    m_f_moreCalcs, m_f_msgs,
                                              m_f_compliance};
  for (size_t i = 0; i < values.size(); ++i) plugin::ProfileSetInt(kSection, kKeys[i], values[i]);
}
