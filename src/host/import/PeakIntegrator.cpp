#include "host/import/PeakIntegrator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

// How the peaks are found. The signal is cut at non-finite samples into segments; in each, a
// lightly smoothed copy is followed up and down with a hysteresis of a few noise deviations,
// which gives alternating valleys and apexes that noise alone does not produce. From each apex
// the smoothed slope is followed outward until it levels out (or the valley is reached): where
// two neighbours' flanks meet at a valley with no level stretch between them they are fused and
// split by a perpendicular drop there; a straight baseline runs under each peak or cluster,
// broken at any valley that lies below it. Areas are summed from the raw samples (trapezoids),
// apex time and height come from a small least-squares parabola through the raw top samples.
// Every pass walks the samples a bounded number of times: linear in the signal's length.

namespace {

// Smoothed-noise deviations a local maximum must rise above both its valleys to be a candidate.
constexpr double kSwingSigmas = 6.0;
// Default minimum height, in deviations of the smoothed noise.
constexpr double kMinHeightSigmas = 10.0;
// A flank has levelled out when its slope is below this many deviations of the slope's noise…
constexpr double kFlatSlopeSigmas = 3.0;
// …or below this share of the flank's steepest slope, whichever is larger.
constexpr double kFlatSlopeFraction = 0.002;
// A valley is taken onto the baseline when it lies this many smoothed-noise deviations below
// the cluster's straight baseline.
constexpr double kBelowBaselineSigmas = 4.0;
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
// A hump wider at half height than this many typical widths is baseline wander, not a peak.
constexpr double kWidestPeakFactor = 10.0;

struct Segment {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last finite sample
};

// The lowest and highest finite sample.
struct Range {
  double lowest = std::numeric_limits<double>::max();
  double highest = std::numeric_limits<double>::lowest();
};

// Two doubles side by side in one of the processor's vector registers (SSE2 on x86-64): every
// operation works on both lanes at once and rounds each exactly as the same operation on one
// double would, so a pass written with them gives the digits of the pass written without.
using Pair = double __attribute__((vector_size(16)));

Pair LoadPair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

Pair SplatPair(double v) { return Pair{v, v}; }

// Runs of finite samples long enough to hold a peak, and the range of the samples in them.
// A signal without gaps (the usual case) is told by one branch-free pass, two samples at a time,
// that also gives the range. v − v is 0 for every finite sample and not a number otherwise, so
// the sum of those differences tells whether a sample is not finite; then the samples are
// looked at one by one.
void FiniteSegments(std::span<const double> y, std::vector<Segment>& segments, Range& range) {
  constexpr std::size_t kShortest = 5;
  segments.clear();
  range = Range{};
  // eight samples a step in four pairs of each, so that no operation waits on the one before
  struct Lanes {
    Pair lo, hi, zero;
    void Take(Pair v) {
      lo = v < lo ? v : lo;
      hi = v > hi ? v : hi;
      zero += v - v;
    }
    void Take(const Lanes& other) {
      lo = other.lo < lo ? other.lo : lo;
      hi = other.hi > hi ? other.hi : hi;
      zero += other.zero;
    }
  };
  const Lanes none{SplatPair(range.lowest), SplatPair(range.highest), SplatPair(0.0)};
  Lanes l0 = none, l1 = none, l2 = none, l3 = none;
  const std::size_t n = y.size(), whole = n / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    l0.Take(LoadPair(y.data() + i));
    l1.Take(LoadPair(y.data() + i + 2));
    l2.Take(LoadPair(y.data() + i + 4));
    l3.Take(LoadPair(y.data() + i + 6));
  }
  l0.Take(l1);
  l2.Take(l3);
  l0.Take(l2);
  double lowest = std::min(l0.lo[0], l0.lo[1]), highest = std::max(l0.hi[0], l0.hi[1]);
  double zeros = l0.zero[0] + l0.zero[1];
  for (std::size_t i = whole; i < n; ++i) {
    lowest = y[i] < lowest ? y[i] : lowest;
    highest = y[i] > highest ? y[i] : highest;
    zeros += y[i] - y[i];
  }
  if (zeros == 0.0) {
    range.lowest = lowest;
    range.highest = highest;
    if (n >= kShortest) segments.push_back({0, n});
    return;
  }
  range = Range{};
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

// The middle value of `values` (which it may reorder): the one a full selection picks. A full
// selection walks a long array several times on branches no processor predicts; instead, an
// evenly spread sample brackets the middle, one branch-free pass counts what lies below the
// bracket and gathers what lies within it, and only those few are selected among. Should the
// bracket miss the middle (rarely), the full selection runs. `scratch` is working storage.
double Median(std::vector<double>& values, std::vector<double>& scratch) {
  if (values.empty()) return 0.0;
  const std::size_t n = values.size(), k = n / 2;
  constexpr std::size_t kSample = 512, kMargin = 40;  // the bracket: ±3.5 deviations of the sample's rank
  if (n >= 8 * kSample) {
    std::array<double, kSample> sample;
    for (std::size_t i = 0; i < kSample; ++i) sample[i] = values[i * n / kSample];
    std::sort(sample.begin(), sample.end());
    const std::size_t rank = k * kSample / n;
    const double low = sample[rank > kMargin ? rank - kMargin : 0];
    const double high = sample[std::min(kSample - 1, rank + kMargin)];
    if (scratch.size() < n) scratch.resize(n);
    std::size_t below = 0, above = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = values[i];
      scratch[i - below - above] = v;  // kept when it lies within
      below += v < low ? 1 : 0;
      above += v > high ? 1 : 0;
    }
    const std::size_t within = n - below - above;
    if (below <= k && k < below + within) {
      const auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(k - below);
      std::nth_element(scratch.begin(), middle, scratch.begin() + static_cast<std::ptrdiff_t>(within));
      return *middle;
    }
  }
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(k);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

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
  const double center = Median(diffs, scratch);
  for (double& d : diffs) d = std::abs(d - center);
  double sigma = 1.482602218505602 * Median(diffs, scratch) / std::numbers::sqrt2;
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

// The sum of in[lo, hi) relative to `reference`, in two pairs of partial sums that the
// processor adds side by side (a flank walk starts one on every peak).
double WindowSum(std::span<const double> in, std::size_t lo, std::size_t hi, double reference) {
  const Pair references = SplatPair(reference);
  Pair sum01 = SplatPair(0.0), sum23 = sum01;
  std::size_t k = lo;
  for (; k + 4 <= hi; k += 4) {
    sum01 += LoadPair(in.data() + k) - references;
    sum23 += LoadPair(in.data() + k + 2) - references;
  }
  double sum = (sum01[0] + sum01[1]) + (sum23[0] + sum23[1]);
  for (; k < hi; ++k) sum += in[k] - reference;
  return sum;
}

// Averages of the windows cut short by the ends, for i in [from, to): both window limits only
// move up, so one running sum follows them.
void ClippedAverages(std::span<const double> in, std::size_t half, double reference, std::size_t from,
                     std::size_t to, std::span<double> out) {
  if (from >= to) return;
  const std::size_t n = in.size();
  auto lower = [&](std::size_t i) { return i > half ? i - half : 0; };
  auto upper = [&](std::size_t i) { return std::min(n, i + half + 1); };
  std::size_t lo = lower(from), hi = upper(from);
  double sum = WindowSum(in, lo, hi, reference);
  for (std::size_t i = from;;) {
    out[i] = reference + sum / static_cast<double>(hi - lo);
    if (++i == to) break;
    for (; hi < upper(i); ++hi) sum += in[hi] - reference;
    for (; lo < lower(i); ++lo) sum -= in[lo] - reference;
  }
}

// Averages of the full windows, for i in [from, to). The stretch is cut in four whose running
// sums are independent, so the processor adds them side by side, two in each of two pairs,
// instead of waiting on one long chain; each starts from a sum of its own first window, which
// also keeps rounding from piling up along a long run.
void FullAverages(std::span<const double> in, std::size_t half, double reference, std::size_t from,
                  std::size_t to, std::span<double> out) {
  const double full = 1.0 / static_cast<double>(2 * half + 1);
  const std::size_t quarter = (to - from) / 4;
  auto first = [&](std::size_t i) {
    const double sum = WindowSum(in, i - half, i + half + 1, reference);
    out[i] = reference + sum * full;
    return sum;
  };
  const std::size_t a = from, b = a + quarter, c = b + quarter, d = c + quarter;
  double sumD = first(d);
  if (quarter > 0) {
    Pair sumAB{first(a), first(b)}, sumCD{first(c), sumD};
    const Pair references = SplatPair(reference), fulls = SplatPair(full);
    const double* y = in.data();
    for (std::size_t j = 1; j < quarter; ++j) {  // a + j > half: every window lies within
      sumAB += Pair{y[a + j + half], y[b + j + half]} - Pair{y[a + j - half - 1], y[b + j - half - 1]};
      sumCD += Pair{y[c + j + half], y[d + j + half]} - Pair{y[c + j - half - 1], y[d + j - half - 1]};
      const Pair ab = references + sumAB * fulls, cd = references + sumCD * fulls;
      out[a + j] = ab[0];
      out[b + j] = ab[1];
      out[c + j] = cd[0];
      out[d + j] = cd[1];
    }
    sumD = sumCD[1];
  }
  for (std::size_t i = d + std::max<std::size_t>(quarter, 1); i < to; ++i) {
    sumD += in[i + half] - in[i - half - 1];
    out[i] = reference + sumD * full;
  }
}

// Centred moving average over 2·half+1 samples (over fewer at the ends), summed relative to
// the first sample so that a large offset costs no precision. `out` must not overlap `in`.
void Box(std::span<const double> in, std::size_t half, std::span<double> out) {
  const std::size_t n = in.size();
  if (n == 0) return;
  const double reference = in[0];
  const std::size_t inner = n > half ? n - half : 0;  // windows [i − half, i + half] fit from half to inner
  ClippedAverages(in, half, reference, 0, std::min(half, n), out);
  if (inner > half) FullAverages(in, half, reference, half, inner, out);
  ClippedAverages(in, half, reference, std::max(half, inner), n, out);
}

// Two passes: a triangular window, smooth enough for slopes. `once` is working storage.
void Twice(std::span<const double> in, std::size_t half, std::span<double> once, std::span<double> out) {
  Box(in, half, once);
  Box(once, half, out);
}

// What Twice gives, in one pass instead of two, for a long signal. Where both windows fit (all
// but 2·half samples at either end) the triangle's sum at i is the sum of the window sums A[k]
// for k in [i − half, i + half], and both follow as running sums: A at the window's leading end
// gains one sample and loses one, the triangle's sum gains that A and loses the one 2·half + 1
// behind, kept in a small ring. The stretch is cut in four whose running sums (each relative to
// its own first sample, so that a large offset costs no precision) go side by side, two in each
// of two pairs. The stretches at the ends, where windows are cut short, come from Twice itself
// over just enough samples. `work` is working storage.
struct TriangleStorage {
  std::vector<double> once, ends;
  std::vector<Pair> ring;
};

void Triangle(std::span<const double> in, std::size_t half, std::span<double> out, TriangleStorage& work) {
  const std::size_t n = in.size(), h = half, stretch = 4 * h + 1;
  if (n < 2 * stretch + 8) {
    work.once.resize(n);
    Twice(in, half, work.once, out);
    return;
  }
  work.once.resize(stretch);
  work.ends.resize(stretch);
  Twice(in.first(stretch), half, work.once, work.ends);
  std::copy_n(work.ends.begin(), 2 * h, out.begin());
  Twice(in.last(stretch), half, work.once, work.ends);
  const auto tail = static_cast<std::ptrdiff_t>(2 * h);
  std::copy_n(work.ends.end() - tail, 2 * h, out.end() - tail);

  std::size_t slots = 1;  // ring slots per lane: a power of two holding 2·half + 2 window sums
  while (slots < 2 * h + 2) slots *= 2;
  const std::size_t mask = slots - 1;
  work.ring.resize(2 * slots);
  Pair* ring = work.ring.data();  // slot r of lanes 0, 1 at 2r, of lanes 2, 3 at 2r + 1
  const double width = static_cast<double>(2 * h + 1), scale = 1.0 / (width * width);
  const std::size_t from = 2 * h, length = (n - 4 * h) / 4;
  std::size_t start[4];
  double ref[4], window[4], triangle[4];
  for (std::size_t j = 0; j < 4; ++j) {
    const std::size_t c = from + j * length;  // the lane's first output
    start[j] = c;
    ref[j] = in[c];
    double a = WindowSum(in, c - 2 * h, c + 1, ref[j]), sum = a;  // A[c − half]
    ring[j / 2][j % 2] = a;                     // slot 0 of the lane
    for (std::size_t r = 1; r <= 2 * h; ++r) {  // A[c − half + r]
      a += in[c + r] - in[c + r - 2 * h - 1];
      ring[2 * (r & mask) + j / 2][j % 2] = a;
      sum += a;
    }
    window[j] = a;
    triangle[j] = sum;
    out[c] = ref[j] + sum * scale;
  }
  auto pair = [&](std::size_t first, std::size_t t, std::size_t offset) {  // in[start + t + offset − 2h − 1]
    return Pair{in[start[first] + t + offset - 2 * h - 1], in[start[first + 1] + t + offset - 2 * h - 1]};
  };
  Pair window0{window[0], window[1]}, window1{window[2], window[3]};
  Pair triangle0{triangle[0], triangle[1]}, triangle1{triangle[2], triangle[3]};
  const Pair ref0{ref[0], ref[1]}, ref1{ref[2], ref[3]}, scales = SplatPair(scale);
  for (std::size_t t = 1; t < length; ++t) {
    // A[c + t + half] = A[c + t + half − 1] + in[c + t + 2·half] − in[c + t − 1]
    window0 += pair(0, t, 4 * h + 1) - pair(0, t, 2 * h);
    window1 += pair(2, t, 4 * h + 1) - pair(2, t, 2 * h);
    const std::size_t lead = (t + 2 * h) & mask, trail = (t - 1) & mask;
    ring[2 * lead] = window0;
    ring[2 * lead + 1] = window1;
    triangle0 += window0 - ring[2 * trail];
    triangle1 += window1 - ring[2 * trail + 1];
    const Pair value0 = ref0 + triangle0 * scales, value1 = ref1 + triangle1 * scales;
    out[start[0] + t] = value0[0];
    out[start[1] + t] = value0[1];
    out[start[2] + t] = value1[0];
    out[start[3] + t] = value1[1];
  }
  // the last lane runs on alone over what four equal stretches leave
  double a = window1[1], sum = triangle1[1];
  for (std::size_t t = length; start[3] + t < n - 2 * h; ++t) {
    const std::size_t i = start[3] + t;
    a += in[i + 2 * h] - in[i - 1];
    const std::size_t lead = (t + 2 * h) & mask, trail = (t - 1) & mask;
    ring[2 * lead + 1][1] = a;
    sum += a - ring[2 * trail + 1][1];
    out[i] = ref[3] + sum * scale;
  }
}

// Central differences, one-sided at the ends.
void ToSlope(std::span<const double> v, std::span<double> out) {
  const std::size_t n = v.size();
  if (n < 2) {
    std::fill(out.begin(), out.end(), 0.0);
    return;
  }
  out[0] = v[1] - v[0];
  for (std::size_t i = 1; i + 1 < n; ++i) out[i] = (v[i + 1] - v[i - 1]) / 2.0;
  out[n - 1] = v[n - 1] - v[n - 2];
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

// Alternating valleys and apexes of `s`, each swing at least `swing`: valleys[i] < apexes[i] <
// valleys[i + 1]. A fall at the very start (a peak cut off by the run's start) is skipped.
struct Extremes {
  std::vector<std::size_t> apexes;
  std::vector<std::size_t> valleys;
};

// Follows a rise (or a fall) of `s` from sample i on, `extreme` being the index of the highest
// (lowest) sample so far: returns the index of the first sample `swing` below (above) the
// highest (lowest) before it, or the length of `s`. Most stretches of sixteen samples can neither
// end the swing nor (mostly) hold a new extreme, which their own highest and lowest sample,
// taken side by side, tell at once; only the others are walked one by one.
template <bool kRise>
std::size_t FollowSwing(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme) {
  constexpr std::size_t kBlock = 16;
  auto beyond = [](double v, double than) { return kRise ? v > than : v < than; };
  auto back = [swing](double v, double from) { return (kRise ? from - v : v - from) >= swing; };
  const std::size_t n = s.size();
  double held = s[extreme];
  while (i < n) {
    if (i + kBlock <= n) {
      const double* v = s.data() + i;
      const Pair p0 = LoadPair(v), p1 = LoadPair(v + 2), p2 = LoadPair(v + 4), p3 = LoadPair(v + 6);
      const Pair p4 = LoadPair(v + 8), p5 = LoadPair(v + 10), p6 = LoadPair(v + 12), p7 = LoadPair(v + 14);
      auto higher = [](Pair a, Pair b) { return a > b ? a : b; };
      auto lower = [](Pair a, Pair b) { return a < b ? a : b; };
      const Pair high = higher(higher(higher(p0, p1), higher(p2, p3)), higher(higher(p4, p5), higher(p6, p7)));
      const Pair low = lower(lower(lower(p0, p1), lower(p2, p3)), lower(lower(p4, p5), lower(p6, p7)));
      const Pair sum = ((p0 + p1) + (p2 + p3)) + ((p4 + p5) + (p6 + p7));
      const double hi = std::max(high[0], high[1]), lo = std::min(low[0], low[1]);
      const double all = sum[0] + sum[1];  // NaN if one is
      const double best = kRise ? hi : lo, worst = kRise ? lo : hi;
      const double reach = kRise ? std::max(held, best) : std::min(held, best);
      // On a steep flank a stretch spans more than the swing, yet goes all the way in the
      // swing's own direction: from a first sample that does not end it, none does (swing > 0).
      auto on = [&](std::size_t k) { return kRise ? v[k] <= v[k + 1] : v[k] >= v[k + 1]; };
      auto onward = [&] {
        const bool monotone = on(0) & on(1) & on(2) & on(3) & on(4) & on(5) & on(6) & on(7) & on(8) & on(9) &
                              on(10) & on(11) & on(12) & on(13) & on(14);
        return monotone && swing > 0.0 && !back(v[0], held);
      };
      if (all == all && (!back(worst, reach) || onward())) {
        if (beyond(best, held)) {
          // where it is first reached, told without a branch per sample: no sample lies beyond
          // `best`, so reaching it is the one comparison the processor answers with one flag
          auto at = [&](unsigned k) { return static_cast<unsigned>(kRise ? v[k] >= best : v[k] <= best) << k; };
          const unsigned reached = at(0) | at(1) | at(2) | at(3) | at(4) | at(5) | at(6) | at(7) | at(8) | at(9) |
                                   at(10) | at(11) | at(12) | at(13) | at(14) | at(15);
          held = best;
          extreme = i + static_cast<std::size_t>(std::countr_zero(reached));  // `best` is one of them
        }
        i += kBlock;
        continue;
      }
    }
    for (const std::size_t stop = std::min(n, i + kBlock); i < stop; ++i) {
      const double v = s[i];
      if (beyond(v, held)) {
        held = v;
        extreme = i;
      } else if (back(v, held)) {
        return i;
      }
    }
  }
  return n;
}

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
      i = FollowSwing<true>(s, i, swing, hi);
      if (i == n) break;
      e.apexes.push_back(hi);
      lo = i;
    } else {
      i = FollowSwing<false>(s, i, swing, lo);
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

// Width at half height of one apex measured between its valleys; negative when a valley comes
// first (the peak is fused too closely to measure).
double HalfHeightWidth(std::span<const double> s, std::size_t left, std::size_t apex, std::size_t right) {
  const double half = (s[apex] + std::max(s[left], s[right])) / 2.0;
  std::size_t i = apex, j = apex;
  while (i > left && s[i - 1] > half) --i;
  while (j < right && s[j + 1] > half) ++j;
  if (i == left || j == right) return -1.0;
  return Crossing(s, j, 1, half) - Crossing(s, i, -1, half);
}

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
    Box(y.subspan(seg.begin, seg.end - seg.begin), kHalf, smoothed);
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
  double signalNoise = 0.0;   // deviation of the smoothed signal's noise
  double slopeNoise = 0.0;    // deviation of its slope's noise
  std::size_t flankHalf = 0;  // of the heavier average whose slope tells where flanks end
  double flankSlopeNoise = 0.0;  // deviation of that slope's noise
  std::size_t shoulderReach = 1;  // samples
  double minHeight = 0.0;
  double minArea = 0.0;       // signal units × samples
  std::size_t fuseGap = 2;    // flanks closer than this (samples) at a valley are fused
  double maxWidth = 0.0;      // samples at half height
};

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
  void EndSlopes(std::span<const double> y, std::vector<double>& slopes) {
    m_once.resize(y.size());
    m_twice.resize(y.size());
    slopes.resize(y.size());
    Twice(y, m_half, m_once, m_twice);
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

// The largest (kLargest) or smallest of 0 and the central differences s[k + 1] − s[k − 1] for k
// in [from, to), two at a time in four independent pairs.
template <bool kLargest>
double ExtremeDifference(std::span<const double> s, std::size_t from, std::size_t to) {
  auto take = [](Pair v, Pair than) { return (kLargest ? v > than : v < than) ? v : than; };
  const double* p = s.data();
  auto difference = [p](std::size_t k) { return LoadPair(p + k + 1) - LoadPair(p + k - 1); };
  Pair best0 = SplatPair(0.0), best1 = best0, best2 = best0, best3 = best0;
  std::size_t k = from;
  for (; k + 8 <= to; k += 8) {
    best0 = take(difference(k), best0);
    best1 = take(difference(k + 2), best1);
    best2 = take(difference(k + 4), best2);
    best3 = take(difference(k + 6), best3);
  }
  best0 = take(take(best1, best0), take(best3, best2));
  double extreme = kLargest ? std::max(best0[0], best0[1]) : std::min(best0[0], best0[1]);
  for (; k < to; ++k) {
    const double v = p[k + 1] - p[k - 1];
    extreme = (kLargest ? v > extreme : v < extreme) ? v : extreme;
  }
  return extreme;
}

// The steepest fall from `apex` towards `valley` (the valley itself excluded), the first in the
// walk's order where it is reached. Its value comes first, then its place.
Steepest SteepestFall(const Slopes& d, std::size_t apex, std::size_t valley) {
  const bool right = valley > apex;
  const std::size_t lo = right ? apex : valley + 1, hi = right ? valley : apex + 1;  // [lo, hi)
  const double sign = right ? -1.0 : 1.0;
  const std::size_t n = d.smoothed.size();
  const std::size_t innerLo = std::max<std::size_t>(lo, 1), innerHi = std::max(innerLo, std::min(hi, n - 1));
  // halving and the sign are exact and keep the order: the fall's extreme is the difference's
  double steepest = right ? -(ExtremeDifference<false>(d.smoothed, innerLo, innerHi) / 2.0)
                          : ExtremeDifference<true>(d.smoothed, innerLo, innerHi) / 2.0;
  for (std::size_t end : {std::size_t{0}, n - 1})
    if (end >= lo && end < hi) steepest = std::max(steepest, sign * d.Light(end));
  if (!(steepest > 0.0)) return {apex, 0.0};
  for (std::size_t j = apex; j >= lo && j < hi; j = right ? j + 1 : j - 1)
    if (sign * d.Light(j) == steepest) return {j, steepest};
  return {apex, 0.0};  // not reached: the steepest value was taken from this stretch
}

// From i towards `valley`: the first sample whose fall away from the apex is not above `limit`
// (one that is not a number is not), or the valley. Away from the signal's ends the slope is
// taken straight from the smoothed samples, halving and sign being exact.
std::size_t WhileSteep(const Slopes& d, std::size_t i, std::size_t valley, double limit) {
  const std::span<const double> s = d.smoothed;
  const std::size_t n = s.size();
  if (valley > i) {
    for (; i != valley && (i == 0 || i + 1 == n); ++i)
      if (!(-d.Light(i) > limit)) return i;
    for (; i != valley; ++i)  // i + 1 < n here: i < valley < n
      if (!(-((s[i + 1] - s[i - 1]) / 2.0) > limit)) return i;
    return i;
  }
  for (; i != valley && (i == 0 || i + 1 == n); --i)
    if (!(d.Light(i) > limit)) return i;
  for (; i != valley; --i)  // i > valley >= 0 here, and i + 1 < n
    if (!((s[i + 1] - s[i - 1]) / 2.0 > limit)) return i;
  return i;
}

// Where the flank from `apex` towards `valley` levels out: the first sample past its steepest
// point whose slope falls below the threshold, or the valley itself. A shoulder levels out and
// then falls on steeply within a typical width: the flank goes on over it. From there the flank
// goes on while the heavier average still falls.
std::size_t FlankEnd(const Slopes& d, std::size_t apex, std::size_t valley, const Settings& cfg) {
  const std::ptrdiff_t step = valley > apex ? 1 : -1;
  auto next = [step](std::size_t i) { return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + step); };
  const double sign = -static_cast<double>(step);  // the flank falls away from the apex
  const auto [steepestAt, steepest] = SteepestFall(d, apex, valley);
  std::size_t i = steepestAt;
  const double flat = std::max(kFlatSlopeSigmas * cfg.slopeNoise, kFlatSlopeFraction * steepest);
  // A slope that is not a number (the smoothing overflowed) counts as level, so that every
  // round of this loop moves on.
  auto steep = [&](std::size_t k, double limit) { return sign * d.Light(k) > limit; };
  for (;;) {
    i = WhileSteep(d, i, valley, flat);
    if (i == valley) return valley;
    std::size_t k = i;
    for (std::size_t n = 0; n < cfg.shoulderReach && k != valley && !steep(k, 2.0 * flat); ++n) k = next(k);
    if (k == valley || !steep(k, 2.0 * flat)) break;
    i = k;
  }
  const double heavyFlat = std::max(kFlatSlopeSigmas * cfg.flankSlopeNoise, kFlatSlopeFraction * steepest);
  while (i != valley && sign * d.heavy.At(i) > heavyFlat) i = next(i);
  return i;
}

// The vertex offset (−0.5 … 0.5) of the parabola through three equally spaced values.
double VertexOffset(double before, double at, double after) {
  const double curvature = before - 2.0 * at + after;
  if (curvature == 0.0 || !std::isfinite(curvature)) return 0.0;
  return std::clamp((before - after) / (2.0 * curvature), -0.5, 0.5);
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

// Integral of the raw samples (joined by straight lines) from fractional index xa to xb.
double IntegrateSamples(std::span<const double> y, double xa, double xb) {
  auto at = [&](double x) {
    const std::size_t i = std::min(static_cast<std::size_t>(x), y.size() - 1);
    if (i + 1 >= y.size()) return y[i];
    return y[i] + (x - static_cast<double>(i)) * (y[i + 1] - y[i]);
  };
  const double ia = std::ceil(xa), ib = std::floor(xb);
  if (ia > ib) return (xb - xa) * (at(xa) + at(xb)) / 2.0;
  double sum = (ia - xa) * (at(xa) + at(ia)) / 2.0 + (xb - ib) * (at(ib) + at(xb)) / 2.0;
  const auto first = static_cast<std::size_t>(ia), last = static_cast<std::size_t>(ib);
  // four independent sums, two in each of two pairs, which the processor adds side by side;
  // halving by a product is exact, as the quotient by 2 is
  Pair part01 = SplatPair(0.0), part23 = part01;
  const Pair halves = SplatPair(0.5);
  std::size_t i = first;
  for (; i + 4 <= last; i += 4) {
    part01 += (LoadPair(y.data() + i) + LoadPair(y.data() + i + 1)) * halves;
    part23 += (LoadPair(y.data() + i + 2) + LoadPair(y.data() + i + 3)) * halves;
  }
  double part0 = part01[0];
  for (; i < last; ++i) part0 += (y[i] + y[i + 1]) / 2.0;
  return sum + ((part0 + part01[1]) + (part23[0] + part23[1]));
}

struct Line {
  double x0 = 0.0, y0 = 0.0, x1 = 1.0, y1 = 0.0;
  double At(double x) const { return x1 != x0 ? y0 + (x - x0) * (y1 - y0) / (x1 - x0) : y0; }
};

// One candidate in sample units of its segment.
struct Candidate {
  std::size_t apex = 0;
  double left = 0.0, right = 0.0;  // limits, fractional index
  Line baseline;
  std::size_t cluster = 0;         // peaks of one cluster share `baseline` and meet at drops
  double x = 0.0, height = 0.0, area = 0.0;
  double width = 0.0;              // at half height, samples (within the limits)
};

// Splits a cluster's limits and valleys into stretches of straight baseline: the lower hull of
// the points, valleys lifted by the tolerance so that only a valley clearly below the line
// breaks it. Returns the indices (into `points`) of the hull's vertices.
std::vector<std::size_t> LowerHull(const std::vector<std::pair<double, double>>& points) {
  std::vector<std::size_t> hull;
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (hull.size() >= 2) {
      const auto& [ax, ay] = points[hull[hull.size() - 2]];
      const auto& [bx, by] = points[hull.back()];
      const auto& [cx, cy] = points[i];
      if ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0.0) break;  // b lies below a–c
      hull.pop_back();
    }
    hull.push_back(i);
  }
  return hull;
}

