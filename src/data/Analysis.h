#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/Peak.h"

// One loaded analysis: a row of the host's `assay` table, its peaks and two passport entries.
struct Analysis {
  std::uint32_t id = 0;
  std::u16string uuid;
  std::int64_t date = 0;  // seconds since 1970-01-01 00:00 UTC
  std::u16string fileName;
  std::u16string sample;
  std::u16string mixture;
  double atmPressure = 0.0;
  double airTemperature = 0.0;
  std::vector<Peak> peaks;  // by channel ascending, then time ascending
  std::int32_t number = -1;  // 1-based list position, written when the list view is rebuilt
  std::u16string operatorName;
  std::u16string place;
};
