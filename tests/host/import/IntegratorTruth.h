#pragma once
// What the peak integrator's tests share: signals whose peaks are known exactly, and how a found
// peak is held against them.
#include <cmath>
#include <numbers>
#include <vector>

#include "SyntheticChromatogram.h"
#include "host/import/PeakIntegrator.h"

namespace integratortest {

constexpr double kInterval = 0.05;  // 20 Hz

inline double Minutes(double seconds) { return seconds / 60.0; }

// A run of `samples` taken every kInterval seconds, its baseline at `offset`: where most cases
// start.
inline SyntheticRun RunOf(std::size_t samples, double offset) {
  SyntheticRun run;
  run.interval = kInterval;
  run.samples = samples;
  run.offset = offset;
  return run;
}

// Adds the peaks to a rendered signal (sign −1: takes them away, as dips).
inline void AddPeaks(std::vector<double>& y, const SyntheticRun& run, const std::vector<SyntheticPeak>& peaks,
                     double sign) {
  for (std::size_t i = 0; i < y.size(); ++i)
    for (const SyntheticPeak& p : peaks) y[i] += sign * PeakValue(p, run.delay + static_cast<double>(i) * run.interval);
}

// The run's baseline (without noise) at `seconds`.
inline double BaselineAt(const SyntheticRun& run, double seconds) {
  return run.offset + run.slope * seconds + run.wave * std::sin(2.0 * std::numbers::pi * seconds / run.period);
}

// The found peak whose apex is nearest to `minutes`, or nullptr.
inline const IntegratedPeak* Nearest(const std::vector<IntegratedPeak>& found, double minutes) {
  const IntegratedPeak* best = nullptr;
  for (const IntegratedPeak& p : found)
    if (!best || std::abs(p.retentionTime - minutes) < std::abs(best->retentionTime - minutes)) best = &p;
  return best;
}

inline std::vector<IntegratedPeak> Integrate(const SyntheticRun& run, const std::vector<SyntheticPeak>& peaks,
                                             const IntegratorOptions& options = {}) {
  return IntegratePeaks(RenderSignal(run, peaks), run.interval, run.delay, options);
}

inline bool AllFinite(const std::vector<IntegratedPeak>& found) {
  for (const IntegratedPeak& p : found)
    if (!std::isfinite(p.retentionTime) || !std::isfinite(p.area) || !std::isfinite(p.height) ||
        !std::isfinite(p.start) || !std::isfinite(p.end) || !std::isfinite(p.baselineStart) ||
        !std::isfinite(p.baselineEnd))
      return false;
  return true;
}

// The found peaks' baselines join up: where one peak ends and the next starts at the same time
// (a drop or a valley), the baseline has one level there.
inline bool BaselinesJoin(const std::vector<IntegratedPeak>& found) {
  for (std::size_t k = 0; k + 1 < found.size(); ++k)
    if (found[k].end == found[k + 1].start && found[k].baselineEnd != found[k + 1].baselineStart) return false;
  return true;
}

}  // namespace integratortest
