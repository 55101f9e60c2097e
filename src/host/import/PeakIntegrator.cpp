// Finds and integrates the peaks of a raw detector signal, step by step.
#include "host/import/PeakIntegrator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "host/import/IntegratorKernels.h"

// How a chromatogram is integrated, step by step (the passes over long stretches of samples are
// in IntegratorKernels.cpp):
//  1. The signal is cut at non-finite samples into segments; each is integrated on its own.
//  2. Noise: the deviation of the detector noise, from the first differences of the samples.
//  3. Width: the typical width at half height of the clearly visible peaks (or the method's);
//     it sets the smoothing, what is level, what is a hump and what is a spike.
//  4. Detection: a lightly smoothed copy is followed up and down with a hysteresis of a few noise
//     deviations, which gives alternating valleys and apexes that noise alone does not produce.
//     Humps far wider than a peak, spikes (which stand out of the raw samples far more than out
//     of the smoothed signal) and apexes inside an inhibited range are no peaks.
//  5. Limits: from each apex the smoothed slope is followed outward until it levels out, the
//     valley is reached, or an event (a forced baseline, an inhibited range) stops it. A flank
//     that runs on into a dip (below the peak's other foot, with the signal beyond climbing back
//     to a level stretch) ends where it crossed that level instead.
//  6. Run baseline: a peak with a level stretch on a side is first judged over the line between
//     its own limits; the crest of a baseline wave, too low or too broad over it, is no peak and
//     lends the baseline no points. Where a peak's flank ends on a level stretch, and at every
//     valley between neighbours, lies a candidate baseline point. A point above the line through
//     its neighbours (a valley by more than the noise, a level stretch clearly) is no baseline
//     point: the signal has not come back to the baseline there. What remains is the run's
//     baseline, followed through drift and humps; between two of its points runs a straight line,
//     under one peak or under a whole cluster of peaks that do not come back to it, which a
//     perpendicular drops at each valley divide. A valley that comes down to the baseline within
//     the noise is one of its points (valley to valley).
//  7. Skims: a small peak on the flank of a much taller one (`SkimOff`) is skimmed off by an
//     exponential continuing the parent's decaying flank, or high on a broad peak by a tangent;
//     the parent keeps the area under the skim.
//  8. Limits on height and area: a peak below them gives its area to the neighbour it is fused
//     to (a rider to its parent).
//  9. Areas are summed from the raw samples (trapezoids) above the baseline or the skim; apex time
//     and height come from a small least-squares parabola through the raw top samples. Each peak
//     keeps its baseline code and the baseline's level at its limits.
// Every step walks the samples a bounded number of times: linear in the signal's length.

