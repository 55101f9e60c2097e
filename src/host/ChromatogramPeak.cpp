#include "host/ChromatogramPeak.h"

#include <cmath>

bool ChromatogramPeak::HasBaseline() const {
  return HasLimits() && std::isfinite(baselineStart) && std::isfinite(baselineEnd);
}

double ChromatogramPeak::BaselineAt(double minutes) const {
  const double span = end - start;
  const double f = span > 0.0 ? (minutes - start) / span : 0.0;
  // The tail a rider sits on decays towards zero: its levels share a sign, and the curve is
  // y = y0 · (y1 / y0)^f. Any other pair of levels cannot be one exponential.
  if (Exponential() && baselineStart * baselineEnd > 0.0) return baselineStart * std::pow(baselineEnd / baselineStart, f);
  return baselineStart + (baselineEnd - baselineStart) * f;
}
