// The integrator's vectorised passes against their plain twins on varied signals: every result
// must be the same bit for bit (lengths around every block and lane size, large offsets, ties,
// signed zeros, samples that are not finite).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "host/import/IntegratorKernels.h"

namespace {

namespace kernels = integrator;
namespace twins = integrator::plain;

// Comparing doubles with == would accept 0.0 for -0.0 and would find a NaN unequal to itself;
// comparing the bits avoids both.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Around 8, 16, 32 and 64 the list has the length itself and its neighbours on both sides, so full
// blocks, a leftover sample and a block one short all occur.
constexpr std::size_t kLengths[] = {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 257, 1000, 4099, 50000};

enum class Kind { Smooth, Offset, Counts, Zeros, Broken };

// A detector-like signal: peaks and noise on a slope, or the same far from zero, or integer
// counts with long runs of equal values, or signed zeros among small values, or with samples
// that are not finite.
std::vector<double> Signal(std::size_t n, Kind kind, std::mt19937_64& random) {
  std::normal_distribution<double> noise(0.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> y(n);
  // The generator is shared and moves on with every draw, so the order of draws decides the
  // signals; a new draw here changes all the cases that follow.
  const double centre = unit(random) * static_cast<double>(n), width = 1.0 + unit(random) * 20.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double z = (static_cast<double>(i) - centre) / width;
    y[i] = 0.01 * static_cast<double>(i) + 500.0 * std::exp(-z * z / 2.0) + noise(random);
  }
  switch (kind) {
    case Kind::Smooth: break;
    case Kind::Offset:
      // Near 1e7 neighbouring doubles are about 1.9e-9 apart, so sums round often and a different
      // order of additions shows in the last bits.
      for (double& v : y) v += 1.0e7;
      break;
    case Kind::Counts:
      for (double& v : y) v = std::round(v / 4.0);
      break;
    case Kind::Zeros:
      for (double& v : y) v = unit(random) < 0.3 ? (unit(random) < 0.5 ? -0.0 : 0.0) : std::round(v) * 1e-3;
      break;
    case Kind::Broken: {
      const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
      // About one sample in twenty is replaced, so a short signal of this kind may well stay
      // finite throughout.
      for (double& v : y)
        if (unit(random) < 0.05) v = odd[static_cast<std::size_t>(unit(random) * 3.0) % 3];
      break;
    }
  }
  return y;
}

struct Case {
  std::vector<double> y;
  Kind kind;
};

std::vector<Case> Cases() {
  // The fixed seed gives the same 105 cases, 21 lengths by 5 kinds, on each call, so a failure can
  // be repeated.
  std::mt19937_64 random(52714);
  std::vector<Case> cases;
  for (std::size_t n : kLengths)
    for (Kind kind : {Kind::Smooth, Kind::Offset, Kind::Counts, Kind::Zeros, Kind::Broken})
      cases.push_back({Signal(n, kind, random), kind});
  return cases;
}

// The assertions leave only this helper, so the calling test goes on to its next comparison after
// a mismatch.
void ExpectSameBits(std::span<const double> a, std::span<const double> b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(Bits(a[i]), Bits(b[i])) << "at " << i << ": " << a[i] << " " << b[i];
}

TEST(IntegratorKernels, ScanMatchesItsTwin) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.y.size());
    const kernels::SignalScan fast = kernels::ScanSignal(c.y), slow = twins::ScanSignal(c.y);
    EXPECT_EQ(fast.finite, slow.finite);
    EXPECT_EQ(Bits(fast.lowest), Bits(slow.lowest));
    EXPECT_EQ(Bits(fast.highest), Bits(slow.highest));
    // Checks the flag against the samples themselves, since two twins with the same mistake would
    // still agree. The kind alone is not enough, as a Broken signal may hold no odd sample.
    EXPECT_EQ(fast.finite, c.kind != Kind::Broken || std::all_of(c.y.begin(), c.y.end(), [](double v) { return std::isfinite(v); }));
  }
}