namespace {

using integrator::FollowFall;
using integrator::FollowRise;
using integrator::LargestDifference;
using integrator::MovingAverage;
using integrator::SmallestDifference;
using integrator::TrapezoidSum;
using integrator::TriangleAverage;
using integrator::TriangleStorage;
using integrator::TwoPassAverage;
using integrator::WindowSum;

// Smoothed-noise deviations a local maximum must rise above both its valleys to be a candidate.
constexpr double kSwingSigmas = 6.0;
// Default minimum height, in deviations of the smoothed noise.
constexpr double kMinHeightSigmas = 10.0;
// A flank has levelled out when its slope is below this many deviations of the slope's noise…
constexpr double kFlatSlopeSigmas = 3.0;
// …or below this share of the flank's steepest slope, whichever is larger.
constexpr double kFlatSlopeFraction = 0.002;
// A candidate baseline point is on the baseline when it lies no more than this many
// smoothed-noise deviations above the line through its neighbours on the baseline: a valley
// must come down to it within the noise, while a level stretch, where a flank has come to rest,
// is baseline unless it lies clearly above.
constexpr double kValleyOnBaselineSigmas = 1.0;
constexpr double kLevelOnBaselineSigmas = 3.0;
// A flank has run into a dip when the signal beyond its end climbs back, within this many
// typical widths…
constexpr double kDipWidths = 6.0;
// …to a level stretch this many smoothed-noise deviations above it: as deep as the least peak.
constexpr double kDipSigmas = 10.0;
// Differences the noise estimate looks at, at most (evenly spread over the run): enough to tell
// the noise's deviation to about 2 %, which moves no threshold by as much as a peak's own noise.
constexpr std::size_t kNoiseDifferences = 8192;
// Width estimation: only peaks this far above the noise of a 5-point average are measured.
constexpr double kWidthPeakSigmas = 30.0;
// Width at half height, in samples, when the signal has no peak to measure it on.
constexpr double kFallbackWidthSamples = 12.0;
// The widest typical peak (seconds at half height) an estimate may give: broader humps on a
// capillary run are baseline wander, and must not set the scale when there is nothing else.
constexpr double kWidestEstimateSeconds = 20.0;
// A hump wider at half height than this many typical widths is baseline wander, not a peak;
// a level stretch this long is baseline whatever its level.
constexpr double kWidestPeakFactor = 10.0;
// A spike of a sample or three stands out of the raw samples far more than out of the smoothed
// signal, which spreads it over the smoothing window: a third of the window's width times more,
// and at least this many times; a peak, smooth over many samples, stands out the same in both.
constexpr double kLeastSpikeRatio = 2.0;
// Skims: the parent's flank, continued under the rider as an exponential, must still carry at
// least this share of the rider's own height at the rider's apex…
constexpr double kSkimUnderShare = 0.1;
// …and fall like an exponential where it is fitted: the fall over the step nearer the rider at
// most this many times the fall over the step before. A Gaussian's flank falls ever faster (at
// least 1.4 times on the steps a rider close enough to matter gives), and neighbours that merely
// touch, however unequal, are divided by a drop.
constexpr double kExponentialSteps = 1.25;
// A rider whose valley lies above this share of its parent's height sits where a peak's flank
// still curves down (a Gaussian's turns at 0.61): a tangent from the valley under it stays close
// to the flank. Lower down, where flanks curve up, a tangent would cut the rider (for Gaussian
// neighbours it loses 20–85 % of the rider's area where a drop loses 1–25 %).
constexpr double kTangentValleyShare = 0.6;

// ---------------------------------------------------------------------------------------------
// 1. Segments

struct Segment {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last finite sample
};

// The lowest and highest finite sample.
struct Range {
  double lowest = std::numeric_limits<double>::max();
  double highest = std::numeric_limits<double>::lowest();
};

// Runs of finite samples long enough to hold a peak, and the range of the samples in them. A
// signal without gaps (the usual case) is told by one pass that also gives the range; otherwise
// the samples are looked at one by one.
void FiniteSegments(std::span<const double> y, std::vector<Segment>& segments, Range& range) {
  constexpr std::size_t kShortest = 5;
  segments.clear();
  range = Range{};
  const std::size_t n = y.size();
  const integrator::SignalScan scan = integrator::ScanSignal(y);
  if (scan.finite) {
    range.lowest = scan.lowest;
    range.highest = scan.highest;
    if (n >= kShortest) segments.push_back({0, n});
    return;
  }
  std::size_t i = 0;
  while (i < n) {
    while (i < n && !std::isfinite(y[i])) ++i;
    std::size_t begin = i;
    while (i < n && std::isfinite(y[i])) ++i;
    if (i - begin < kShortest) continue;
    segments.push_back({begin, i});
    for (std::size_t k = begin; k < i; ++k) {
      range.lowest = std::min(range.lowest, y[k]);
      range.highest = std::max(range.highest, y[k]);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// 2. Noise

// The deviation of the detector noise: median absolute deviation of the first differences
// (of an evenly spread subset on long runs), which peaks, smooth over many samples, hardly
// touch. Integer counts make most differences exactly zero: then the root mean square of all
// but the largest tenth of the differences stands in. A tiny share of the signal's range keeps
// every threshold above zero. `diffs` and `scratch` are working storage.
double EstimateNoise(std::span<const double> y, const std::vector<Segment>& segments, const Range& range,
                     std::vector<double>& diffs, std::vector<double>& scratch) {
  std::size_t total = 0;
  for (const Segment& s : segments) total += s.end - s.begin;
  const std::size_t stride = std::max<std::size_t>(1, total / kNoiseDifferences);
  diffs.resize(total / stride + segments.size());  // room for every difference taken
  std::size_t count = 0;
  for (const Segment& s : segments)
    for (std::size_t i = s.begin + 1; i < s.end; i += stride) {
      diffs[count] = y[i] - y[i - 1];
      count += std::isfinite(diffs[count]) ? 1 : 0;
    }
  diffs.resize(count);
  const double floor =
      std::max(1e-12 * (range.highest / 2 - range.lowest / 2), std::numeric_limits<double>::min());
  if (diffs.empty()) return floor;
  const double center = integrator::Median(diffs, scratch);
  for (double& d : diffs) d = std::abs(d - center);
  double sigma = 1.482602218505602 * integrator::Median(diffs, scratch) / std::numbers::sqrt2;
  if (!(sigma > 0.0)) {
    auto tenth = diffs.begin() + static_cast<std::ptrdiff_t>(diffs.size() * 9 / 10);
    std::nth_element(diffs.begin(), tenth, diffs.end());
    double limit = *tenth;
    if (!(limit > 0.0)) {
      limit = std::numeric_limits<double>::max();
      for (double d : diffs)
        if (d > 0.0) limit = std::min(limit, d);
    }
    double sum = 0.0;
    std::size_t count = 0;
    for (double d : diffs)
      if (d <= limit) {
        sum += d / limit * (d / limit);
        ++count;
      }
    sigma = limit * std::sqrt(sum / static_cast<double>(std::max<std::size_t>(count, 1))) / std::numbers::sqrt2;
  }
  return std::isfinite(sigma) ? std::max(sigma, floor) : floor;
}

// The factors by which two passes of the moving average reduce white noise in the signal and
// in its central difference.
struct NoiseGain {
  double signal = 1.0;
  double slope = 1.0;
};

NoiseGain SmoothingGain(std::size_t half) {
  // Two passes of a W-sample average are a triangle: weight (W − |j|) / W² at offset j.
  const double width = static_cast<double>(2 * half + 1);
  auto weight = [&](double j) { return std::max(0.0, width - std::abs(j)) / (width * width); };
  NoiseGain gain{0.0, 0.0};
  const double reach = width;  // one beyond the triangle on each side, for the difference
  for (double j = -reach; j <= reach; j += 1.0) {
    gain.signal += weight(j) * weight(j);
    const double slope = (weight(j - 1.0) - weight(j + 1.0)) / 2.0;
    gain.slope += slope * slope;
  }
  return {std::sqrt(gain.signal), std::sqrt(gain.slope)};
}

// ---------------------------------------------------------------------------------------------
// 4. Detection (the width estimate uses it too)

// Alternating valleys and apexes of `s`, each swing at least `swing`: valleys[i] < apexes[i] <
// valleys[i + 1]. A fall at the very start (a peak cut off by the run's start) is skipped.
struct Extremes {
  std::vector<std::size_t> apexes;
  std::vector<std::size_t> valleys;
};

Extremes Zigzag(std::span<const double> s, double swing) {
  Extremes e;
  const std::size_t n = s.size();
  std::size_t lo = 0, hi = 0, i = 1;
  bool rising = false;
  for (; i < n; ++i) {  // no direction yet
    const double v = s[i];
    if (v < s[lo]) lo = i;
    if (v > s[hi]) hi = i;
    if (v - s[lo] >= swing) {
      e.valleys.push_back(lo);
      rising = true;
      hi = i;
      break;
    }
    if (s[hi] - v >= swing) {
      lo = i;
      break;
    }
  }
  if (i >= n) return e;
  for (++i; i < n; ++i) {
    if (rising) {
      i = FollowRise(s, i, swing, hi);
      if (i == n) break;
      e.apexes.push_back(hi);
      lo = i;
    } else {
      i = FollowFall(s, i, swing, lo);
      if (i == n) break;
      e.valleys.push_back(lo);
      hi = i;
    }
    rising = !rising;
  }
  if (!rising && !e.apexes.empty() && e.valleys.size() == e.apexes.size()) e.valleys.push_back(lo);
  return e;
}

// Where `y` crosses `level` between samples i and i + step (fractional index).
double Crossing(std::span<const double> y, std::size_t i, std::ptrdiff_t step, double level) {
  const double a = y[i], b = y[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + step)];
  const double t = a != b ? (a - level) / (a - b) : 0.0;
  return static_cast<double>(i) + static_cast<double>(step) * std::clamp(t, 0.0, 1.0);
}

// Width at half height of one apex measured between its valleys, half way down to the higher
// of them; negative when a valley comes first (the peak is fused too closely to measure).
double HalfHeightWidth(std::span<const double> s, std::size_t left, std::size_t apex, std::size_t right) {
  const double half = (s[apex] + std::max(s[left], s[right])) / 2.0;
  std::size_t i = apex, j = apex;
  while (i > left && s[i - 1] > half) --i;
  while (j < right && s[j + 1] > half) ++j;
  if (i == left || j == right) return -1.0;
  return Crossing(s, j, 1, half) - Crossing(s, i, -1, half);
}

// ---------------------------------------------------------------------------------------------
// 3. Width

// The typical width at half height, in samples, of the clearly visible peaks: the lower
// quartile, so that the narrow early peaks of a temperature-programmed run are not smoothed
// into each other. `s` is working storage as long as the longest segment.
double EstimateWidth(std::span<const double> y, const std::vector<Segment>& segments, double noise,
                     std::span<double> s) {
  constexpr std::size_t kHalf = 2;
  const double swing = kWidthPeakSigmas * noise / std::sqrt(2.0 * kHalf + 1.0);
  std::vector<double> widths;
  for (const Segment& seg : segments) {
    const std::span<double> smoothed = s.first(seg.end - seg.begin);
    MovingAverage(y.subspan(seg.begin, seg.end - seg.begin), kHalf, smoothed);
    Extremes e = Zigzag(smoothed, swing);
    for (std::size_t k = 0; k < e.apexes.size(); ++k) {
      double width = HalfHeightWidth(smoothed, e.valleys[k], e.apexes[k], e.valleys[k + 1]);
      if (width > 0.0) widths.push_back(width);
    }
  }
  if (widths.empty()) return kFallbackWidthSamples;
  auto quartile = widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 4);
  std::nth_element(widths.begin(), quartile, widths.end());
  return *quartile;
}

// Everything the segments share.
struct Settings {
  std::size_t half = 0;       // of the moving average, applied twice
  double width = 1.0;         // typical width at half height, samples
  double signalNoise = 0.0;   // deviation of the smoothed signal's noise
  double slopeNoise = 0.0;    // deviation of its slope's noise
  std::size_t flankHalf = 0;  // of the heavier average whose slope tells where flanks end
  double flankSlopeNoise = 0.0;  // deviation of that slope's noise
  std::size_t shoulderReach = 1;  // samples
  double minHeight = 0.0;
  double minArea = 0.0;       // signal units × samples
  std::size_t fuseGap = 2;    // flanks closer than this (samples) at a valley meet there
  double maxWidth = 0.0;      // samples at half height
  double spikeRatio = 2.0;    // see kLeastSpikeRatio
  double skimRatio = 0.0;     // 0: never skim
};

// ---------------------------------------------------------------------------------------------
// Events, in fractional samples of one segment

struct SampleRange {
  double from = 0.0, to = 0.0;
  bool Holds(double x) const { return x >= from && x <= to; }
};

struct SegmentEvents {
  std::vector<SampleRange> inhibit, valleyToValley, negative;
  std::vector<double> forced;  // sorted

  static bool Within(const std::vector<SampleRange>& ranges, double x) {
    return std::any_of(ranges.begin(), ranges.end(), [x](const SampleRange& r) { return r.Holds(x); });
  }
  bool Inhibited(double x) const { return Within(inhibit, x); }
  bool ValleyToValley(double x) const { return Within(valleyToValley, x); }
  bool Negative(double x) const { return Within(negative, x); }
};

// The options' events that touch the segment of `length` samples starting at sample `offset` of
// the run; events with limits that are not numbers, or ending before they start, are left out.
SegmentEvents EventsOf(const std::vector<IntegratorEvent>& events, std::size_t offset, std::size_t length,
                       double interval, double delay) {
  SegmentEvents out;
  const double last = static_cast<double>(length) - 1.0;
  auto sample = [&](double minutes) { return (minutes * 60.0 - delay) / interval - static_cast<double>(offset); };
  for (const IntegratorEvent& event : events) {
    const double from = sample(event.from);
    if (!std::isfinite(from)) continue;
    if (event.kind == IntegratorEvent::Kind::ForceBaseline) {
      if (from > 0.0 && from < last) out.forced.push_back(from);
      continue;
    }
    const double to = sample(event.to);
    if (!std::isfinite(to) || to < from || to < 0.0 || from > last) continue;
    const SampleRange range{std::max(from, 0.0), std::min(to, last)};
    switch (event.kind) {
      case IntegratorEvent::Kind::Inhibit: out.inhibit.push_back(range); break;
      case IntegratorEvent::Kind::ValleyToValley: out.valleyToValley.push_back(range); break;
      case IntegratorEvent::Kind::NegativePeaks: out.negative.push_back(range); break;
      case IntegratorEvent::Kind::ForceBaseline: break;
    }
  }
  std::sort(out.forced.begin(), out.forced.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// 5. Limits

// The slope (central difference) of the heavier average — two passes of a moving average over
// 2·half+1 samples — at the samples a flank walk visits. Only a small part of the signal is
// walked that far, so rather than smoothing all of it, four window sums follow the walk: the
// two passes' slope at i is (S[i+half+1] + S[i+half] − S[i−half] − S[i−half−1]) / (2 W²) for
// window sums S of width W. Near the ends, where windows are cut short, the slope comes from
// both passes run over the end stretches alone, once per segment.
class HeavySlope {
 public:
  void Prepare(std::span<const double> y, std::size_t half) {
    m_y = y;
    m_half = half;
    m_following = false;
    const std::size_t n = y.size(), reach = 2 * half + 1;
    const std::size_t stretch = 2 * reach + 2;  // the end stretch whose slopes match the whole segment's
    if (n <= stretch) {
      EndSlopes(y, m_head);
      m_headEnd = m_tailBegin = n;
      return;
    }
    EndSlopes(y.first(stretch), m_head);
    EndSlopes(y.last(stretch), m_tail);
    m_headEnd = reach;
    m_tailBegin = n - reach;
    m_tailOffset = n - stretch;
  }

  double At(std::size_t i) {
    if (i < m_headEnd) return m_head[i];
    if (i >= m_tailBegin) return m_tail[i - m_tailOffset];
    if (!m_following || (i + 1 != m_at && i != m_at + 1 && i != m_at)) Start(i);
    while (m_at < i) Up();
    while (m_at > i) Down();
    const double width = static_cast<double>(2 * m_half + 1);
    return ((m_sums[0] + m_sums[1]) - (m_sums[2] + m_sums[3])) / (2.0 * width * width);
  }

 private:
  // Central differences, one-sided at the ends.
  static void ToSlope(std::span<const double> v, std::span<double> out) {
    const std::size_t n = v.size();
    if (n < 2) {
      std::fill(out.begin(), out.end(), 0.0);
      return;
    }
    out[0] = v[1] - v[0];
    for (std::size_t i = 1; i + 1 < n; ++i) out[i] = (v[i + 1] - v[i - 1]) / 2.0;
    out[n - 1] = v[n - 1] - v[n - 2];
  }
  void EndSlopes(std::span<const double> y, std::vector<double>& slopes) {
    m_once.resize(y.size());
    m_twice.resize(y.size());
    slopes.resize(y.size());
    TwoPassAverage(y, m_half, m_once, m_twice);
    ToSlope(m_twice, slopes);
  }
  // m_sums: S[i+half+1], S[i+half], S[i−half], S[i−half−1], relative to the sample at i.
  void Start(std::size_t i) {
    const std::size_t h = m_half;
    const double reference = m_y[i];
    m_sums[0] = WindowSum(m_y, i + 1, i + 2 * h + 2, reference);
    m_sums[1] = m_sums[0] - (m_y[i + 2 * h + 1] - reference);
    m_sums[3] = WindowSum(m_y, i - 2 * h - 1, i, reference);
    m_sums[2] = m_sums[3] - (m_y[i - 2 * h - 1] - reference);
    m_at = i;
    m_following = true;
  }
  void Up() {
    const std::size_t i = m_at, h = m_half;
    m_sums[1] = m_sums[0];
    m_sums[0] += m_y[i + 2 * h + 2] - m_y[i + 1];
    m_sums[3] = m_sums[2];
    m_sums[2] += m_y[i + 1] - m_y[i - 2 * h];
    ++m_at;
  }
  void Down() {
    const std::size_t i = m_at, h = m_half;
    m_sums[0] = m_sums[1];
    m_sums[1] += m_y[i - 1] - m_y[i + 2 * h];
    m_sums[2] = m_sums[3];
    m_sums[3] += m_y[i - 2 * h - 2] - m_y[i - 1];
    --m_at;
  }

  std::span<const double> m_y;
  std::size_t m_half = 0;
  std::vector<double> m_head, m_tail, m_once, m_twice;
  std::size_t m_headEnd = 0, m_tailBegin = 0, m_tailOffset = 0;
  bool m_following = false;
  std::size_t m_at = 0;
  double m_sums[4] = {};
};

// The smoothed signal's slope, and the heavier average's that tells better, away from the
// apex, where a long tail has run out into the noise.
struct Slopes {
  std::span<const double> smoothed;
  HeavySlope& heavy;
  double Light(std::size_t i) const {
    if (i == 0) return smoothed[1] - smoothed[0];
    if (i + 1 == smoothed.size()) return smoothed[i] - smoothed[i - 1];
    return (smoothed[i + 1] - smoothed[i - 1]) / 2.0;
  }
};

struct Steepest {
  std::size_t at = 0;
  double slope = 0.0;  // falling away from the apex; 0 when nothing falls
};

// The steepest fall from `apex` towards `bound` (the bound itself excluded), the first in the
// walk's order where it is reached. Its value comes first, then its place.
Steepest SteepestFall(const Slopes& d, std::size_t apex, std::size_t bound) {
  const bool right = bound > apex;
  const std::size_t lo = right ? apex : bound + 1, hi = right ? bound : apex + 1;  // [lo, hi)
  const double sign = right ? -1.0 : 1.0;
  const std::size_t n = d.smoothed.size();
  const std::size_t innerLo = std::max<std::size_t>(lo, 1), innerHi = std::max(innerLo, std::min(hi, n - 1));
  // halving and the sign are exact and keep the order: the fall's extreme is the difference's
  double steepest = right ? -(SmallestDifference(d.smoothed, innerLo, innerHi) / 2.0)
                          : LargestDifference(d.smoothed, innerLo, innerHi) / 2.0;
  for (std::size_t end : {std::size_t{0}, n - 1})
    if (end >= lo && end < hi) steepest = std::max(steepest, sign * d.Light(end));
  if (!(steepest > 0.0)) return {apex, 0.0};
  for (std::size_t j = apex; j >= lo && j < hi; j = right ? j + 1 : j - 1)
    if (sign * d.Light(j) == steepest) return {j, steepest};
  return {apex, 0.0};  // not reached: the steepest value was taken from this stretch
}

// From i towards `bound`: the first sample whose fall away from the apex is not above `limit`
// (one that is not a number is not), or the bound. Away from the signal's ends the slope is
// taken straight from the smoothed samples, halving and sign being exact.
std::size_t WhileSteep(const Slopes& d, std::size_t i, std::size_t bound, double limit) {
  const std::span<const double> s = d.smoothed;
  const std::size_t n = s.size();
  if (bound > i) {
    for (; i != bound && (i == 0 || i + 1 == n); ++i)
      if (!(-d.Light(i) > limit)) return i;
    for (; i != bound; ++i)  // i + 1 < n here: i < bound < n
      if (!(-((s[i + 1] - s[i - 1]) / 2.0) > limit)) return i;
    return i;
  }
  for (; i != bound && (i == 0 || i + 1 == n); --i)
    if (!(d.Light(i) > limit)) return i;
  for (; i != bound; --i)  // i > bound >= 0 here, and i + 1 < n
    if (!((s[i + 1] - s[i - 1]) / 2.0 > limit)) return i;
  return i;
}

// Where the flank from `apex` towards `bound` levels out: the first sample past its steepest
// point whose slope falls below the threshold, or the bound itself. A shoulder levels out and
// then falls on steeply within a typical width: the flank goes on over it. From there the flank
// goes on while the heavier average still falls.
std::size_t FlankEnd(const Slopes& d, std::size_t apex, std::size_t bound, const Settings& cfg) {
  const std::ptrdiff_t step = bound > apex ? 1 : -1;
  auto next = [step](std::size_t i) { return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + step); };
  const double sign = -static_cast<double>(step);  // the flank falls away from the apex
  const auto [steepestAt, steepest] = SteepestFall(d, apex, bound);
  std::size_t i = steepestAt;
  const double flat = std::max(kFlatSlopeSigmas * cfg.slopeNoise, kFlatSlopeFraction * steepest);
  // A slope that is not a number (the smoothing overflowed) counts as level, so that every
  // round of this loop moves on.
  auto steep = [&](std::size_t k, double limit) { return sign * d.Light(k) > limit; };
  for (;;) {
    i = WhileSteep(d, i, bound, flat);
    if (i == bound) return bound;
    std::size_t k = i;
    for (std::size_t n = 0; n < cfg.shoulderReach && k != bound && !steep(k, 2.0 * flat); ++n) k = next(k);
    if (k == bound || !steep(k, 2.0 * flat)) break;
    i = k;
  }
  const double heavyFlat = std::max(kFlatSlopeSigmas * cfg.flankSlopeNoise, kFlatSlopeFraction * steepest);
  while (i != bound && sign * d.heavy.At(i) > heavyFlat) i = next(i);
  return i;
}

// A flank that ended at `end` (walking away from `apex`) at the bottom of a dip: it lies
// kDipSigmas below the peak's other foot `opposite`, and beyond it, before `bound` and within
// kDipWidths typical widths, the signal climbs steeply and then levels out as far above it. The
// flank ends instead where it crossed that level; otherwise at `end`. (A baseline that merely
// rises away from the peak does not lie below the other foot.)
std::size_t OutOfDip(const Slopes& d, std::size_t apex, std::size_t end, std::size_t opposite, std::size_t bound,
                     const Settings& cfg) {
  const std::span<const double> s = d.smoothed;
  const double depth = kDipSigmas * cfg.signalNoise;
  if (end == apex || end == bound || !(s[opposite] - s[end] > depth)) return end;
  const bool right = end > apex;
  const auto reach = static_cast<std::size_t>(kDipWidths * cfg.width);
  const std::size_t far = right ? std::min(bound, end + reach) : std::max(bound, end > reach ? end - reach : 0);
  // the steepest climb away from the end: the steepest fall towards it, seen from `far`
  const auto [at, climb] = SteepestFall(d, far, end);
  const double flat = kFlatSlopeSigmas * cfg.slopeNoise;
  if (!(climb > flat)) return end;
  const double sign = right ? 1.0 : -1.0;
  std::size_t i = at;
  while (i != far && sign * d.Light(i) > flat) i = right ? i + 1 : i - 1;
  if (i == far || !(s[i] - s[end] > depth)) return end;
  const double level = s[i];
  std::size_t j = end;
  while (j != apex && s[j] < level) j = right ? j - 1 : j + 1;
  return j;
}

// ---------------------------------------------------------------------------------------------
// 6. Run baseline

// A straight line through two points; exactly their levels at their places, so that the peaks
// meeting at a point of the baseline see one level there.
struct Line {
  double x0 = 0.0, y0 = 0.0, x1 = 1.0, y1 = 0.0;
  double At(double x) const {
    if (x == x1 && x1 != x0) return y1;
    return x1 != x0 ? y0 + (x - x0) * (y1 - y0) / (x1 - x0) : y0;
  }
};

// The vertex offset (−0.5 … 0.5) of the parabola through three equally spaced values.
double VertexOffset(double before, double at, double after) {
  const double curvature = before - 2.0 * at + after;
  if (curvature == 0.0 || !std::isfinite(curvature)) return 0.0;
  return std::clamp((before - after) / (2.0 * curvature), -0.5, 0.5);
}

// The smoothed signal at a fractional index.
double SmoothedAt(std::span<const double> s, double x) {
  x = std::clamp(x, 0.0, static_cast<double>(s.size() - 1));
  const auto i = static_cast<std::size_t>(x);
  if (i + 1 >= s.size()) return s[i];
  return s[i] + (x - static_cast<double>(i)) * (s[i + 1] - s[i]);
}

// The level of the raw samples at the fractional index x: the least-squares parabola through
// the 2·reach + 1 samples around it (fewer at the ends), which follows a valley's or a flank's
// curve where an average would fill the valley in.
double LevelAt(std::span<const double> y, double x, std::size_t reach) {
  const std::size_t n = y.size();
  const auto c = static_cast<std::size_t>(std::clamp(std::round(x), 0.0, static_cast<double>(n - 1)));
  const std::size_t lo = c > reach ? c - reach : 0, hi = std::min(n - 1, c + reach);
  if (hi - lo < 2) return y[c];
  double m[5] = {}, r[3] = {};  // sums of u^0…u^4 and of v·u^0…u^2, relative to sample c
  for (std::size_t k = lo; k <= hi; ++k) {
    const double u = static_cast<double>(k) - static_cast<double>(c), v = y[k] - y[c];
    double power = 1.0;
    for (int j = 0; j < 5; ++j) {
      if (j < 3) r[j] += v * power;
      m[j] += power;
      power *= u;
    }
  }
  // the normal equations [m0 m1 m2; m1 m2 m3; m2 m3 m4]·(a, b, q) = r, by Cramer's rule
  auto det = [](double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  };
  const double whole = det(m[0], m[1], m[2], m[1], m[2], m[3], m[2], m[3], m[4]);
  if (!(std::abs(whole) > 0.0)) return y[c];
  const double a = det(r[0], m[1], m[2], r[1], m[2], m[3], r[2], m[3], m[4]) / whole;
  const double b = det(m[0], r[0], m[2], m[1], r[1], m[3], m[2], r[2], m[4]) / whole;
  const double q = det(m[0], m[1], r[0], m[1], m[2], r[1], m[2], m[3], r[2]) / whole;
  const double u = x - static_cast<double>(c);
  const double level = y[c] + a + b * u + q * u * u;
  return std::isfinite(level) ? level : y[c];
}

// A candidate point of the run's baseline.
struct BasePoint {
  enum class Kind { Level, Valley, Forced };
  double x = 0.0;
  double level = 0.0;
  Kind kind = Kind::Level;
  bool pinned = false;     // on the baseline whatever its level
  double tolerance = 0.0;  // how far above the line through its neighbours it may lie
  bool kept = false;
};

// What lies between apex k − 1 and apex k (k = 0: before the first, k = count: after the last):
// its candidate baseline points, and the valley where the two peaks meet when none is kept.
struct Boundary {
  std::size_t first = 0, last = 0;  // points [first, last)
  double drop = 0.0;
};

// Keeps the points that lie on the run's baseline: going left to right, a point that is not
// pinned and lies more than its tolerance above the line from the last kept point to the next is
// given up; giving one up brings its left neighbour to the same test. What is kept is never
// more than its tolerance above the line through its kept neighbours.
void KeepBaselinePoints(std::vector<BasePoint>& points) {
  std::vector<std::size_t> kept;
  for (std::size_t q = 0; q < points.size(); ++q) {
    while (kept.size() >= 2) {
      const BasePoint& top = points[kept.back()];
      const BasePoint& before = points[kept[kept.size() - 2]];
      if (top.pinned) break;
      const Line chord{before.x, before.level, points[q].x, points[q].level};
      if (!(top.level - chord.At(top.x) > top.tolerance)) break;
      kept.pop_back();
    }
    kept.push_back(q);
  }
  for (BasePoint& p : points) p.kept = false;
  for (std::size_t k : kept) points[k].kept = true;
}

// ---------------------------------------------------------------------------------------------
// The peaks of one segment, in its samples

enum class SkimKind { None, Tangent, Exponential };

// What a rider is measured from: the parent's baseline plus, for an exponential skim, the
// parent's flank decaying from `level` above that baseline at `from` with the decay length
// `decay` (negative towards lower indices); for a tangent skim, the straight line `tangent`.
struct Skim {
  SkimKind kind = SkimKind::None;
  Line tangent;
  double from = 0.0, level = 0.0, decay = 1.0;
  double At(const Line& base, double x) const {
    if (kind == SkimKind::Tangent) return tangent.At(x);
    if (kind == SkimKind::Exponential) return base.At(x) + level * std::exp(-(x - from) / decay);
    return base.At(x);
  }
  // The integral from xa to xb.
  double Integral(const Line& base, double xa, double xb) const {
    if (kind == SkimKind::Tangent) return (xb - xa) * (tangent.At(xa) + tangent.At(xb)) / 2.0;
    double sum = (xb - xa) * (base.At(xa) + base.At(xb)) / 2.0;
    if (kind == SkimKind::Exponential)
      sum += level * decay * (std::exp(-(xa - from) / decay) - std::exp(-(xb - from) / decay));
    return sum;
  }
};

struct Peak {
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  std::size_t apex = 0;
  double left = 0.0, right = 0.0;  // limits, fractional index
  char leftCode = 'B', rightCode = 'B';
  Line baseline;
  bool fusedRight = false;     // meets the next peak at a drop, under the same baseline
  std::size_t parent = kNone;  // a rider: the peak it is skimmed off
  Skim skim;
  double x = 0.0, height = 0.0, area = 0.0;
  double width = 0.0;          // at half height, samples (within the limits)
  bool dropped = false;
  std::size_t mergedInto = kNone;  // dropped: the neighbour that took its stretch and area

  bool Rider() const { return parent != kNone; }
  double BaseAt(double at) const { return skim.At(baseline, at); }
};

// Integral of the raw samples (joined by straight lines) from fractional index xa to xb.
double IntegrateSamples(std::span<const double> y, double xa, double xb) {
  auto at = [&](double x) {
    const std::size_t i = std::min(static_cast<std::size_t>(x), y.size() - 1);
    if (i + 1 >= y.size()) return y[i];
    return y[i] + (x - static_cast<double>(i)) * (y[i + 1] - y[i]);
  };
  const double ia = std::ceil(xa), ib = std::floor(xb);
  if (ia > ib) return (xb - xa) * (at(xa) + at(xb)) / 2.0;
  const double ends = (ia - xa) * (at(xa) + at(ia)) / 2.0 + (xb - ib) * (at(ib) + at(xb)) / 2.0;
  return ends + TrapezoidSum(y, static_cast<std::size_t>(ia), static_cast<std::size_t>(ib));
}

struct Apex {
  double x = 0.0;      // fractional sample index
  double value = 0.0;  // signal at the apex
};

// The top of a peak: least-squares parabola through the raw samples around the smoothed
// apex (noise averages out; a symmetric window keeps a symmetric peak's apex in place). Falls
// back to the smoothed signal's three top samples when the fit is not a clean maximum.
Apex FitApex(std::span<const double> y, std::span<const double> s, std::size_t a, std::size_t half) {
  half = std::min({half, a, y.size() - 1 - a});
  if (half >= 1) {
    double s0 = 0, s2 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0;
    for (std::size_t k = 0; k <= 2 * half; ++k) {
      const double x = static_cast<double>(k) - static_cast<double>(half), v = y[a - half + k];
      s0 += 1;
      s2 += x * x;
      s4 += x * x * x * x;
      t0 += v;
      t1 += x * v;
      t2 += x * x * v;
    }
    const double c = (s0 * t2 - s2 * t0) / (s0 * s4 - s2 * s2), b = t1 / s2, c0 = (t0 - c * s2) / s0;
    if (c < 0.0) {
      const double x = -b / (2.0 * c);
      if (std::abs(x) <= static_cast<double>(half)) return {static_cast<double>(a) + x, c0 - b * b / (4.0 * c)};
    }
  }
  if (a == 0 || a + 1 >= s.size()) return {static_cast<double>(a), s[a]};
  const double dx = VertexOffset(s[a - 1], s[a], s[a + 1]);
  return {static_cast<double>(a) + dx, s[a] - (s[a - 1] - s[a + 1]) * dx / 4.0};
}

// Height above the baseline (or skim), width at half height within the limits, and the apex's
// place and height from the raw samples.
void Measure(std::span<const double> y, std::span<const double> s, Peak& p) {
  p.height = s[p.apex] - p.BaseAt(static_cast<double>(p.apex));
  const double half = p.height / 2.0;
  const auto left = static_cast<std::size_t>(std::ceil(p.left)), right = static_cast<std::size_t>(p.right);
  std::size_t i = p.apex, j = p.apex;
  auto above = [&](std::size_t k) { return s[k] - p.BaseAt(static_cast<double>(k)) > half; };
  while (i > left && above(i - 1)) --i;
  while (j < right && above(j + 1)) ++j;
  p.width = static_cast<double>(j - i + 1);
  const Apex apex = FitApex(y, s, p.apex, static_cast<std::size_t>(std::max(1.0, std::round(p.width / 6.0))));
  p.x = std::clamp(apex.x, p.left, p.right);
  p.height = apex.value - p.BaseAt(apex.x);
}

// The area above the peak's baseline (or skim) between its limits.
double AreaAbove(std::span<const double> y, const Peak& p) {
  return IntegrateSamples(y, p.left, p.right) - p.skim.Integral(p.baseline, p.left, p.right);
}

// ---------------------------------------------------------------------------------------------
// 7. Skims

// The parent's flank continued under a rider as an exponential above their common baseline:
// its level at x2 (the near end of the stretch it was fitted on) and its decay length, negative
// for a flank that decays towards lower indices.
struct FlankFit {
  bool ok = false;
  double x2 = 0.0, level = 0.0, decay = 1.0;
  double At(double x) const { return level * std::exp(-(x - x2) / decay); }
};

// Fits the parent's flank for a rider whose apex lies at `apex` beyond the valley, on three
// points spaced as far as the rider's apex lies from the valley: the nearest to the rider as far
// beyond the valley again (where the rider's own flank has died away), the others towards the
// parent, all past the parent's apex and not beyond `limit` (the far end of a rider nearer the
// parent). The flank must fall along the three as an exponential does, by the same factor on
// each step (within kExponentialSteps); a Gaussian's flank falls ever faster and is no tail.
FlankFit FitFlank(std::span<const double> s, const Line& base, const Peak& parent, double valley, double apex,
                  double limit) {
  const double reach = apex - valley;  // signed: towards the rider
  const double x2 = valley - 2.0 * reach, x1 = x2 - reach, x0 = x1 - reach;
  const bool tail = reach > 0.0;
  if (std::abs(reach) < 1.0 || x0 < 0.0 || x0 > static_cast<double>(s.size() - 1)) return {};
  if (tail ? (x0 <= parent.x || x0 < limit) : (x0 >= parent.x || x0 > limit)) return {};
  auto above = [&](double x) { return SmoothedAt(s, x) - base.At(x); };
  const double y0 = above(x0), y1 = above(x1), y2 = above(x2);
  if (!(y2 > 0.0) || !(y1 > y2) || !(y0 > y1)) return {};
  const double near = std::log(y1 / y2), farther = std::log(y0 / y1);  // the falls, in e-folds
  if (!(near <= kExponentialSteps * farther)) return {};
  const double decay = (x2 - x1) / near;
  if (!std::isfinite(decay) || decay == 0.0) return {};
  return {true, x2, y2, decay};
}

// The skim rule: a rider is skimmed off its neighbour when the neighbour stands at least
// `ratio` times as tall as the rider's own height (above the neighbour's flank under it), and the
// valley between them is the neighbour's own flank rather than the two peaks' meeting: that
// flank, continued under the rider as an exponential, still carries kSkimUnderShare of the
// rider's own height there.
bool SkimRule(const Peak& parent, const Peak& rider, const FlankFit& fit, double ratio) {
  if (!(ratio > 0.0) || !fit.ok) return false;
  const double under = fit.At(rider.x), own = rider.height - under;
  return own > 0.0 && parent.height >= ratio * own && under >= kSkimUnderShare * own;
}

// A tangent from the valley point (valley, s(valley)) to the signal beyond the rider's apex, the
// line that stays below the signal, touching it where the rider has come down onto the parent's
// flank: looked for within three times the rider's near half (apex − valley) beyond its apex and
// not beyond `far`.
Skim TangentFrom(std::span<const double> s, double valley, std::size_t apex, double far) {
  const double level = SmoothedAt(s, valley);
  const bool right = far > valley;
  const double reach = 3.0 * std::abs(static_cast<double>(apex) - valley);
  const double end = right ? std::min(far, static_cast<double>(apex) + reach) : std::max(far, static_cast<double>(apex) - reach);
  const auto stop = static_cast<std::size_t>(right ? std::floor(end) : std::ceil(end));
  double best = std::numeric_limits<double>::infinity(), touch = static_cast<double>(apex);
  for (std::size_t i = apex;; i = right ? i + 1 : i - 1) {
    if (right ? i > stop : i < stop) break;
    const double x = static_cast<double>(i), slope = (s[i] - level) / std::abs(x - valley);
    if (slope < best) {
      best = slope;
      touch = x;
    }
    if (!right && i == 0) break;
  }
  Skim skim;
  skim.kind = SkimKind::Tangent;
  skim.tangent = Line{valley, level, touch, SmoothedAt(s, touch)};
  return skim;
}

// Skims peak r off peak p, its neighbour fused to it on either side, when a rule holds:
//  - the parent's flank falls as an exponential (SkimRule): skimmed by that exponential, from
//    the end of the fitting stretch to where the signal comes back down onto it beyond the
//    rider (or to the rider's own limit, where the next peak rises first);
//  - the valley lies high on the parent's flank, above kTangentValleyShare of its height, where
//    the flank still curves down and a tangent from the valley under the rider stays close to it:
//    skimmed by that tangent, when the parent is `ratio` times the rider's height above it.
// The parent's stretch reaches over the rider's. `limit` is the far end of the last rider
// skimmed off that flank (the parent's apex at first).
bool SkimOff(std::span<const double> s, std::vector<Peak>& peaks, std::size_t p, std::size_t r, double& limit,
             double ratio) {
  Peak &parent = peaks[p], &rider = peaks[r];
  const bool tail = r > p;
  double &nearLimit = tail ? rider.left : rider.right, &farLimit = tail ? rider.right : rider.left;
  char &nearCode = tail ? rider.leftCode : rider.rightCode, &farCode = tail ? rider.rightCode : rider.leftCode;
  const double valley = nearLimit, far = farLimit;
  const char outerCode = farCode;
  const FlankFit fit = FitFlank(s, parent.baseline, parent, valley, rider.x, limit);
  if (SkimRule(parent, rider, fit, ratio)) {
    std::size_t i = rider.apex;
    bool met = false;
    while (tail ? static_cast<double>(i) <= far : static_cast<double>(i) >= far) {
      const double x = static_cast<double>(i);
      if (s[i] <= parent.baseline.At(x) + fit.At(x)) {
        met = true;
        break;
      }
      if (!tail && i == 0) break;
      i = tail ? i + 1 : i - 1;
    }
    rider.skim.kind = SkimKind::Exponential;
    rider.skim.from = fit.x2;
    rider.skim.level = fit.level;
    rider.skim.decay = fit.decay;
    nearLimit = fit.x2;
    if (met) {
      farLimit = static_cast<double>(i);
      farCode = 'V';
    }
  } else {
    if (!(SmoothedAt(s, valley) - parent.baseline.At(valley) >= kTangentValleyShare * parent.height)) return false;
    const Skim tangent = TangentFrom(s, valley, rider.apex, far);
    const double own = s[rider.apex] - tangent.tangent.At(static_cast<double>(rider.apex));
    if (!(own > 0.0) || !(parent.height >= ratio * own)) return false;
    rider.skim = tangent;
    farLimit = tangent.tangent.x1;
    if (farLimit != far) farCode = 'V';
  }
  (tail ? parent.right : parent.left) = far;
  (tail ? parent.rightCode : parent.leftCode) = outerCode;
  nearCode = 'V';
  rider.parent = p;
  limit = farLimit;
  return true;
}

// Skims riders off the tail (after) and the front (before) of each peak, the tallest first.
// Riders follow one another outward from their parent while each meets the rule.
void SkimRiders(std::span<const double> s, std::vector<Peak>& peaks, const Settings& cfg) {
  if (!(cfg.skimRatio > 0.0)) return;
  std::vector<std::size_t> order(peaks.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return peaks[a].height > peaks[b].height; });
  for (std::size_t p : order) {
    if (peaks[p].Rider()) continue;
    double limit = peaks[p].x;
    for (std::size_t r = p + 1; r < peaks.size() && peaks[r - 1].fusedRight && !peaks[r].Rider() &&
                                SkimOff(s, peaks, p, r, limit, cfg.skimRatio);
         ++r) {
    }
    limit = peaks[p].x;
    for (std::size_t r = p; r-- > 0 && peaks[r].fusedRight && !peaks[r].Rider() &&
                            SkimOff(s, peaks, p, r, limit, cfg.skimRatio);) {
    }
  }
}

// ---------------------------------------------------------------------------------------------
// 8. Limits on height and area

bool WithinLimits(const Peak& p, const Settings& cfg) {
  return p.height >= cfg.minHeight && p.area >= cfg.minArea && p.area > 0.0 && p.width <= cfg.maxWidth;
}

// Drops the peaks below the limits. A rider gives its area back to its parent. A peak fused to
// a neighbour gives its stretch and area to the neighbour across the shallower valley, as if its
// drop line had never been there (its riders ride on that neighbour then: the same baseline).
void Screen(std::span<const double> s, std::vector<Peak>& peaks, const Settings& cfg) {
  auto passes = [&](const Peak& p) { return WithinLimits(p, cfg); };
  for (Peak& p : peaks)
    if (p.Rider() && !passes(p)) {
      peaks[p.parent].area += p.area;
      p.dropped = true;
    }
  // until none is left below them: a neighbour may fall below them with a dropped peak's area
  for (bool again = true; again;) {
    again = false;
    for (std::size_t k = 0; k < peaks.size(); ++k) {
      Peak& p = peaks[k];
      if (p.Rider() || p.dropped || passes(p)) continue;
      again = true;
      // the nearest peaks fused to this one that are neither riders nor dropped
      std::size_t before = k, after = k;
      while (before > 0 && peaks[before - 1].fusedRight && (peaks[before - 1].Rider() || peaks[before - 1].dropped))
        --before;
      while (after + 1 < peaks.size() && peaks[after].fusedRight && (peaks[after + 1].Rider() || peaks[after + 1].dropped))
        ++after;
      const bool hasLeft = before > 0 && peaks[before - 1].fusedRight;
      const bool hasRight = after + 1 < peaks.size() && peaks[after].fusedRight;
      std::size_t into = k;
      if (hasLeft && (!hasRight || SmoothedAt(s, p.left) >= SmoothedAt(s, p.right))) {
        into = before - 1;
        peaks[into].right = p.right;
        peaks[into].rightCode = p.rightCode;
      } else if (hasRight) {
        into = after + 1;
        peaks[into].left = p.left;
        peaks[into].leftCode = p.leftCode;
      }
      p.dropped = true;
      if (into == k) continue;
      peaks[into].area += p.area;
      p.mergedInto = into;
    }
  }
}

// The peak that is reported for peak k and carries it: k itself, or the neighbour a dropped
// peak merged into, and for a rider its parent's; kNone when that was dropped with no neighbour
// (a rider whose parent is gone is not reported either).
std::size_t Carrier(const std::vector<Peak>& peaks, std::size_t k) {
  if (peaks[k].Rider()) k = peaks[k].parent;
  while (peaks[k].dropped && peaks[k].mergedInto != Peak::kNone) k = peaks[k].mergedInto;
  return peaks[k].dropped ? Peak::kNone : k;
}

// ---------------------------------------------------------------------------------------------
// The working storage, kept by each thread from one call to the next: a fresh signal-long
// array costs more in zeroing and page faults than most of the passes over it. Only ever grows,
// so the spans handed out stay valid for the whole call.
struct Workspace {
  std::vector<Segment> segments;
  std::vector<double> diffs;
  std::vector<double> scratch;
  TriangleStorage triangle;
  std::vector<double> smoothed;
  std::vector<double> negated;
  HeavySlope heavy;

  std::span<double> Smoothed(std::size_t n) { return Sized(smoothed, n); }
  std::span<double> Negated(std::size_t n) { return Sized(negated, n); }

 private:
  static std::span<double> Sized(std::vector<double>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
    return {v.data(), n};
  }
};

// Takes the apexes marked out of `e`: the two valleys around one become one, the lower.
void LeaveOut(Extremes& e, std::span<const double> s, const std::vector<bool>& out) {
  Extremes kept;
  kept.valleys.push_back(e.valleys[0]);
  for (std::size_t k = 0; k < e.apexes.size(); ++k) {
    const std::size_t right = e.valleys[k + 1];
    if (out[k]) {
      if (s[right] < s[kept.valleys.back()]) kept.valleys.back() = right;
    } else {
      kept.apexes.push_back(e.apexes[k]);
      kept.valleys.push_back(right);
    }
  }
  e = std::move(kept);
}

// The apexes that make peaks: not humps far wider than a peak, not spikes that stand out of the
// raw samples far more than out of the smoothed signal, not inside an inhibited range. The two
// valleys around an apex left out become one, the lower.
void KeepPeakApexes(Extremes& e, std::span<const double> y, std::span<const double> s, const Settings& cfg,
                    const SegmentEvents& events) {
  if (e.apexes.empty()) return;
  std::vector<bool> leftOut(e.apexes.size());
  std::size_t left = e.valleys[0];  // the valley before the apex, once those left out are joined
  for (std::size_t k = 0; k < e.apexes.size(); ++k) {
    const std::size_t apex = e.apexes[k], right = e.valleys[k + 1];
    const double width = HalfHeightWidth(s, left, apex, right);
    const double valley = std::max(s[left], s[right]);
    const std::size_t from = apex > cfg.half ? apex - cfg.half : 0, to = std::min(y.size(), apex + cfg.half + 1);
    const double raw = *std::max_element(y.begin() + static_cast<std::ptrdiff_t>(from),
                                         y.begin() + static_cast<std::ptrdiff_t>(to));
    const bool hump = width > cfg.maxWidth;
    const bool spike = raw - valley > cfg.spikeRatio * (s[apex] - valley);
    leftOut[k] = hump || spike || events.Inhibited(static_cast<double>(apex));
    left = leftOut[k] && s[right] >= s[left] ? left : right;
  }
  LeaveOut(e, s, leftOut);
}

// Where events stop the flanks between the apexes (or segment ends) a < b: at a forced baseline,
// or the near edge of an inhibited range, seen from either side.
struct Stops {
  std::size_t fromLeft, fromRight;  // the walk rightward from a stops at fromLeft, leftward from b at fromRight
  bool any = false;
};

Stops StopsBetween(std::size_t a, std::size_t b, const SegmentEvents& events) {
  Stops stops{b, a, false};
  const double fa = static_cast<double>(a), fb = static_cast<double>(b);
  auto take = [&](double first, double last) {  // an obstacle over [first, last]
    if (last <= fa || first >= fb) return;
    stops.fromLeft = std::min(stops.fromLeft, static_cast<std::size_t>(std::clamp(std::floor(first), fa, fb)));
    stops.fromRight = std::max(stops.fromRight, static_cast<std::size_t>(std::clamp(std::ceil(last), fa, fb)));
    stops.any = true;
  };
  for (double x : events.forced) take(std::round(x), std::round(x));
  for (const SampleRange& r : events.inhibit) take(r.from, r.to);
  return stops;
}

// Where each peak's flanks end (step 5): starts[k] and ends[k] for apex k.
struct Feet {
  std::vector<std::size_t> starts, ends;
};

Feet FindFeet(const Slopes& d, const Extremes& e, const std::vector<Stops>& stops, const Settings& cfg) {
  const std::size_t count = e.apexes.size(), n = d.smoothed.size();
  Feet raw{std::vector<std::size_t>(count), std::vector<std::size_t>(count)};
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t apex = e.apexes[k];
    raw.starts[k] = FlankEnd(d, apex, std::max(e.valleys[k], stops[k].fromRight), cfg);
    raw.ends[k] = FlankEnd(d, apex, std::min(e.valleys[k + 1], stops[k + 1].fromLeft), cfg);
  }
  // a flank that ran into a dip, looking as far as the neighbour's foot or an event's stop
  Feet feet = raw;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t apex = e.apexes[k];
    const std::size_t before = std::max(k > 0 ? raw.ends[k - 1] : 0, stops[k].fromRight);
    const std::size_t after = std::min(k + 1 < count ? raw.starts[k + 1] : n - 1, stops[k + 1].fromLeft);
    feet.starts[k] = OutOfDip(d, apex, raw.starts[k], raw.ends[k], before, cfg);
    feet.ends[k] = OutOfDip(d, apex, raw.ends[k], raw.starts[k], after, cfg);
  }
  return feet;
}