// Width at half height above the candidate's baseline, cut at its limits.
double WidthAboveBaseline(std::span<const double> s, const Candidate& c) {
  const double half = c.height / 2.0;
  const auto left = static_cast<std::size_t>(std::ceil(c.left)), right = static_cast<std::size_t>(c.right);
  std::size_t i = c.apex, j = c.apex;
  auto above = [&](std::size_t k) { return s[k] - c.baseline.At(static_cast<double>(k)) > half; };
  while (i > left && above(i - 1)) --i;
  while (j < right && above(j + 1)) ++j;
  return static_cast<double>(j - i + 1);
}

// The candidates from apex `first` to apex `last`, one cluster with its limits `start` and
// `end`: drops at the valleys between, straight baseline from start to end except where a valley
// lies clearly below it.
void AppendCluster(std::span<const double> s, const Extremes& e, std::size_t first, std::size_t last,
                   std::size_t start, std::size_t end, const Settings& cfg, std::size_t& clusterId,
                   std::vector<Candidate>& out) {
  const double tolerance = kBelowBaselineSigmas * cfg.signalNoise;
  std::vector<std::pair<double, double>> points;  // start, the valleys, end
  points.emplace_back(static_cast<double>(start), s[start]);
  for (std::size_t k = first; k < last; ++k) {
    const std::size_t v = e.valleys[k + 1];
    points.emplace_back(static_cast<double>(v) + VertexOffset(s[v - 1], s[v], s[v + 1]), s[v] + tolerance);
  }
  points.emplace_back(static_cast<double>(end), s[end]);
  const std::vector<std::size_t> hull = LowerHull(points);
  for (std::size_t h : hull)
    if (h > 0 && h + 1 < points.size()) points[h].second -= tolerance;  // a baseline point: its own level
  std::size_t segment = 0;  // index into hull: the baseline stretch of the current peak
  for (std::size_t k = first; k <= last; ++k) {
    const std::size_t p = k - first;  // the peak lies between points p and p + 1
    while (hull[segment + 1] <= p) ++segment;
    if (segment > 0 && hull[segment] == p) ++clusterId;
    Candidate c;
    c.apex = e.apexes[k];
    c.left = points[p].first;
    c.right = points[p + 1].first;
    const auto& [x0, y0] = points[hull[segment]];
    const auto& [x1, y1] = points[hull[segment + 1]];
    c.baseline = Line{x0, y0, x1, y1};
    c.cluster = clusterId;
    out.push_back(c);
  }
  ++clusterId;
}