TEST(IntegratorKernels, SumsAndAveragesMatchTheirTwins) {
  std::mt19937_64 random(7);
  for (const Case& c : Cases()) {
    if (c.kind == Kind::Broken) continue;  // the averages only ever see finite samples
    const std::size_t n = c.y.size();
    SCOPED_TRACE(n);
    for (int round = 0; round < 20; ++round) {
      // Places run from 0 to n inclusive: hi may be one past the last sample, and lo may equal hi,
      // an empty window.
      std::uniform_int_distribution<std::size_t> place(0, n);
      std::size_t lo = place(random), hi = place(random);
      if (lo > hi) std::swap(lo, hi);
      // lo can be n, which is no sample, so the index of the reference is held to n - 1.
      const double reference = c.y[std::min(lo, n - 1)];
      EXPECT_EQ(Bits(kernels::WindowSum(c.y, lo, hi, reference)), Bits(twins::WindowSum(c.y, lo, hi, reference)));
      if (n >= 2) {
        // The trapezoid sum takes the index of a last sample, not an end, so both places are
        // brought down to n - 1 at most.
        const std::size_t last = std::min(hi, n - 1), first = std::min(lo, last);
        EXPECT_EQ(Bits(kernels::TrapezoidSum(c.y, first, last)), Bits(twins::TrapezoidSum(c.y, first, last)));
      }
    }
    // Half-widths up to 40 also meet signals of a few samples, where the window reaches past both
    // ends.
    for (std::size_t half : {0, 1, 2, 3, 5, 8, 13, 40}) {
      SCOPED_TRACE(half);
      std::vector<double> a(n), b(n);
      kernels::MovingAverage(c.y, half, a);
      twins::MovingAverage(c.y, half, b);
      ExpectSameBits(a, b);
      kernels::TriangleStorage storage;
      kernels::TriangleAverage(c.y, half, a, storage);
      twins::TriangleAverage(c.y, half, b);
      ExpectSameBits(a, b);
    }
  }
  // lengths on either side of where the triangle turns from two passes to one
  for (std::size_t half : {1, 2, 3, 7}) {
    // For a half-width of 1 this runs through lengths 14 to 22, for 7 through 62 to 70.
    for (std::size_t n = 8 * half + 6; n <= 8 * half + 14; ++n) {
      std::vector<double> y = Signal(n, Kind::Offset, random), a(n), b(n);
      kernels::TriangleStorage storage;
      kernels::TriangleAverage(y, half, a, storage);
      twins::TriangleAverage(y, half, b);
      ExpectSameBits(a, b);
    }
  }
}

TEST(IntegratorKernels, SwingsAndSlopesMatchTheirTwins) {
  std::mt19937_64 random(11);
  for (const Case& c : Cases()) {
    const std::size_t n = c.y.size();
    SCOPED_TRACE(n);
    for (int round = 0; round < 40; ++round) {
      std::uniform_int_distribution<std::size_t> place(0, n - 1);
      // The search starts 1 to 40 samples after the extreme, held to n; starting at n leaves
      // nothing to follow.
      const std::size_t extreme = place(random), from = std::min(n, extreme + 1 + place(random) % 40);
      for (double swing : {0.0, 0.5, 3.0, 50.0, 1e9}) {
        // The last argument is both input and output: the position of the extreme so far, which
        // the call may move. Each twin gets its own copy, and both are set back before the fall is
        // followed.
        std::size_t a = extreme, b = extreme;
        EXPECT_EQ(kernels::FollowRise(c.y, from, swing, a), twins::FollowRise(c.y, from, swing, b));
        EXPECT_EQ(a, b);
        a = b = extreme;
        EXPECT_EQ(kernels::FollowFall(c.y, from, swing, a), twins::FollowFall(c.y, from, swing, b));
        EXPECT_EQ(a, b);
      }
      if (n >= 3) {
        // Both bounds are drawn from 1 to n - 1, so the range never begins at the first sample and
        // may have equal ends.
        std::uniform_int_distribution<std::size_t> inner(1, n - 1);
        std::size_t lo = inner(random), hi = inner(random);
        if (lo > hi) std::swap(lo, hi);
        EXPECT_EQ(Bits(kernels::LargestDifference(c.y, lo, hi)), Bits(twins::LargestDifference(c.y, lo, hi)));
        EXPECT_EQ(Bits(kernels::SmallestDifference(c.y, lo, hi)), Bits(twins::SmallestDifference(c.y, lo, hi)));
      }
    }
  }
}

TEST(IntegratorKernels, MedianMatchesAFullSelection) {
  std::mt19937_64 random(3);
  std::normal_distribution<double> noise(0.0, 1.0);
  // Lengths just below, at and above 4096 are taken along with very short and much longer ones.
  for (std::size_t n : {1, 2, 5, 4095, 4096, 4097, 9000, 70001}) {
    for (int shape = 0; shape < 3; ++shape) {
      std::vector<double> values(n);
      for (std::size_t i = 0; i < n; ++i) {
        const double v = noise(random);
        // The shapes are plain noise, rounded values with many ties, and noise in which every 97th
        // value is a million times larger.
        values[i] = shape == 0 ? v : shape == 1 ? std::round(v * 2.0) : (i % 97 == 0 ? 1e6 * v : v);
      }
      // The copy is made before either call, so any reordering of the values by one twin cannot
      // reach the other.
      std::vector<double> copy = values, scratch;
      EXPECT_EQ(Bits(kernels::Median(values, scratch)), Bits(twins::Median(copy, scratch))) << n << " " << shape;
    }
  }
}

}  // namespace