// The candidate points of the run's baseline (step 6), boundary by boundary: the first foot and
// the last, and between two apexes the valley where their flanks meet, or the two feet of a
// level stretch, or an event's edges with the feet before them. A level stretch long enough to
// be baseline whatever its level, the points in a valley-to-valley range and events' points are
// pinned. Levels: the smoothed signal where it is level, the raw samples' local fit elsewhere
// (the smoothing would fill in a valley or bend a flank).
std::vector<BasePoint> CandidatePoints(std::span<const double> y, std::span<const double> s, const Extremes& e,
                                       const Feet& feet, const std::vector<Stops>& stops, const Settings& cfg,
                                       const SegmentEvents& events, std::vector<Boundary>& boundaries) {
  const std::size_t count = e.apexes.size(), n = s.size();
  const std::size_t reach = std::max<std::size_t>(2, 2 * cfg.half + 1);
  std::vector<BasePoint> points;
  auto add = [&](double x, BasePoint::Kind kind, bool pinned) {
    const bool level = kind == BasePoint::Kind::Level;
    const double tolerance = (level ? kLevelOnBaselineSigmas : kValleyOnBaselineSigmas) * cfg.signalNoise;
    if (!points.empty() && x <= points.back().x) {  // one place, one point: the stronger
      BasePoint& last = points.back();
      last.pinned = last.pinned || pinned;
      if (!level) {
        last.kind = kind;
        last.level = LevelAt(y, last.x, reach);
        last.tolerance = std::min(last.tolerance, tolerance);
      }
      return;
    }
    points.push_back({x, level ? SmoothedAt(s, x) : LevelAt(y, x, reach), kind, pinned, tolerance, false});
  };
  const double longStretch = kWidestPeakFactor * cfg.width;
  boundaries.assign(count + 1, Boundary{});
  for (std::size_t k = 0; k <= count; ++k) {
    Boundary& b = boundaries[k];
    b.first = points.size();
    if (k == 0) {  // where the first flank ends, or an event stopped it
      const bool stopped = stops[0].any && feet.starts[0] == stops[0].fromRight;
      add(static_cast<double>(feet.starts[0]), stopped ? BasePoint::Kind::Forced : BasePoint::Kind::Level, true);
    } else if (k == count) {
      const bool stopped = stops[count].any && feet.ends[count - 1] == stops[count].fromLeft;
      add(static_cast<double>(feet.ends[count - 1]), stopped ? BasePoint::Kind::Forced : BasePoint::Kind::Level, true);
    } else {
      const std::size_t end = feet.ends[k - 1], start = feet.starts[k], v = e.valleys[k];
      b.drop = static_cast<double>(v);
      if (v > 0 && v + 1 < n) b.drop += VertexOffset(s[v - 1], s[v], s[v + 1]);
      b.drop = std::clamp(b.drop, static_cast<double>(end), static_cast<double>(start));
      if (stops[k].any) {
        // an event: the flanks stop at its edges, where the baseline goes through the signal
        if (end < stops[k].fromLeft) add(static_cast<double>(end), BasePoint::Kind::Level, false);
        add(static_cast<double>(stops[k].fromLeft), BasePoint::Kind::Forced, true);
        add(static_cast<double>(stops[k].fromRight), BasePoint::Kind::Forced, true);
        if (start > stops[k].fromRight) add(static_cast<double>(start), BasePoint::Kind::Level, false);
      } else if (start - end <= cfg.fuseGap) {
        // the flanks meet at the valley
        add(b.drop, BasePoint::Kind::Valley, events.ValleyToValley(b.drop));
      } else {
        // a level stretch between them: baseline, unless it lies above the baseline around
        const bool pinned = static_cast<double>(start - end) >= longStretch ||
                            events.ValleyToValley(static_cast<double>(end)) ||
                            events.ValleyToValley(static_cast<double>(start));
        add(static_cast<double>(end), BasePoint::Kind::Level, pinned);
        add(static_cast<double>(start), BasePoint::Kind::Level, pinned);
      }
    }
    b.last = points.size();
  }
  return points;
}

