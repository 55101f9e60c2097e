// Reads the signal's offset, step and unit from a chromatogram passport.
#include "data/SignalScale.h"

#include <cmath>

#include "data/Passport.h"
#include "platform/Numbers.h"

SignalScale SignalScaleOf(const Passport& passport) {
  SignalScale scale;
  // Entries are applied in file order, so the last usable value of a repeated name wins.
  for (const PassportEntry& entry : passport.entries) {
    if (entry.name == u"detector_unit") {
      scale.unit = entry.value;
      continue;
    }
    const bool offset = entry.name == u"signal_offset", step = entry.name == u"signal_step";
    if ((!offset && !step) || entry.value.empty()) continue;
    const double value = platform::ParseLeadingDouble(entry.value);
    // Only a step is refused at zero; an offset of 0 is a valid value. With offset 2 and step 0.5,
    // sample 10 reads as 7.
    if (!std::isfinite(value) || (step && value == 0.0)) continue;
    (offset ? scale.offset : scale.step) = value;
  }
  return scale;
}
