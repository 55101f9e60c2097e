// One peak as the host's viewer draws it: its limits, its baseline and the baseline's level.
#include "host/ChromatogramPeak.h"

#include <cmath>

bool ChromatogramPeak::HasBaseline() const {
  return HasLimits() && std::isfinite(baselineStart) && std::isfinite(baselineEnd);
}

double ChromatogramPeak::BaselineAt(double minutes) const {
  const double span = end - start;
  const double f = span > 0.0 ? (minutes - start) / span : 0.0;
  if (Exponential()) {
    // A parent's tail decays towards the parent's baseline: the distance above it shrinks by
    // the same factor over every equal step, from the rider's start level to its end level.
    const double above = parent ? baselineStart - parent->At(start) : baselineStart;
    const double ratio = parent ? (baselineEnd - parent->At(end)) / above : baselineEnd / baselineStart;
    if (above != 0.0 && ratio > 0.0 && std::isfinite(ratio))
      return (parent ? parent->At(minutes) : 0.0) + above * std::pow(ratio, f);
  }
  return baselineStart + (baselineEnd - baselineStart) * f;
}

void LinkRiders(std::vector<ChromatogramPeak>& peaks) {
  for (ChromatogramPeak& rider : peaks) {
    rider.parent.reset();
    if (!rider.Tangent() && !rider.Exponential()) continue;
    for (const ChromatogramPeak& peak : peaks)
      if (&peak != &rider && peak.channel == rider.channel && !peak.Tangent() && !peak.Exponential() &&
          peak.HasBaseline() && peak.start <= rider.start && peak.end >= rider.end) {
        rider.parent = ChromatogramPeak::Line{peak.start, peak.baselineStart, peak.end, peak.baselineEnd};
        break;
      }
  }
}