// The peaks between the points kept on the baseline (step 6): each peak's limits and codes come
// from the points kept at the boundaries on either side (a boundary without one is a drop at its
// valley, under one line with the neighbour), its straight baseline from the kept points around.
std::vector<Peak> PeaksOnTheBaseline(const Extremes& e, const std::vector<BasePoint>& points,
                                     const std::vector<Boundary>& boundaries) {
  const std::size_t count = e.apexes.size();
  std::vector<Peak> peaks(count);
  auto code = [](const BasePoint& p) { return p.kind == BasePoint::Kind::Valley ? 'V' : 'B'; };
  for (std::size_t k = 0; k < count; ++k) {
    Peak& p = peaks[k];
    p.apex = e.apexes[k];
    const Boundary &before = boundaries[k], &after = boundaries[k + 1];
    std::size_t lastKept = before.last, firstKept = after.last;
    for (std::size_t i = before.first; i < before.last; ++i)
      if (points[i].kept) lastKept = i;
    for (std::size_t i = after.last; i-- > after.first;)
      if (points[i].kept) firstKept = i;
    p.left = lastKept < before.last ? points[lastKept].x : before.drop;
    p.leftCode = lastKept < before.last ? code(points[lastKept]) : 'V';
    p.right = firstKept < after.last ? points[firstKept].x : after.drop;
    p.rightCode = firstKept < after.last ? code(points[firstKept]) : 'V';
    p.fusedRight = firstKept == after.last;
  }
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (points[i].kept) kept.push_back(i);
  std::size_t j = 0;
  for (Peak& p : peaks) {
    while (j + 1 < kept.size() && points[kept[j + 1]].x <= p.left) ++j;
    const BasePoint &a = points[kept[j]], &b = points[kept[std::min(j + 1, kept.size() - 1)]];
    p.baseline = Line{a.x, a.level, b.x, b.level};
  }
  return peaks;
}

