// The peak integrator's passes over long stretches of samples, vectorised, and their plain twins.
#include "host/import/IntegratorKernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace integrator {

namespace {

// Each pass cuts a long run of samples into lanes of two doubles, keeps independent partial
// results and joins them in a fixed grouping. The averages build on one another: WindowSum starts
// the running sums of MovingAverage, which TwoPassAverage runs twice, and TriangleAverage falls
// back on that for short input and for both ends. The functions in `plain` repeat each grouping
// with scalars, so a change to the order of additions in one half needs the same change in the
// other. Nothing is kept between calls except what the caller's scratch storage holds.
Pair LoadPair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

Pair SplatPair(double v) { return Pair{v, v}; }

// The comparison yields a mask per lane and ?: picks lane by lane. A lane of `v` that is not a
// number compares false and leaves `than` in place, so the running value must stay the second
// argument.
Pair Lower(Pair v, Pair than) { return v < than ? v : than; }
Pair Higher(Pair v, Pair than) { return v > than ? v : than; }

// Lowest, highest and the sum of v − v over eight lanes in four pairs, so that no operation
// waits on the one before.
struct ScanLanes {
  Pair lo, hi, zero;
  void Take(Pair v) {
    lo = Lower(v, lo);
    hi = Higher(v, hi);
    // Once a lane's sum is not a number it stays so through every later addition, so one test at
    // the end replaces a test per sample.
    zero += v - v;
  }
  void Take(const ScanLanes& other) {
    lo = Lower(other.lo, lo);
    hi = Higher(other.hi, hi);
    zero += other.zero;
  }
};

}  // namespace

SignalScan ScanSignal(std::span<const double> y) {
  // The starting values lie at the far ends of the finite range, so that finite samples replace
  // them. An empty input returns them as they are: lowest is max(), highest is lowest(), and
  // finite is true.
  const ScanLanes none{SplatPair(std::numeric_limits<double>::max()), SplatPair(std::numeric_limits<double>::lowest()),
                       SplatPair(0.0)};
  ScanLanes l0 = none, l1 = none, l2 = none, l3 = none;
  // With n = 21, `whole` is 16: two rounds of eight, then samples 16 to 20 one by one.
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
  // A sum that is not a number compares unequal to 0.0, which makes `finite` false.
  return {lowest, highest, zeros == 0.0};
}

// The middle is the value of rank n / 2, the upper of the two for an even count: of 1, 2, 3, 4 it
// is 3. Both the sort and the selection need values that can be ordered, so none may be NaN.
double Median(std::vector<double>& values, std::vector<double>& scratch) {
  if (values.empty()) return 0.0;
  const std::size_t n = values.size(), k = n / 2;
  // The rank of the middle among 512 random draws deviates by about √(512 · 0.25) ≈ 11.3, and 40 /
  // 11.3 ≈ 3.5.
  constexpr std::size_t kSample = 512, kMargin = 40;  // the bracket: ±3.5 deviations of the sample's rank
  if (n >= 8 * kSample) {
    std::array<double, kSample> sample;
    // Multiplying before dividing spreads the picks over the whole input even when n is no
    // multiple of 512; for n = 5120 it takes every tenth value.
    for (std::size_t i = 0; i < kSample; ++i) sample[i] = values[i * n / kSample];
    std::sort(sample.begin(), sample.end());
    // For n = 5120, k is 2560 and the rank 256, so the bracket runs from sample[216] to
    // sample[296].
    const std::size_t rank = k * kSample / n;
    const double low = sample[rank > kMargin ? rank - kMargin : 0];
    const double high = sample[std::min(kSample - 1, rank + kMargin)];
    // Room for all n is needed, because a value is written before it is known whether it stays,
    // and all of them may stay.
    if (scratch.size() < n) scratch.resize(n);
    std::size_t below = 0, above = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = values[i];
      // The write always happens, but the slot moves on only for a value inside the bracket. With
      // bracket 2 to 5 and values 1, 3, 9, 4: 1 goes to slot 0, 3 overwrites it, 9 goes to slot 1
      // and 4 overwrites that, leaving 3 and 4.
      scratch[i - below - above] = v;  // kept when it lies within
      below += v < low ? 1 : 0;
      above += v > high ? 1 : 0;
    }
    const std::size_t within = n - below - above;
    // The middle is in the bracket only if fewer than k + 1 values lie below it and more than k
    // lie below or within. Its rank among the kept values is then k − below: for k = 2500 and
    // below = 2100, rank 400.
    if (below <= k && k < below + within) {
      const auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(k - below);
      std::nth_element(scratch.begin(), middle, scratch.begin() + static_cast<std::ptrdiff_t>(within));
      // Adding 0.0 turns −0.0 into +0.0 and alters no other value, so the result does not depend
      // on which of several equal zeros the selection put in the middle.
      return *middle + 0.0;
    }
  }
  // Reached by inputs under 4096 values and when the bracket missed; this path reorders `values`
  // itself.
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(k);
  std::nth_element(values.begin(), middle, values.end());
  return *middle + 0.0;
}

