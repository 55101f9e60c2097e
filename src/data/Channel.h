#pragma once
#include <cstdint>
#include <vector>

#include "data/PeakTableItem.h"

// One channel block of a chromatogram file with the peak table the XML section gives it.
struct Channel {
  std::int32_t number = 0;              // the block's channel byte
  std::vector<std::uint32_t> samples;   // the detector signal as raw 32-bit words
  double value1 = 0.0;                  // block bytes 8-15, stored and not interpreted
  double value2 = 0.0;                  // block bytes 16-23, stored and not interpreted
  std::vector<PeakTableItem> table;
};