// A peak with a level stretch or the segment's end beyond at least one of its feet, and no event
// on either side, is judged over the line between its own limits (its feet, or the valley where
// it meets a neighbour) before those join the run's baseline: the crest of a slow baseline wave
// is too low or too wide over that line to be a peak. Left in, it would be dropped only after
// lending the baseline a foot on the wave's rise (its own level stretches lying above the line
// from there), and the neighbour that takes its stretch would be measured from that foot, under
// the wave. Standing alone, it must pass the limits on height, area and width; meeting a
// neighbour at a valley, where the line to the valley lies higher than the baseline under both,
// only the width. Leaves such apexes and their feet out of `e` and `feet` (the neighbours keep
// the feet they found: a flank walked on past a peak left out would take that peak's fall for
// its own); true when it left any out.
bool LeaveOutWaveCrests(std::span<const double> y, std::span<const double> s, Extremes& e, Feet& feet,
                       const std::vector<Stops>& stops, const Settings& cfg) {
  const std::size_t count = e.apexes.size();
  std::vector<bool> out(count);
  bool any = false;
  for (std::size_t k = 0; k < count; ++k) {
    if (stops[k].any || stops[k + 1].any) continue;
    const bool aloneBefore = k == 0 || feet.starts[k] - feet.ends[k - 1] > cfg.fuseGap;
    const bool aloneAfter = k + 1 == count || feet.starts[k + 1] - feet.ends[k] > cfg.fuseGap;
    if (!aloneBefore && !aloneAfter) continue;
    const std::size_t start = aloneBefore ? feet.starts[k] : e.valleys[k];
    const std::size_t end = aloneAfter ? feet.ends[k] : e.valleys[k + 1];
    if (start >= end) continue;
    Peak p;
    p.apex = e.apexes[k];
    p.left = static_cast<double>(start);
    p.right = static_cast<double>(end);
    p.baseline = Line{p.left, s[start], p.right, s[end]};
    // over a crest that hardly stands out, the fit through the few raw top samples measures
    // the noise: the smoothed signal must stand half the least height above the line as well
    const double smoothedHeight = s[p.apex] - p.baseline.At(static_cast<double>(p.apex));
    Measure(y, s, p);
    p.area = AreaAbove(y, p);
    out[k] = aloneBefore && aloneAfter ? !WithinLimits(p, cfg) || !(smoothedHeight >= cfg.minHeight / 2.0)
                                       : p.width > cfg.maxWidth;
    any = any || out[k];
  }
  if (!any) return false;
  LeaveOut(e, s, out);
  std::size_t kept = 0;
  for (std::size_t k = 0; k < count; ++k)
    if (!out[k]) {
      feet.starts[kept] = feet.starts[k];
      feet.ends[kept] = feet.ends[k];
      ++kept;
    }
  feet.starts.resize(kept);
  feet.ends.resize(kept);
  return true;
}

