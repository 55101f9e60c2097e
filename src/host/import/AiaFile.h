#pragma once
// What the importer takes from an AIA/ANDI chromatography file (netCDF classic): the detector
// signal, the peak table and the descriptive global attributes. All times are in seconds,
// whatever retention unit the file uses.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/import/AiaPeak.h"

struct AiaFile {
  // `ordinate_values`; absent samples are NaN. Empty when the file has no signal.
  std::vector<double> signal;
  double interval = 0.0;  // seconds between samples (> 0 whenever there is a signal)
  double delay = 0.0;     // seconds from injection to the first sample

  // The peak table, in the file's order; only when the file has retention times and areas.
  std::vector<AiaPeak> peaks;
  bool hasPeakTable = false;
  std::size_t skippedPeaks = 0;  // rows without a retention time or area

  bool minutes = false;  // the file's retention unit
  // Global attributes, decoded and trimmed; empty when absent.
  std::u16string sampleName, sampleId, operatorName, injectionStamp, datasetOrigin, detectorName,
      detectorUnit, experimentTitle, companyMethodName;
  std::optional<std::int64_t> injectionTime;  // from `injection_date_time_stamp`

  // Throws AiaError with the reason when the file cannot be imported.
  static AiaFile Read(const std::filesystem::path& file);
  // The same from the file's bytes. `signalStorage` is memory to reuse for the signal (an
  // earlier file's): what it holds is overwritten, and a signal of its length needs no more.
  static AiaFile FromBytes(std::string bytes, std::vector<double> signalStorage = {});
  // The file's bytes, read whole. Throws AiaError with the system's reason.
  static std::string ReadBytes(const std::filesystem::path& file);

  // "YYYYMMDDhhmmss±hhmm" → seconds since 1970-01-01 00:00 UTC. Digits after the seconds are
  // ignored; without an offset the stamp is local time. Nothing for a malformed stamp.
  static std::optional<std::int64_t> TimeOf(std::u16string_view stamp);
  // Attribute and name bytes: UTF-8 when they are valid UTF-8, else code page 1251.
  static std::u16string Decode(std::string_view bytes);
};
