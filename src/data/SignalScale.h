#pragma once
// The detector signal of a chromatogram file in the signal's own units. An imported file keeps
// its signal as 32-bit steps and says in its passport how to read them back: value =
// "signal_offset" + "signal_step" × sample, in "detector_unit" when the source named one. A
// file the host acquired itself says nothing of the kind: its samples are the values.
#include <cstdint>
#include <string>

struct Passport;

struct SignalScale {
  double offset = 0.0;
  double step = 1.0;
  std::u16string unit;  // empty when the file names none

  double Value(std::uint32_t sample) const { return offset + step * static_cast<double>(sample); }
};

// A missing, empty or non-finite entry keeps the default (offset 0, step 1); a step of 0 too,
// since it would flatten the signal.
SignalScale SignalScaleOf(const Passport& passport);
