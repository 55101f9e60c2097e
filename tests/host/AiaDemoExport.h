#pragma once
// The AIA export of a demo analysis, as a chromatography data system would write it.
#include <algorithm>
#include <ctime>

#include "AiaTestFile.h"
#include "host/writer/ChromatogramWriter.h"
#include "host/writer/HostAnalysis.h"
#include "platform/Text.h"

inline std::string Stamp(std::int64_t utc) {
  std::time_t t = static_cast<std::time_t>(utc);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S+0000", &tm);
  return text;
}

// The AIA export of a demo analysis: its signal, its peak table in seconds (names in UTF-8 or
// code page 1251 when `names`), its passport as global attributes.
inline AiaTestFile Export(const HostAnalysis& a, bool names, bool cp1251) {
  const double rate = a.sampleRateHz;
  const auto n = static_cast<std::size_t>(a.durationMinutes * 60.0 * rate);
  std::vector<double> signal;
  for (std::uint32_t s : ChromatogramWriter::GaussianSignal(a.peaks, 1, n, rate)) signal.push_back(s);
  std::vector<AiaTestPeak> peaks;
  for (const HostPeak& p : a.peaks) {
    std::string name = platform::ToUtf8(p.name);
    if (cp1251) platform::ToCp1251(p.name, name);
    peaks.push_back({p.time * 60.0, p.area, p.height, p.front * 60.0, p.back * 60.0, name});
  }
  AiaTestFile f = TypicalAia(signal, 1.0 / rate, 0.0, peaks, names);
  for (const char* v : {"peak_retention_time", "peak_height", "peak_start_time", "peak_end_time"}) f.Find(v)->type = NC_DOUBLE;
  if (names) {
    std::size_t width = 0;
    std::vector<std::string> rows;
    for (const AiaTestPeak& p : peaks) width = std::max(width, p.name.size()), rows.push_back(p.name);
    *f.Find("peak_name") = {"peak_name", NC_CHAR, {{"peak_number", peaks.size()}, {"_64_byte_string", width}}, {},
                            AiaNames(rows, width), {}};
  }
  f.Attribute("sample_name", platform::ToUtf8(a.sample)).Attribute("operator_name", platform::ToUtf8(a.operatorName));
  f.Attribute("dataset_origin", platform::ToUtf8(a.place)).Attribute("injection_date_time_stamp", Stamp(a.date));
  f.Attribute("retention_unit", "Seconds").Attribute("detector_name", "FID");
  return f;
}

