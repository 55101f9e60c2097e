#pragma once
#include <cstdint>
#include <string>

// One integrated peak as the host stores it: a row of `peak` and an item of the chromatogram
// file's peak table; its Gaussian shape goes into the file's signal.
struct HostPeak {
  std::u16string name;      // component name; empty = unnamed (NULL in the database)
  std::int64_t nameId = 0;  // the host's name identifier; 0 = NULL in the database
  std::int32_t channel = 1;
  double time = 0.0;    // retention time, minutes
  double area = 0.0;    // height × seconds
  double height = 0.0;
  // Peak boundaries in minutes; both 0 = three standard deviations either side of `time`.
  double front = 0.0;
  double back = 0.0;
};