// Needs lo ≤ hi ≤ in.size(); an empty range gives 0. For lo = 3, hi = 13 two rounds take samples 3
// to 10, and 11 and 12 are added singly.
double WindowSum(std::span<const double> in, std::size_t lo, std::size_t hi, double reference) {
  const Pair references = SplatPair(reference);
  Pair sum01 = SplatPair(0.0), sum23 = sum01;
  std::size_t k = lo;
  for (; k + 4 <= hi; k += 4) {
    sum01 += LoadPair(in.data() + k) - references;
    sum23 += LoadPair(in.data() + k + 2) - references;
  }
  // This grouping is part of the result: any other order of additions may round differently from
  // the twin.
  double sum = (sum01[0] + sum01[1]) + (sum23[0] + sum23[1]);
  for (; k < hi; ++k) sum += in[k] - reference;
  return sum;
}

namespace {

// Averages of the windows cut short by the ends, for i in [from, to): both window limits only
// move up, so one running sum follows them. `sum` is WindowSum or its twin.
template <typename Sum>
void ClippedAverages(std::span<const double> in, std::size_t half, double reference, std::size_t from,
                     std::size_t to, std::span<double> out, Sum sum) {
  // The loop below writes out[i] before it tests for the end, so an empty range has to leave here.
  if (from >= to) return;
  const std::size_t n = in.size();
  // The test keeps the unsigned difference from wrapping below zero. With n = 10 and half = 3, the
  // window of i = 1 is [0, 5) and that of i = 8 is [5, 10).
  auto lower = [&](std::size_t i) { return i > half ? i - half : 0; };
  auto upper = [&](std::size_t i) { return std::min(n, i + half + 1); };
  std::size_t lo = lower(from), hi = upper(from);
  double running = sum(in, lo, hi, reference);
  for (std::size_t i = from;;) {
    // Sample i itself always lies in its window, so the divisor is at least 1.
    out[i] = reference + running / static_cast<double>(hi - lo);
    if (++i == to) break;
    // The reference goes in and out with each sample, so `running` stays the sum of in[lo, hi) −
    // reference throughout.
    for (; hi < upper(i); ++hi) running += in[hi] - reference;
    for (; lo < lower(i); ++lo) running -= in[lo] - reference;
  }
}

// Averages of the full windows, for i in [from, to): four quarters whose running sums go side
// by side, two in each of two pairs, instead of waiting on one long chain.
void FullAverages(std::span<const double> in, std::size_t half, double reference, std::size_t from,
                  std::size_t to, std::span<double> out) {
  const double full = 1.0 / static_cast<double>(2 * half + 1);
  // Fewer than four outputs give a quarter of 0; then a, b, c and d all equal `from`, and the last
  // stretch does the work alone.
  const std::size_t quarter = (to - from) / 4;
  auto first = [&](std::size_t i) {
    const double sum = WindowSum(in, i - half, i + half + 1, reference);
    out[i] = reference + sum * full;
    return sum;
  };
  // For from = 3, to = 13 the quarter is 2 and the starts are 3, 5, 7 and 9. The paired loop
  // writes 4, 6, 8 and 10, and the closing loop writes 11 and 12.
  const std::size_t a = from, b = a + quarter, c = b + quarter, d = c + quarter;
  double sumD = first(d);
  if (quarter > 0) {
    Pair sumAB{first(a), first(b)}, sumCD{first(c), sumD};
    const Pair references = SplatPair(reference), fulls = SplatPair(full);
    const double* y = in.data();
    for (std::size_t j = 1; j < quarter; ++j) {  // a + j > half: every window lies within
      // Sliding adds one sample and drops one, so the reference cancels out and need not be
      // subtracted from either.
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
  // The first output of d is already written even when the quarter is 0, hence the step of at
  // least one.
  for (std::size_t i = d + std::max<std::size_t>(quarter, 1); i < to; ++i) {
    sumD += in[i + half] - in[i - half - 1];
    out[i] = reference + sumD * full;
  }
}

}  // namespace

void MovingAverage(std::span<const double> in, std::size_t half, std::span<double> out) {
  const std::size_t n = in.size();
  if (n == 0) return;
  const double reference = in[0];
  // With n = 10 and half = 3, `inner` is 7: outputs 0 to 2 and 7 to 9 have cut windows, 3 to 6
  // full ones. With n = 5 no window fits, as `inner` is 2; the max() below then starts the last
  // call at 3, so no output is done twice.
  const std::size_t inner = n > half ? n - half : 0;  // windows [i − half, i + half] fit from half to inner
  ClippedAverages(in, half, reference, 0, std::min(half, n), out, WindowSum);
  if (inner > half) FullAverages(in, half, reference, half, inner, out);
  ClippedAverages(in, half, reference, std::max(half, inner), n, out, WindowSum);
}

// The second pass takes its length from `once`, which must therefore be exactly as long as `in`.
void TwoPassAverage(std::span<const double> in, std::size_t half, std::span<double> once, std::span<double> out) {
  MovingAverage(in, half, once);
  MovingAverage(once, half, out);
}

void TriangleAverage(std::span<const double> in, std::size_t half, std::span<double> out, TriangleStorage& work) {
  // Output i depends on input up to i + 2·half, so the first 2·half outputs need only input before
  // 4·half and never see the cut at the far end of the stretch.
  const std::size_t n = in.size(), h = half, stretch = 4 * h + 1;
  // Past this test n is at least 8·half + 10, so every lane below gets at least half + 2 outputs
  // and the two end stretches do not meet.
  if (n < 2 * stretch + 8) {
    work.once.resize(n);
    TwoPassAverage(in, half, work.once, out);
    return;
  }
  work.once.resize(stretch);
  work.ends.resize(stretch);
  TwoPassAverage(in.first(stretch), half, work.once, work.ends);
  // This copy must precede the next TwoPassAverage, which overwrites both working arrays.
  std::copy_n(work.ends.begin(), 2 * h, out.begin());
  TwoPassAverage(in.last(stretch), half, work.once, work.ends);
  const auto tail = static_cast<std::ptrdiff_t>(2 * h);
  std::copy_n(work.ends.end() - tail, 2 * h, out.end() - tail);

  // The newest window sum is written before the one 2·half + 1 steps older is read, so 2·half + 1
  // slots would not do: the write would destroy the value still needed. For half = 2 six are
  // needed and eight are taken.
  std::size_t slots = 1;  // ring slots per lane: a power of two holding 2·half + 2 window sums
  while (slots < 2 * h + 2) slots *= 2;
  const std::size_t mask = slots - 1;
  work.ring.resize(2 * slots);
  Pair* ring = work.ring.data();  // slot r of lanes 0, 1 at 2r, of lanes 2, 3 at 2r + 1
  // The triangle's sum adds 2·half + 1 window sums of 2·half + 1 samples each, hence the squared
  // width.
  const double width = static_cast<double>(2 * h + 1), scale = 1.0 / (width * width);
  // For n = 42 and half = 2 the length is 8: the lanes start at 4, 12, 20 and 28, and the last
  // runs on through 36 and 37.
  const std::size_t from = 2 * h, length = (n - 4 * h) / 4;
  std::size_t start[4];
  double ref[4], window[4], triangle[4];
  for (std::size_t j = 0; j < 4; ++j) {
    const std::size_t c = from + j * length;  // the lane's first output
    start[j] = c;
    ref[j] = in[c];
    // A[m] is the sum over the samples from m − half to m + half, less the reference. The first
    // output needs A from c − half to c + half, which fill slots 0 to 2·half.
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
  // The fixed shift by 2h + 1 keeps the offsets unsigned: offset 4h + 1 reads 2·half samples ahead
  // of the output, offset 2h the sample just before it. `first` is 0 or 2, and the second value
  // comes from the next lane.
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
    // At step t the triangle covers slots t to t + 2·half. For half = 2 (mask 7), step 3 writes
    // slot 7 and drops slot 2; step 6 writes 10 & 7 = 2, whose old value is no longer needed.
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
  // `t` goes on counting from the paired loop, so the ring slots of lane 3 stay in step.
  for (std::size_t t = length; start[3] + t < n - 2 * h; ++t) {
    const std::size_t i = start[3] + t;
    a += in[i + 2 * h] - in[i - 1];
    const std::size_t lead = (t + 2 * h) & mask, trail = (t - 1) & mask;
    ring[2 * lead + 1][1] = a;
    sum += a - ring[2 * trail + 1][1];
    out[i] = ref[3] + sum * scale;
  }
}

namespace {

// Whole blocks of sixteen are skipped where possible; otherwise the loop at the end judges that
// block sample by sample and the block test is tried again after it. s[extreme] is read first, so
// `extreme` must be a valid index even when i is already at the end.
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
      // Which value `higher` and `lower` keep beside a NaN depends on its position, so their
      // results count only when this sum is a number. Infinities of both signs also make it NaN;
      // such a block merely takes the slower loop.
      const double all = sum[0] + sum[1];  // NaN if one is
      const double best = kRise ? hi : lo, worst = kRise ? lo : hi;
      // The worst sample is held against the best of the whole block, whatever their order, so the
      // test can only err towards the slower loop. On a rise with held 10 and swing 3, a block
      // from 9 to 11.5 spans 2.5 and is taken; one from 8 to 12 is not taken by this test.
      const double reach = kRise ? std::max(held, best) : std::min(held, best);
      // On a steep flank a stretch spans more than the swing, yet goes all the way in the
      // swing's own direction: from a first sample that does not end it, none does (swing > 0).
      auto on = [&](std::size_t k) { return kRise ? v[k] <= v[k + 1] : v[k] >= v[k + 1]; };
      auto onward = [&] {
        // Single & evaluates all fifteen comparisons without a branch between them. On a rise with
        // held 5 and swing 2, a block climbing from 4 to 19 passes: its first sample is only 1
        // below 5.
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
          // The lowest set bit is the earliest sample: if samples 5 and 9 both equal `best`, 5 is
          // taken. A value that only equals `held` does not get here, so an earlier extreme keeps
          // its index.
          extreme = i + static_cast<std::size_t>(std::countr_zero(reached));  // `best` is one of them
        }
        i += kBlock;
        continue;
      }
    }
    for (const std::size_t stop = std::min(n, i + kBlock); i < stop; ++i) {
      const double v = s[i];
      // The new extreme is tested first, so a sample that sets one never ends the swing. A NaN
      // fails both tests and is passed over.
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

template <bool kLargest>
double ExtremeDifference(std::span<const double> s, std::size_t from, std::size_t to) {
  auto take = [](Pair v, Pair than) { return (kLargest ? v > than : v < than) ? v : than; };
  const double* p = s.data();
  // Two neighbouring differences at once: s[k + 1] − s[k − 1] and s[k + 2] − s[k]. The loads
  // overlap between calls and need no alignment, since LoadPair copies bytes.
  auto difference = [p](std::size_t k) { return LoadPair(p + k + 1) - LoadPair(p + k - 1); };
  Pair best0 = SplatPair(0.0), best1 = best0, best2 = best0, best3 = best0;
  std::size_t k = from;
  // For from = 1, to = 12 one round covers k = 1 to 8, and 9, 10 and 11 follow singly.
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

}  // namespace

std::size_t FollowRise(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme) {
  return FollowSwing<true>(s, i, swing, extreme);
}

std::size_t FollowFall(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme) {
  return FollowSwing<false>(s, i, swing, extreme);
}

double LargestDifference(std::span<const double> s, std::size_t from, std::size_t to) {
  return ExtremeDifference<true>(s, from, to);
}

double SmallestDifference(std::span<const double> s, std::size_t from, std::size_t to) {
  return ExtremeDifference<false>(s, from, to);
}

double TrapezoidSum(std::span<const double> y, std::size_t first, std::size_t last) {
  // halving by a product is exact, as the quotient by 2 is
  Pair part01 = SplatPair(0.0), part23 = part01;
  const Pair halves = SplatPair(0.5);
  std::size_t i = first;
  for (; i + 4 <= last; i += 4) {
    // Two loads one sample apart give y[i] + y[i + 1] in one lane and y[i + 1] + y[i + 2] in the
    // other.
    part01 += (LoadPair(y.data() + i) + LoadPair(y.data() + i + 1)) * halves;
    part23 += (LoadPair(y.data() + i + 2) + LoadPair(y.data() + i + 3)) * halves;
  }
  double part0 = part01[0];
  // Unlike WindowSum, the rest goes into the first partial sum before the four are joined; moving
  // it after the join could change the rounding.
  for (; i < last; ++i) part0 += (y[i] + y[i + 1]) * 0.5;
  return (part0 + part01[1]) + (part23[0] + part23[1]);
}

// The twins: the same arithmetic in the same order, one sample at a time.
namespace plain {

namespace {

double Lower(double v, double than) { return v < than ? v : than; }
double Higher(double v, double than) { return v > than ? v : than; }

}  // namespace

SignalScan ScanSignal(std::span<const double> y) {
  double lo[8], hi[8], zero[8];
  std::fill_n(lo, 8, std::numeric_limits<double>::max());
  std::fill_n(hi, 8, std::numeric_limits<double>::lowest());
  std::fill_n(zero, 8, 0.0);
  const std::size_t n = y.size(), whole = n / 8 * 8;
  // Lane i mod 8 gets the same samples in the same order as in the paired version, where lanes 2k
  // and 2k + 1 are the two halves of lk.
  for (std::size_t i = 0; i < whole; ++i) {
    const std::size_t lane = i % 8;
    lo[lane] = Lower(y[i], lo[lane]);
    hi[lane] = Higher(y[i], hi[lane]);
    zero[lane] += y[i] - y[i];
  }
  // lanes 2k and 2k + 1 are the pair k; pair 0 takes pair 1, pair 2 takes pair 3, then 0 takes 2
  auto join = [&](std::size_t into, std::size_t from) {
    for (std::size_t l = 0; l < 2; ++l) {
      lo[2 * into + l] = Lower(lo[2 * from + l], lo[2 * into + l]);
      hi[2 * into + l] = Higher(hi[2 * from + l], hi[2 * into + l]);
      zero[2 * into + l] += zero[2 * from + l];
    }
  };
  join(0, 1);
  join(2, 3);
  join(0, 2);
  double lowest = std::min(lo[0], lo[1]), highest = std::max(hi[0], hi[1]);
  double zeros = zero[0] + zero[1];
  for (std::size_t i = whole; i < n; ++i) {
    lowest = y[i] < lowest ? y[i] : lowest;
    highest = y[i] > highest ? y[i] : highest;
    zeros += y[i] - y[i];
  }
  return {lowest, highest, zeros == 0.0};
}

// The second parameter only keeps the signature alike. The value of a given rank does not depend
// on how it is selected, so this agrees with the bracketed version.
double Median(std::vector<double>& values, std::vector<double>&) {
  if (values.empty()) return 0.0;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle + 0.0;
}

double WindowSum(std::span<const double> in, std::size_t lo, std::size_t hi, double reference) {
  double part[4] = {0.0, 0.0, 0.0, 0.0};
  std::size_t k = lo;
  for (; k + 4 <= hi; k += 4)
    for (std::size_t l = 0; l < 4; ++l) part[l] += in[k + l] - reference;
  double sum = (part[0] + part[1]) + (part[2] + part[3]);
  for (; k < hi; ++k) sum += in[k] - reference;
  return sum;
}

void MovingAverage(std::span<const double> in, std::size_t half, std::span<double> out) {
  const std::size_t n = in.size();
  if (n == 0) return;
  const double reference = in[0];
  const std::size_t inner = n > half ? n - half : 0;
  // ClippedAverages is shared by both versions; only the sum that starts it differs.
  ClippedAverages(in, half, reference, 0, std::min(half, n), out, plain::WindowSum);
  if (inner > half) {
    const double full = 1.0 / static_cast<double>(2 * half + 1);
    const std::size_t quarter = (inner - half) / 4;
    // quarters a, b, c (when there is room for four), then d, which runs to the end
    for (std::size_t q = quarter > 0 ? 0 : 3; q < 4; ++q) {
      // With half = 3 and inner = 13 the quarters start at 3, 5, 7 and 9, as in FullAverages. When
      // the quarter is 0 only q = 3 runs, from `half` to `inner`.
      const std::size_t first = half + q * quarter, stop = q < 3 ? first + quarter : inner;
      double sum = plain::WindowSum(in, first - half, first + half + 1, reference);
      out[first] = reference + sum * full;
      for (std::size_t i = first + 1; i < stop; ++i) {
        sum += in[i + half] - in[i - half - 1];
        out[i] = reference + sum * full;
      }
    }
  }
  ClippedAverages(in, half, reference, std::max(half, inner), n, out, plain::WindowSum);
}

void TriangleAverage(std::span<const double> in, std::size_t half, std::span<double> out) {
  const std::size_t n = in.size(), h = half, stretch = 4 * h + 1;
  // `once` serves the short case and the end stretches alike, so the calls that read it cut it to
  // the exact length first.
  std::vector<double> once(std::max(n, stretch)), ends(stretch);
  if (n < 2 * stretch + 8) {
    plain::MovingAverage(in, half, once);
    plain::MovingAverage(std::span<const double>(once).first(n), half, out);
    return;
  }
  plain::MovingAverage(in.first(stretch), half, std::span<double>(once).first(stretch));
  plain::MovingAverage(std::span<const double>(once).first(stretch), half, ends);
  std::copy_n(ends.begin(), 2 * h, out.begin());
  plain::MovingAverage(in.last(stretch), half, std::span<double>(once).first(stretch));
  plain::MovingAverage(std::span<const double>(once).first(stretch), half, ends);
  std::copy_n(ends.end() - static_cast<std::ptrdiff_t>(2 * h), 2 * h, out.end() - static_cast<std::ptrdiff_t>(2 * h));

  std::size_t slots = 1;
  while (slots < 2 * h + 2) slots *= 2;
  const std::size_t mask = slots - 1;
  const double width = static_cast<double>(2 * h + 1), scale = 1.0 / (width * width);
  const std::size_t from = 2 * h, length = (n - 4 * h) / 4;
  // One ring is enough because the lanes run one after another: each refills slots 0 to 2·half and
  // reads back only what it wrote itself.
  std::vector<double> ring(slots);
  for (std::size_t j = 0; j < 4; ++j) {
    const std::size_t c = from + j * length;
    const double reference = in[c];
    double a = plain::WindowSum(in, c - 2 * h, c + 1, reference), sum = a;
    ring[0] = a;
    for (std::size_t r = 1; r <= 2 * h; ++r) {
      a += in[c + r] - in[c + r - 2 * h - 1];
      ring[r & mask] = a;
      sum += a;
    }
    out[c] = reference + sum * scale;
    const std::size_t stop = j < 3 ? length : n - 2 * h - c;  // the last lane runs to the end
    for (std::size_t t = 1; t < stop; ++t) {
      const std::size_t i = c + t;
      a += in[i + 2 * h] - in[i - 1];
      ring[(t + 2 * h) & mask] = a;
      sum += a - ring[(t - 1) & mask];
      out[i] = reference + sum * scale;
    }
  }
}

namespace {

// This loop defines the result that the block version has to reproduce: strict comparison for a
// new extreme, so ties keep the first index, and the swing test only for the other samples.
template <bool kRise>
std::size_t FollowSwing(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme) {
  double held = s[extreme];
  for (; i < s.size(); ++i) {
    const double v = s[i];
    if (kRise ? v > held : v < held) {
      held = v;
      extreme = i;
    } else if ((kRise ? held - v : v - held) >= swing) {
      return i;
    }
  }
  return s.size();
}

}  // namespace

std::size_t FollowRise(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme) {
  return FollowSwing<true>(s, i, swing, extreme);
}

std::size_t FollowFall(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme) {
  return FollowSwing<false>(s, i, swing, extreme);
}

double LargestDifference(std::span<const double> s, std::size_t from, std::size_t to) {
  // One running value is enough here, since picking the larger of two numbers never rounds and the
  // order does not matter.
  double largest = 0.0;
  for (std::size_t k = from; k < to; ++k) largest = Higher(s[k + 1] - s[k - 1], largest);
  return largest;
}

double SmallestDifference(std::span<const double> s, std::size_t from, std::size_t to) {
  double smallest = 0.0;
  for (std::size_t k = from; k < to; ++k) smallest = Lower(s[k + 1] - s[k - 1], smallest);
  return smallest;
}

double TrapezoidSum(std::span<const double> y, std::size_t first, std::size_t last) {
  double part[4] = {0.0, 0.0, 0.0, 0.0};
  std::size_t i = first;
  for (; i + 4 <= last; i += 4)
    for (std::size_t l = 0; l < 4; ++l) part[l] += (y[i + l] + y[i + l + 1]) * 0.5;
  // The leftover trapezoids go into part[0], as they do in the paired version.
  for (; i < last; ++i) part[0] += (y[i] + y[i + 1]) * 0.5;
  return (part[0] + part[1]) + (part[2] + part[3]);
}

}  // namespace plain

}  // namespace integrator
