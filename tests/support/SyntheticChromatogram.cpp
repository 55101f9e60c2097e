// Detector signals with known peaks, drift and noise for the integrator's tests and benchmark.
#include "SyntheticChromatogram.h"
#include "SplitMix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Random = SplitMix;

}  // namespace

double PeakValue(const SyntheticPeak& p, double t) {
  const double z = (t - p.center) / p.sigma;
  if (p.tau <= 0.0) return p.area / (p.sigma * std::sqrt(2.0 * std::numbers::pi)) * std::exp(-z * z / 2.0);
  const double exponent = p.sigma * p.sigma / (2.0 * p.tau * p.tau) - (t - p.center) / p.tau;
  // exp overflows a double just past 709, and far ahead of a tailing peak the erfc below falls to
  // 0, so the product would be infinity times 0, a NaN; returning 0 here avoids that. With tau =
  // 0.3 sigma the exponent is about 45.6 at 12 sigma before the centre, well under the limit.
  if (exponent > 700.0) return 0.0;
  return p.area / (2.0 * p.tau) * std::exp(exponent) * std::erfc((p.sigma / p.tau - z) / std::numbers::sqrt2);
}

double PeakApex(const SyntheticPeak& p) {
  // The tail moves the apex later than the centre, but by less than tau, so this bracket holds it
  // with a sigma to spare at both ends. Each step keeps 1/phi, about 0.618, of the bracket.
  double lo = p.center - p.sigma, hi = p.center + p.sigma + p.tau;
  for (int i = 0; i < 200; ++i) {  // golden section on a unimodal curve
    const double a = hi - (hi - lo) / std::numbers::phi, b = lo + (hi - lo) / std::numbers::phi;
    if (PeakValue(p, a) < PeakValue(p, b))
      lo = a;
    else
      hi = b;
  }
  return (lo + hi) / 2.0;
}

double PeakHeight(const SyntheticPeak& p) { return PeakValue(p, PeakApex(p)); }

std::vector<double> RenderSignal(const SyntheticRun& run, const std::vector<SyntheticPeak>& peaks) {
  std::vector<double> y(run.samples);
  for (std::size_t i = 0; i < run.samples; ++i) {
    const double t = run.delay + static_cast<double>(i) * run.interval;
    y[i] = run.offset + run.slope * t + run.wave * std::sin(2.0 * std::numbers::pi * t / run.period);
  }
  for (const SyntheticPeak& p : peaks) {  // each peak only where it is above 1e-30 of its height
    const double from = p.center - 12.0 * p.sigma, to = p.center + 12.0 * p.sigma + 70.0 * p.tau;
    // The indices are signed because a peak can start before the first sample: from = -1 s with
    // delay 0 and interval 0.05 gives -20, which the loop clips to 0.
    const auto first = static_cast<std::ptrdiff_t>(std::ceil((from - run.delay) / run.interval));
    const auto last = static_cast<std::ptrdiff_t>(std::floor((to - run.delay) / run.interval));
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(first, 0);
         i <= last && i < static_cast<std::ptrdiff_t>(run.samples); ++i)
      y[static_cast<std::size_t>(i)] += PeakValue(p, run.delay + static_cast<double>(i) * run.interval);
  }
  if (run.noise > 0.0) {
    Random random(run.seed);
    for (double& v : y) v += run.noise * random.Gauss();
  }
  return y;
}

std::vector<SyntheticPeak> GasolinePeaks(const std::vector<double>& minutes, std::uint64_t seed) {
  Random random(seed);
  std::vector<SyntheticPeak> peaks;
  for (double m : minutes) {
    SyntheticPeak p;
    p.sigma = 0.7 + 0.011 * m;
    p.tau = 0.3 * p.sigma;
    p.center = m * 60.0;
    // Spans 50 to 50000; a draw of 0.5 gives about 1581. The draws follow the order of the given
    // minutes, before the sort, so reordering them changes which peak gets which area.
    p.area = 50.0 * std::pow(1000.0, random.Uniform());
    peaks.push_back(p);
  }
  std::sort(peaks.begin(), peaks.end(), [](const SyntheticPeak& a, const SyntheticPeak& b) { return a.center < b.center; });
  return peaks;
}