// Steps 5 and 6: the peaks' feet (the crests of baseline waves left out of `e`), the candidate
// baseline points, those on the baseline, and the peaks between them with their limits, codes
// and straight baselines.
std::vector<Peak> Delimit(std::span<const double> y, std::span<const double> s, const Slopes& d, Extremes& e,
                          const Settings& cfg, const SegmentEvents& events) {
  const std::size_t n = s.size();
  std::vector<Stops> stops;
  auto stopsBetweenApexes = [&] {
    const std::size_t count = e.apexes.size();
    stops.assign(count + 1, Stops{});
    for (std::size_t k = 0; k <= count; ++k)
      stops[k] = StopsBetween(k > 0 ? e.apexes[k - 1] : 0, k < count ? e.apexes[k] : n - 1, events);
  };
  if (e.apexes.empty()) return {};
  stopsBetweenApexes();
  Feet feet = FindFeet(d, e, stops, cfg);
  if (LeaveOutWaveCrests(y, s, e, feet, stops, cfg)) stopsBetweenApexes();
  if (e.apexes.empty()) return {};
  std::vector<Boundary> boundaries;
  std::vector<BasePoint> points = CandidatePoints(y, s, e, feet, stops, cfg, events, boundaries);
  KeepBaselinePoints(points);
  return PeaksOnTheBaseline(e, points, boundaries);
}