// Limits, drops and baselines of the candidates of one segment: neighbours whose flanks meet at
// their valley (no level stretch between them) form a cluster.
std::vector<Candidate> Delimit(std::span<const double> s, const Slopes& d, const Extremes& e,
                               const Settings& cfg) {
  const std::size_t count = e.apexes.size();
  std::vector<std::size_t> starts(count), ends(count);
  for (std::size_t k = 0; k < count; ++k) {
    starts[k] = FlankEnd(d, e.apexes[k], e.valleys[k], cfg);
    ends[k] = FlankEnd(d, e.apexes[k], e.valleys[k + 1], cfg);
  }
  std::vector<Candidate> out;
  std::size_t first = 0, clusterId = 0;
  while (first < count) {
    std::size_t last = first;
    while (last + 1 < count && starts[last + 1] - ends[last] <= cfg.fuseGap) ++last;
    AppendCluster(s, e, first, last, starts[first], ends[last], cfg, clusterId, out);
    first = last + 1;
  }
  return out;
}

// Drops the candidates below the limits; one inside a cluster gives its stretch and area to
// the neighbour across the shallower valley, as if its drop line had never been there.
std::vector<Candidate> Screen(std::vector<Candidate> candidates, std::span<const double> s, const Settings& cfg) {
  auto passes = [&](const Candidate& c) {
    return c.height >= cfg.minHeight && c.area >= cfg.minArea && c.area > 0.0 && c.width <= cfg.maxWidth;
  };
  std::vector<Candidate> kept;
  bool carrying = false;
  Candidate carried;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    Candidate c = candidates[k];
    if (carrying && carried.cluster == c.cluster) {
      c.left = carried.left;
      c.area += carried.area;
    }
    carrying = false;
    if (passes(c)) {
      kept.push_back(c);
      continue;
    }
    const bool hasLeft = !kept.empty() && kept.back().cluster == c.cluster && kept.back().right == c.left;
    const bool hasRight = k + 1 < candidates.size() && candidates[k + 1].cluster == c.cluster;
    const double leftValley = s[static_cast<std::size_t>(std::lround(c.left))];
    const double rightValley = s[static_cast<std::size_t>(std::lround(c.right))];
    if (hasLeft && (!hasRight || leftValley >= rightValley)) {
      kept.back().right = c.right;
      kept.back().area += c.area;
    } else if (hasRight) {
      carrying = true;
      carried = c;
    }
  }
  return kept;
}

