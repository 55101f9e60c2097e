#pragma once
#include <cstdint>
#include <string>

// A `column` element of a chromatogram passport; stored as the host wrote it, never interpreted.
struct ColumnInfo {
  std::int32_t channel = 0;
  std::u16string name;
  std::u16string brand;
  std::int32_t type = 0;
  double diameter = 0.0;
  double length = 0.0;
  std::u16string carrier;
  std::u16string phase;
  double percent = 0.0;
  std::int32_t unit = 0;
  double fraction0 = 0.0;
  double fraction1 = 0.0;
  double film = 0.0;
  std::u16string part;
  std::u16string serial;
};