// The peaks of one segment (of `y`, or of its negation for negative peaks), in order of
// retention time.
void IntegrateSegment(std::span<const double> y, std::size_t offset, double interval, double delay,
                      const Settings& cfg, const SegmentEvents& events, bool negative, Workspace& work,
                      std::vector<IntegratedPeak>& out) {
  const std::span<double> smoothed = work.Smoothed(y.size());
  TriangleAverage(y, cfg.half, smoothed, work.triangle);
  const std::span<const double> s = smoothed;
  work.heavy.Prepare(y, cfg.flankHalf);
  const Slopes d{s, work.heavy};
  Extremes e = Zigzag(s, kSwingSigmas * cfg.signalNoise);
  KeepPeakApexes(e, y, s, cfg, events);
  std::vector<Peak> peaks = Delimit(y, s, d, e, cfg, events);
  for (Peak& p : peaks) Measure(y, s, p);
  SkimRiders(s, peaks, cfg);
  for (Peak& p : peaks) {
    if (p.Rider()) Measure(y, s, p);
    p.area = AreaAbove(y, p);
  }
  for (const Peak& p : peaks)  // a parent keeps what lies under its riders' skims
    if (p.Rider()) peaks[p.parent].area -= p.area;
  Screen(s, peaks, cfg);

  auto minutes = [&](double x) { return (delay + (static_cast<double>(offset) + x) * interval) / 60.0; };
  const double sign = negative ? -1.0 : 1.0;
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    const Peak& p = peaks[k];
    const std::size_t carrier = Carrier(peaks, k);
    if (p.dropped || carrier == Peak::kNone || (negative && !events.Negative(peaks[carrier].x))) continue;
    IntegratedPeak q;
    q.retentionTime = minutes(p.x);
    q.area = sign * p.area * interval;
    q.height = sign * p.height;
    q.start = minutes(p.left);
    q.end = minutes(p.right);
    q.baselineCode = {p.leftCode, p.rightCode};
    if (p.skim.kind == SkimKind::Tangent) q.baselineCode += 'T';
    if (p.skim.kind == SkimKind::Exponential) q.baselineCode += 'E';
    q.baselineStart = sign * p.BaseAt(p.left);
    q.baselineEnd = sign * p.BaseAt(p.right);
    if (std::isfinite(q.retentionTime) && std::isfinite(q.area) && std::isfinite(q.height) && std::isfinite(q.start) &&
        std::isfinite(q.end) && std::isfinite(q.baselineStart) && std::isfinite(q.baselineEnd))
      out.push_back(q);
  }
}

}  // namespace

