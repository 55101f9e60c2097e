#pragma once
#include <cstdint>
#include <limits>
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
  // How the peak's ends were drawn, as chromatographers read it: "BB", "BV", "VB" or "VV"
  // (B on the baseline, V a drop at a valley), then "T" or "E" for a rider skimmed off a
  // larger peak by a tangent or an exponential; empty = not known (NULL in the database).
  std::string baselineCode{};  // braces: rows written field by field may stop before it
  // The baseline's level at `front` and at `back`, in signal units; NaN = not known (NULL).
  double baselineStart = std::numeric_limits<double>::quiet_NaN();
  double baselineEnd = std::numeric_limits<double>::quiet_NaN();
};
