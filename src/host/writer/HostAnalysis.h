#pragma once
// One analysis as the host keeps it: the `assay` row, its `peak` rows and its chromatogram file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/writer/HostPeak.h"

struct HostAnalysis {
  std::int64_t id = 0;  // 0 = the database gives the next free id
  std::u16string uuid;  // empty = a GUID text made from the id
  std::int64_t date = 0;  // seconds since 1970-01-01 00:00 UTC
  std::filesystem::path file;  // the chromatogram file; stored in `filename` as given
  bool writeFile = true;       // false = the row names `file`, but no file is written
  std::u16string sample;
  std::u16string mixture;
  bool calibration = false;
  double atmPressure = 0.0;
  double airTemperature = 0.0;
  bool hidden = false;
  bool deleted = false;

  // Passport of the file.
  std::u16string operatorName;  // free entry "operator"; empty = none written
  std::u16string place;         // free entry "place"; empty = none written
  std::u16string method;
  std::u16string series;

  // Signal of the file: one block per channel, `durationMinutes` at `sampleRateHz`.
  std::vector<std::int32_t> channels{1, 2};
  double durationMinutes = 150.0;
  double sampleRateHz = 20.0;

  std::vector<HostPeak> peaks;
  // The integration method that found `peaks` in the signal, as the table `integration` keeps
  // it: its name (may be empty) and its JSON text. Empty text = the peaks are not the
  // integrator's (the file's own table, or written as they are).
  std::u16string integrationName;
  std::string integrationMethod;

  // An analysis imported from a file: its checksum and path, kept in the table `aiasource`
  // so that a second import of the same file is noticed. Empty = not imported.
  std::string sourceChecksum;
  std::u16string sourceFile;
};