std::vector<IntegratedPeak> IntegratePeaks(std::span<const double> signal, double intervalSeconds,
                                           double delaySeconds, const IntegratorOptions& options) {
  std::vector<IntegratedPeak> peaks;
  if (!(intervalSeconds > 0.0) || !std::isfinite(intervalSeconds) || !std::isfinite(delaySeconds)) return peaks;
  thread_local Workspace work;
  Range range;
  FiniteSegments(signal, work.segments, range);
  const std::vector<Segment>& segments = work.segments;
  if (segments.empty()) return peaks;
  const double noise = EstimateNoise(signal, segments, range, work.diffs, work.scratch);
  std::size_t longest = 0;
  for (const Segment& seg : segments) longest = std::max(longest, seg.end - seg.begin);
  const double width = options.peakWidth > 0.0 && std::isfinite(options.peakWidth)
                           ? options.peakWidth / intervalSeconds
                           : std::min(EstimateWidth(signal, segments, noise, work.Smoothed(longest)),
                                      kWidestEstimateSeconds / intervalSeconds);
  Settings cfg;
  cfg.half = static_cast<std::size_t>(std::clamp(std::round((width / 4.0 - 1.0) / 2.0), 0.0, 1e5));
  cfg.width = std::clamp(width, 1.0, 1e6);
  cfg.signalNoise = noise * SmoothingGain(cfg.half).signal;
  cfg.slopeNoise = noise * SmoothingGain(cfg.half).slope;
  cfg.flankHalf = 3 * cfg.half + 1;
  cfg.flankSlopeNoise = noise * SmoothingGain(cfg.flankHalf).slope;
  cfg.shoulderReach = static_cast<std::size_t>(std::clamp(width, 1.0, 1e6));
  cfg.minHeight = options.minHeight > 0.0 ? options.minHeight : kMinHeightSigmas * cfg.signalNoise;
  cfg.minArea = options.minArea > 0.0 ? options.minArea / intervalSeconds : 0.0;
  cfg.fuseGap = static_cast<std::size_t>(std::clamp(width / 2.0, 2.0, 1e6));
  cfg.maxWidth = kWidestPeakFactor * cfg.width;
  cfg.spikeRatio = std::max(kLeastSpikeRatio, static_cast<double>(2 * cfg.half + 1) / 3.0);
  cfg.skimRatio = std::isfinite(options.skimRatio) && options.skimRatio > 0.0 ? options.skimRatio : 0.0;
  for (const Segment& seg : segments) {
    const std::span<const double> y = signal.subspan(seg.begin, seg.end - seg.begin);
    const SegmentEvents events = EventsOf(options.events, seg.begin, y.size(), intervalSeconds, delaySeconds);
    const std::size_t first = peaks.size();
    IntegrateSegment(y, seg.begin, intervalSeconds, delaySeconds, cfg, events, false, work, peaks);
    if (events.negative.empty()) continue;
    const std::span<double> negated = work.Negated(y.size());
    std::transform(y.begin(), y.end(), negated.begin(), [](double v) { return -v; });
    const std::size_t middle = peaks.size();
    IntegrateSegment(negated, seg.begin, intervalSeconds, delaySeconds, cfg, events, true, work, peaks);
    const auto at = [&](std::size_t i) { return peaks.begin() + static_cast<std::ptrdiff_t>(i); };
    std::inplace_merge(at(first), at(middle), peaks.end(),
                       [](const IntegratedPeak& a, const IntegratedPeak& b) { return a.retentionTime < b.retentionTime; });
  }
  return peaks;
}