// The working storage, kept by each thread from one call to the next: a fresh signal-long
// array costs more in zeroing and page faults than most of the passes over it. Only ever grows,
// so the spans handed out stay valid for the whole call.
struct Workspace {
  std::vector<Segment> segments;
  std::vector<double> diffs;
  std::vector<double> scratch;
  TriangleStorage triangle;
  std::vector<double> smoothed;
  HeavySlope heavy;

  std::span<double> Smoothed(std::size_t n) { return Sized(smoothed, n); }

 private:
  static std::span<double> Sized(std::vector<double>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
    return {v.data(), n};
  }
};

void IntegrateSegment(std::span<const double> y, std::size_t offset, double interval, double delay,
                      const Settings& cfg, Workspace& work, std::vector<IntegratedPeak>& peaks) {
  const std::span<double> smoothed = work.Smoothed(y.size());
  Triangle(y, cfg.half, smoothed, work.triangle);
  const std::span<const double> s = smoothed;
  work.heavy.Prepare(y, cfg.flankHalf);
  const Slopes d{s, work.heavy};
  const Extremes e = Zigzag(s, kSwingSigmas * cfg.signalNoise);
  std::vector<Candidate> candidates = Delimit(s, d, e, cfg);
  for (Candidate& c : candidates) {
    c.height = s[c.apex] - c.baseline.At(static_cast<double>(c.apex));
    c.width = WidthAboveBaseline(s, c);
    const Apex apex = FitApex(y, s, c.apex, static_cast<std::size_t>(std::max(1.0, std::round(c.width / 6.0))));
    c.x = apex.x;
    c.height = apex.value - c.baseline.At(apex.x);
    const double under = (c.right - c.left) * (c.baseline.At(c.left) + c.baseline.At(c.right)) / 2.0;
    c.area = IntegrateSamples(y, c.left, c.right) - under;
  }
  auto minutes = [&](double x) { return (delay + (static_cast<double>(offset) + x) * interval) / 60.0; };
  for (const Candidate& c : Screen(std::move(candidates), s, cfg)) {
    IntegratedPeak p{minutes(c.x), c.area * interval, c.height, minutes(c.left), minutes(c.right)};
    if (std::isfinite(p.retentionTime) && std::isfinite(p.area) && std::isfinite(p.height) &&
        std::isfinite(p.start) && std::isfinite(p.end))
      peaks.push_back(p);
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
  cfg.signalNoise = noise * SmoothingGain(cfg.half).signal;
  cfg.slopeNoise = noise * SmoothingGain(cfg.half).slope;
  cfg.flankHalf = 3 * cfg.half + 1;
  cfg.flankSlopeNoise = noise * SmoothingGain(cfg.flankHalf).slope;
  cfg.shoulderReach = static_cast<std::size_t>(std::clamp(width, 1.0, 1e6));
  cfg.minHeight = options.minHeight > 0.0 ? options.minHeight : kMinHeightSigmas * cfg.signalNoise;
  cfg.minArea = options.minArea > 0.0 ? options.minArea / intervalSeconds : 0.0;
  cfg.fuseGap = static_cast<std::size_t>(std::clamp(width / 2.0, 2.0, 1e6));
  cfg.maxWidth = kWidestPeakFactor * std::max(width, 1.0);
  for (const Segment& seg : segments)
    IntegrateSegment(signal.subspan(seg.begin, seg.end - seg.begin), seg.begin, intervalSeconds, delaySeconds, cfg,
                     work, peaks);
  return peaks;
}
