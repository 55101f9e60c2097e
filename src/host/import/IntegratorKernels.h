#pragma once
// The peak integrator's passes over long stretches of samples, written for speed: two doubles
// side by side in one of the processor's vector registers, independent partial sums the
// processor adds in parallel, stretches of samples judged at once. None of them changes a digit:
// each has a plain twin in `plain`, the same arithmetic in the same order one sample at a time,
// and the tests hold every pass equal to its twin bit for bit. The integrator's own steps (what
// a peak, a baseline, a skim is) live in PeakIntegrator.cpp and call these.
#include <cstddef>
#include <span>
#include <vector>

namespace integrator {

// Two doubles side by side in one vector register (SSE2 on x86-64): every operation works on
// both lanes at once and rounds each exactly as the same operation on one double would.
using Pair = double __attribute__((vector_size(16)));

// The lowest and the highest sample and whether every sample is finite. With a sample that is
// not finite the range is meaningless. Eight running minima, maxima and sums of v − v (0 for a
// finite sample, not a number otherwise), sample i in lane i mod 8, joined lanes 0–1 with 2–3,
// 4–5 with 6–7, then those two, then the two lanes left; the remaining samples one by one.
struct SignalScan {
  double lowest = 0.0;
  double highest = 0.0;
  bool finite = true;
};
SignalScan ScanSignal(std::span<const double> y);

// The middle value of `values` (which it may reorder): the one a full selection picks (a zero
// without its sign, as equal zeros of either sign may stand in the middle). An
// evenly spread sample brackets the middle, one pass without branches counts what lies below
// the bracket and gathers what lies within it into `scratch`, and only those are selected
// among; should the bracket miss the middle (rarely), the full selection runs.
double Median(std::vector<double>& values, std::vector<double>& scratch);

// The sum of in[lo, hi) − reference: four partial sums of every fourth sample, joined
// (0 + 1) + (2 + 3), then the samples past the last four one by one.
double WindowSum(std::span<const double> in, std::size_t lo, std::size_t hi, double reference);

// Centred moving average over 2·half + 1 samples (over fewer at the ends, where the window is
// cut short), summed relative to the first sample so that a large offset costs no precision.
// Cut windows follow one running sum started by WindowSum; full windows follow four running
// sums, one per quarter of their stretch, each started by WindowSum of its own first window
// (the last quarter runs on to the end of the stretch). `out` must not overlap `in`.
void MovingAverage(std::span<const double> in, std::size_t half, std::span<double> out);

// Two passes of MovingAverage: a triangular window. `once` is working storage.
void TwoPassAverage(std::span<const double> in, std::size_t half, std::span<double> once, std::span<double> out);

// What TwoPassAverage gives, up to rounding, in one pass instead of two (a signal shorter than
// 8·half + 10 samples gets TwoPassAverage itself). The 2·half samples at either end come from
// TwoPassAverage over the 4·half + 1 samples there. Between them, the output is cut in four
// equal lanes (the last also takes what the division leaves) that run side by side; each keeps
// its own reference sample (its first output's input), the window sum A at the window's leading
// end (which gains one sample and loses one) and the triangle's sum (the sum of the last
// 2·half + 1 values of A, which gains the newest A and loses the oldest, kept in a ring).
struct TriangleStorage {
  std::vector<double> once, ends;
  std::vector<Pair> ring;
};
void TriangleAverage(std::span<const double> in, std::size_t half, std::span<double> out, TriangleStorage& work);

// Follows a rise (FollowRise) or a fall of `s` from sample i on, `extreme` being the index of
// the highest (lowest) sample so far: returns the index of the first sample at least `swing`
// below (above) the highest (lowest) before it, or the length of `s`; `extreme` ends as the
// first index of the highest (lowest) sample before that. A sample that is not a number neither
// ends the swing nor becomes the extreme. Stretches of sixteen samples whose own lowest and
// highest show that they cannot end the swing are taken at once.
std::size_t FollowRise(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme);
std::size_t FollowFall(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme);

// The largest (smallest) of 0 and the central differences s[k + 1] − s[k − 1] for k in
// [from, to), 0 < from, to < s.size(); differences that are not numbers are passed over.
double LargestDifference(std::span<const double> s, std::size_t from, std::size_t to);
double SmallestDifference(std::span<const double> s, std::size_t from, std::size_t to);

// The trapezoids (y[i] + y[i + 1]) · 0.5 for i in [first, last), last < y.size(): four partial
// sums of every fourth trapezoid; then the trapezoids past the last four join the first partial
// sum one by one; (0 + 1) + (2 + 3).
double TrapezoidSum(std::span<const double> y, std::size_t first, std::size_t last);

namespace plain {
SignalScan ScanSignal(std::span<const double> y);
double Median(std::vector<double>& values, std::vector<double>& scratch);
double WindowSum(std::span<const double> in, std::size_t lo, std::size_t hi, double reference);
void MovingAverage(std::span<const double> in, std::size_t half, std::span<double> out);
void TriangleAverage(std::span<const double> in, std::size_t half, std::span<double> out);
std::size_t FollowRise(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme);
std::size_t FollowFall(std::span<const double> s, std::size_t i, double swing, std::size_t& extreme);
double LargestDifference(std::span<const double> s, std::size_t from, std::size_t to);
double SmallestDifference(std::span<const double> s, std::size_t from, std::size_t to);
double TrapezoidSum(std::span<const double> y, std::size_t first, std::size_t last);
}  // namespace plain

}  // namespace integrator
