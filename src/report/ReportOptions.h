#pragma once
// The report options: which sections a report contains, and whether its figures are shown
// rounded as the method reports them. Kept in the host's profile, section "settings", one key
// per field under the field's own name; a missing key reads as the field's default. The options
// dialog edits them; the report action and the batch command read them here.
#include <array>
#include <cstdint>

class ReportOptions {
 public:
  void LoadOptions();
  // False when the host did not store every field (the caller says so; the fields keep their values).
  [[nodiscard]] bool SaveOptions() const;

  // The fields in dialog order (check boxes 1030 to 1041), for the data exchange.
  std::array<std::int32_t*, 12> Fields();

  std::int32_t m_f_files = 1;
  std::int32_t m_f_tableMass = 1;
  std::int32_t m_f_tableVol = 1;
  std::int32_t m_f_tableMol = 1;
  std::int32_t m_f_tableComps = 1;
  std::int32_t m_f_octane = 1;
  std::int32_t m_f_moreCalcs = 1;
  std::int32_t m_f_msgs = 1;
  // The regulatory summary; it is in a report only while a limit set is chosen.
  std::int32_t m_f_compliance = 1;
  // The conclusion at the end of the protocol.
  std::int32_t m_f_conclusion = 1;
  // Each analysis' chromatogram as a picture.
  std::int32_t m_f_chromatograms = 1;
  // The protocol prints every figure with the digits the document holds, not rounded.
  std::int32_t m_f_fullPrecision = 0;
};
