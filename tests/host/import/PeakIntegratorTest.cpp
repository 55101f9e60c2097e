// The peak integrator against signals whose peaks are known exactly: isolated and fused peaks,
// small peaks riding the tail of large ones, a dense gasoline-like run. Each case prints its
// figures (the accuracy the closing notes quote).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "GasolineRun.h"
#include "IntegratorTruth.h"

using namespace integratortest;

namespace {

struct IsolatedCase {
  const char* name;
  double sigma;    // seconds
  double tailing;  // tau / sigma
  double noise;    // deviation, the peak's height being about 1000 / (2.5 sigma)
  double slope;    // baseline drift per second
  double wave;     // amplitude of a slow baseline wave
  unsigned seed = 1;  // of the noise
};

class IsolatedPeak : public testing::TestWithParam<IsolatedCase> {};

// One peak in a 5-minute window, with a delay and an offset on the baseline: apex within one
// sample, area within 0.5 %, height within 1 %, limits around the peak on the run's baseline.
TEST_P(IsolatedPeak, IsFoundWithItsTimeAreaAndHeight) {
  const IsolatedCase& c = GetParam();
  SyntheticRun run = RunOf(6000, 25.0);
  run.delay = 30.0;
  run.slope = c.slope;
  run.wave = c.wave;
  run.period = 400.0;
  run.noise = c.noise;
  run.seed = c.seed;
  const SyntheticPeak peak{170.0, 1000.0, c.sigma, c.tailing * c.sigma};
  const std::vector<IntegratedPeak> found = Integrate(run, {peak});
  ASSERT_EQ(found.size(), 1u);
  const IntegratedPeak& p = found[0];
  std::printf("%-28s apex %+.3f samples, area %+.3f %%, height %+.3f %%\n", c.name,
              (p.retentionTime - Minutes(PeakApex(peak))) * 60.0 / kInterval, 100.0 * (p.area / peak.area - 1.0),
              100.0 * (p.height / PeakHeight(peak) - 1.0));
  EXPECT_NEAR(p.retentionTime, Minutes(PeakApex(peak)), Minutes(kInterval));
  EXPECT_NEAR(p.area, peak.area, 0.005 * peak.area);
  EXPECT_NEAR(p.height, PeakHeight(peak), 0.01 * PeakHeight(peak));
  EXPECT_LT(p.start, Minutes(peak.center - 2.5 * peak.sigma));
  EXPECT_GT(p.end, Minutes(peak.center + 2.5 * peak.sigma + peak.tau));
  EXPECT_GT(p.start, Minutes(peak.center - 10.0 * peak.sigma));
  EXPECT_LT(p.end, Minutes(peak.center + 10.0 * peak.sigma + 10.0 * peak.tau));
  EXPECT_EQ(p.baselineCode, "BB");
  const double level = 0.005 * PeakHeight(peak) + 3.0 * c.noise;  // what is left of the tails, and noise
  EXPECT_NEAR(p.baselineStart, BaselineAt(run, p.start * 60.0), level);
  EXPECT_NEAR(p.baselineEnd, BaselineAt(run, p.end * 60.0), level);
}

// Heights are about 270 (σ 1.5 s); noise 0.2 is a signal-to-noise ratio over 1000.
INSTANTIATE_TEST_SUITE_P(
    Shapes, IsolatedPeak,
    testing::Values(IsolatedCase{"gauss_clean", 1.5, 0.0, 0.0, 0.0, 0.0},
                    IsolatedCase{"gauss_noise", 1.5, 0.0, 0.2, 0.0, 0.0},
                    IsolatedCase{"gauss_narrow", 0.12, 0.0, 0.2, 0.0, 0.0},
                    IsolatedCase{"gauss_broad", 6.0, 0.0, 0.05, 0.0, 0.0},
                    IsolatedCase{"gauss_drift", 1.5, 0.0, 0.2, 0.05, 0.0},
                    IsolatedCase{"gauss_wave", 1.5, 0.0, 0.2, -0.02, 5.0},
                    IsolatedCase{"tail_0.5", 1.5, 0.5, 0.2, 0.0, 0.0},
                    IsolatedCase{"tail_1", 1.5, 1.0, 0.2, 0.0, 0.0},
                    IsolatedCase{"tail_1_drift", 1.5, 1.0, 0.2, 0.03, 3.0},
                    // the wave's crest before the peak, a hump too low and broad to be one, must
                    // lend the baseline no foot on the wave's rise (which would cut under the wave)
                    IsolatedCase{"tail_1_drift_seed_2", 1.5, 1.0, 0.2, 0.03, 3.0, 2},
                    IsolatedCase{"tail_1_drift_seed_18", 1.5, 1.0, 0.2, 0.03, 3.0, 18},
                    IsolatedCase{"gauss_drift_wave_seed_18", 1.5, 0.0, 0.2, 0.03, 3.0, 18},
                    IsolatedCase{"tail_2_drift_seed_10", 1.5, 2.0, 0.2, 0.03, 3.0, 10},
                    IsolatedCase{"tail_1_falling_wave_seed_9", 1.5, 1.0, 0.2, -0.03, 3.0, 9},
                    IsolatedCase{"tail_2", 1.5, 2.0, 0.1, 0.0, 0.0}),
    [](const testing::TestParamInfo<IsolatedCase>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

// A peak on a baseline far above its own height, over widths whose stretches hold every
// sample count modulo four: the area is the samples' integral less the baseline's, so a
// trapezoid lost or counted twice at a stretch's end (worth the baseline's level, not the
// peak's) shows at once, where on a low baseline it hides within the tolerance.
TEST(PeakIntegrator, AreaOnAHighBaselineHoldsOverSeveralWidths) {
  for (const double sigma : {0.4, 0.5, 0.6, 0.75, 0.9, 1.1, 1.3, 1.6, 2.0, 2.5}) {
    SCOPED_TRACE(sigma);
    SyntheticRun run = RunOf(6000, 1.0e5);
    run.delay = 30.0;
    const SyntheticPeak peak{170.0, 1000.0, sigma, 0.0};
    const std::vector<IntegratedPeak> found = Integrate(run, {peak});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].area, peak.area, 0.005 * peak.area);
  }
}

struct PairCase {
  double resolution;  // Δt / (2 (σ1 + σ2))
  double ratio;       // area of the second peak / area of the first
  double tailing;     // tau / sigma of both
  double areaError;   // the largest relative area error allowed for either peak
};

class FusedPair : public testing::TestWithParam<PairCase> {};

// Two peaks of equal width at a given resolution: both are found at their apexes and split by a
// perpendicular drop to their common baseline, never skimmed, however unequal; the area errors
// are printed, and held to what the drop can give.
TEST_P(FusedPair, IsSplitAtTheValley) {
  const PairCase& c = GetParam();
  constexpr double sigma = 1.5;
  SyntheticRun run = RunOf(6000, 10.0);
  run.noise = 0.1;
  const SyntheticPeak first{120.0, 1000.0, sigma, c.tailing * sigma};
  const SyntheticPeak second{120.0 + c.resolution * 4.0 * sigma, 1000.0 * c.ratio, sigma, c.tailing * sigma};
  const std::vector<IntegratedPeak> found = Integrate(run, {first, second});
  ASSERT_EQ(found.size(), 2u);
  // Each peak's own apex: at low resolution the sum's maxima lie a little closer together.
  const double a1 = Minutes(PeakApex(first)), a2 = Minutes(PeakApex(second));
  const double e1 = found[0].area / first.area - 1.0, e2 = found[1].area / second.area - 1.0;
  std::printf("Rs %.2f ratio %5.2f tail %.1f: apexes %+.2f %+.2f samples, areas %+.2f %% %+.2f %%\n", c.resolution,
              c.ratio, c.tailing, (found[0].retentionTime - a1) * 60.0 / kInterval,
              (found[1].retentionTime - a2) * 60.0 / kInterval, 100.0 * e1, 100.0 * e2);
  EXPECT_NEAR(found[0].retentionTime, a1, Minutes(kInterval));
  EXPECT_NEAR(found[1].retentionTime, a2, Minutes(kInterval));
  EXPECT_LT(std::abs(e1), c.areaError);
  EXPECT_LT(std::abs(e2), c.areaError);
  EXPECT_DOUBLE_EQ(found[0].end, found[1].start);  // the drop line
  EXPECT_NEAR(found[0].area + found[1].area, first.area + second.area, 0.005 * (first.area + second.area));
  EXPECT_EQ(found[0].baselineCode, "BV");
  EXPECT_EQ(found[1].baselineCode, "VB");
  // one straight baseline under both, on the run's baseline at the cluster's ends
  EXPECT_TRUE(BaselinesJoin(found));
  const double slope1 = (found[0].baselineEnd - found[0].baselineStart) / (found[0].end - found[0].start);
  const double slope2 = (found[1].baselineEnd - found[1].baselineStart) / (found[1].end - found[1].start);
  EXPECT_NEAR(slope1, slope2, 1e-6 * (1.0 + std::abs(slope1)));
  EXPECT_NEAR(found[0].baselineStart, run.offset, 0.5);
  EXPECT_NEAR(found[1].baselineEnd, run.offset, 0.5);
}

// The pairs 1:1, 4:1 and 10:1 at resolution 1.0 and 1.5, either peak the larger; a few more
// resolutions and tailing pairs. The limits are today's errors with a margin: the drop's own bias
// at low resolution and unequal heights.
INSTANTIATE_TEST_SUITE_P(Resolutions, FusedPair,
                         testing::Values(PairCase{0.8, 1.0, 0.0, 0.01}, PairCase{1.0, 1.0, 0.0, 0.005},
                                         PairCase{1.25, 1.0, 0.0, 0.005}, PairCase{1.5, 1.0, 0.0, 0.005},
                                         PairCase{1.0, 0.25, 0.0, 0.05}, PairCase{1.5, 0.25, 0.0, 0.005},
                                         PairCase{1.0, 4.0, 0.0, 0.05}, PairCase{1.5, 4.0, 0.0, 0.005},
                                         PairCase{1.0, 0.1, 0.0, 0.1}, PairCase{1.5, 0.1, 0.0, 0.005},
                                         PairCase{1.0, 10.0, 0.0, 0.1}, PairCase{1.5, 10.0, 0.0, 0.005},
                                         PairCase{1.0, 1.0, 0.5, 0.025}, PairCase{1.5, 1.0, 0.5, 0.005},
                                         PairCase{1.5, 0.25, 0.5, 0.01},
                                         PairCase{1.25, 0.25, 0.5, 0.01}));

struct RiderCase {
  double tau;       // of the parent, seconds (σ 1.5 s)
  double distance;  // of the rider's apex after the parent's centre, seconds
};

class TailRider : public testing::TestWithParam<RiderCase> {};

// A small peak, a twentieth of the parent's height, riding the parent's exponential tail on a
// drifting baseline: skimmed off by the exponential, the rider's area within 5 %, the parent
// keeping the area under the skim. Mirrored in time it rides the front of a fronting parent and
// is skimmed the same way. Without the skim the drop gives the rider the tail under it.
TEST_P(TailRider, IsSkimmedOffTheTail) {
  const RiderCase& c = GetParam();
  SyntheticRun run = RunOf(6000, 10.0);
  run.slope = 0.01;
  run.noise = 0.1;
  const SyntheticPeak parent{100.0, 10000.0, 1.5, c.tau};
  const double height = PeakHeight(parent) / 20.0;
  const SyntheticPeak rider{100.0 + c.distance, height * 1.5 * std::sqrt(2.0 * std::numbers::pi), 1.5};
  std::vector<double> y = RenderSignal(run, {parent, rider});
  const double tail = PeakValue(parent, PeakApex(rider));
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "front" : "tail");
    const std::vector<IntegratedPeak> found = IntegratePeaks(y, run.interval, run.delay, {});
    ASSERT_EQ(found.size(), 2u);
    const IntegratedPeak &big = found[mirrored ? 1 : 0], &small = found[mirrored ? 0 : 1];
    const double errorBig = big.area / parent.area - 1.0, errorSmall = small.area / rider.area - 1.0;
    IntegratorOptions dropOnly;
    dropOnly.skimRatio = 0.0;
    const std::vector<IntegratedPeak> dropped = IntegratePeaks(y, run.interval, run.delay, dropOnly);
    ASSERT_EQ(dropped.size(), 2u);
    const IntegratedPeak& droppedSmall = dropped[mirrored ? 0 : 1];
    std::printf("rider 1:20, tau %.1f s, %4.1f s after, tail under it %.2f of its height, %s: parent %+.2f %%, "
                "rider %+.2f %% (%s); with a drop instead %+.1f %% (%s)\n",
                c.tau, c.distance, tail / height, mirrored ? "front" : "tail ", 100.0 * errorBig, 100.0 * errorSmall,
                small.baselineCode.c_str(), 100.0 * (droppedSmall.area / rider.area - 1.0),
                droppedSmall.baselineCode.c_str());
    EXPECT_EQ(big.baselineCode, "BB");
    EXPECT_EQ(small.baselineCode, "VVE");
    EXPECT_LT(std::abs(errorSmall), 0.05);
    EXPECT_LT(std::abs(errorBig), 0.01);
    EXPECT_GT(droppedSmall.area, 1.3 * rider.area);
    const double last = run.interval * static_cast<double>(run.samples - 1);  // mirrored, t becomes last − t
    auto seconds = [&](double minutes) { return mirrored ? last - minutes * 60.0 : minutes * 60.0; };
    // its height above the skim is the rider's own at the apex found (the tail moves the apex)
    EXPECT_NEAR(small.height, PeakValue(rider, seconds(small.retentionTime)), 0.02 * height);
    // the skim lies within the parent's stretch, on the parent's tail
    EXPECT_LT(big.start, small.start);
    EXPECT_GT(big.end, small.end);
    for (const auto& [minutes, level] : {std::pair{small.start, small.baselineStart}, {small.end, small.baselineEnd}})
      EXPECT_NEAR(level, BaselineAt(run, seconds(minutes)) + PeakValue(parent, seconds(minutes)), 0.03 * height)
          << minutes;
    std::reverse(y.begin(), y.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Tails, TailRider,
                         testing::Values(RiderCase{4.5, 20.0}, RiderCase{6.0, 20.0}, RiderCase{6.0, 25.0},
                                         RiderCase{9.0, 25.0}));

// A rider on a tail with the next peak rising before the rider is back down on the tail: the
// exponential skim runs to the drop before that peak.
TEST(PeakIntegrator, RiderBeforeTheNextPeakIsSkimmedToTheDrop) {
  SyntheticRun run = RunOf(6000, 10.0);
  run.noise = 0.1;
  const SyntheticPeak parent{100.0, 10000.0, 1.5, 6.0};
  const SyntheticPeak rider{120.0, PeakHeight(parent) / 20.0 * 1.5 * std::sqrt(2.0 * std::numbers::pi), 1.5};
  const SyntheticPeak next{128.0, 2500.0, 1.5};
  const std::vector<IntegratedPeak> found = Integrate(run, {parent, rider, next});
  ASSERT_EQ(found.size(), 3u);
  std::printf("rider 1:20 before the next peak: parent %+.2f %%, rider %+.2f %% (%s), next %+.2f %%\n",
              100.0 * (found[0].area / parent.area - 1.0), 100.0 * (found[1].area / rider.area - 1.0),
              found[1].baselineCode.c_str(), 100.0 * (found[2].area / next.area - 1.0));
  EXPECT_EQ(found[0].baselineCode, "BV");
  EXPECT_EQ(found[1].baselineCode, "VVE");
  EXPECT_EQ(found[2].baselineCode, "VB");
  EXPECT_EQ(found[1].end, found[2].start);
  EXPECT_EQ(found[0].end, found[2].start);
  EXPECT_NEAR(found[1].area, rider.area, 0.05 * rider.area);
}

// A narrow peak high on the flank of a broad one six times taller, with the skim ratio at 5: the
// valley lies above 60 % of the parent's height, where the flank still curves down, and a tangent
// from it skims the rider off; a drop would give it the parent's whole flank. Mirrored, the same
// on the front.
TEST(PeakIntegrator, NarrowPeakHighOnAFlankIsSkimmedByATangent) {
  SyntheticRun run = RunOf(6000, 10.0);
  run.noise = 0.1;
  const SyntheticPeak parent{100.0, 10000.0, 3.0};
  const SyntheticPeak rider{102.0, PeakHeight(parent) / 6.0 * 0.5 * std::sqrt(2.0 * std::numbers::pi), 0.5};
  std::vector<double> y = RenderSignal(run, {parent, rider});
  IntegratorOptions options;
  options.peakWidth = 1.2;
  options.skimRatio = 5.0;
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "front" : "tail");
    const std::vector<IntegratedPeak> found = IntegratePeaks(y, run.interval, run.delay, options);
    ASSERT_EQ(found.size(), 2u);
    const IntegratedPeak &big = found[mirrored ? 1 : 0], &small = found[mirrored ? 0 : 1];
    std::printf("narrow rider 1:6 high on a broad peak's %s: parent %+.2f %%, rider %+.2f %% (%s)\n",
                mirrored ? "front" : "tail ", 100.0 * (big.area / parent.area - 1.0),
                100.0 * (small.area / rider.area - 1.0), small.baselineCode.c_str());
    EXPECT_EQ(big.baselineCode, "BB");
    EXPECT_EQ(small.baselineCode, "VVT");
    EXPECT_NEAR(small.area, rider.area, 0.05 * rider.area);
    EXPECT_NEAR(big.area, parent.area, 0.01 * parent.area);
    IntegratorOptions higher = options;
    higher.skimRatio = 10.0;
    const std::vector<IntegratedPeak> dropped = IntegratePeaks(y, run.interval, run.delay, higher);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[mirrored ? 0 : 1].baselineCode, mirrored ? "BV" : "VB");
    EXPECT_GT(dropped[mirrored ? 0 : 1].area, 5.0 * rider.area);
    std::reverse(y.begin(), y.end());
  }
}

// Options: the limits drop peaks below them; a dropped peak fused to a neighbour gives its area
// to that neighbour instead of losing it; an explicit width gives what the estimated one gives.
TEST(PeakIntegrator, OptionsLimitAndMergeSmallPeaks) {
  SyntheticRun run = RunOf(8000, 0.0);
  run.noise = 0.1;
  const SyntheticPeak big{100.0, 1000.0, 1.5}, small{200.0, 80.0, 1.5}, rider{100.0 + 7.5, 40.0, 1.5};
  const std::vector<double> y = RenderSignal(run, {big, small, rider});

  const std::vector<IntegratedPeak> all = IntegratePeaks(y, run.interval, run.delay, {});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NEAR(all[1].retentionTime, Minutes(rider.center), Minutes(kInterval));

  IntegratorOptions byHeight;
  byHeight.minHeight = PeakHeight(small) * 1.2;  // above the small and the rider
  const std::vector<IntegratedPeak> tall = IntegratePeaks(y, run.interval, run.delay, byHeight);
  ASSERT_EQ(tall.size(), 1u);
  EXPECT_NEAR(tall[0].retentionTime, Minutes(big.center), Minutes(kInterval));
  EXPECT_NEAR(tall[0].area, big.area + rider.area, 0.005 * big.area);
  EXPECT_NEAR(tall[0].area, all[0].area + all[1].area, 1e-9 * big.area);
  EXPECT_EQ(tall[0].baselineCode, "BB");

  IntegratorOptions byArea;
  byArea.minArea = 60.0;  // above the rider, below the small one
  const std::vector<IntegratedPeak> large = IntegratePeaks(y, run.interval, run.delay, byArea);
  ASSERT_EQ(large.size(), 2u);
  EXPECT_NEAR(large[1].area, small.area, 0.01 * small.area);

  IntegratorOptions byWidth;
  byWidth.peakWidth = 2.3548 * 1.5;
  const std::vector<IntegratedPeak> given = IntegratePeaks(y, run.interval, run.delay, byWidth);
  ASSERT_EQ(given.size(), all.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    EXPECT_NEAR(given[i].retentionTime, all[i].retentionTime, Minutes(kInterval) / 2.0);
    EXPECT_NEAR(given[i].area, all[i].area, 0.005 * all[i].area);
    EXPECT_EQ(given[i].baselineCode, all[i].baselineCode);
  }

  for (double absurd : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                        1e-300}) {
    const IntegratorOptions odd{absurd, absurd, absurd, absurd, {}};
    EXPECT_TRUE(AllFinite(IntegratePeaks(y, run.interval, run.delay, odd))) << absurd;
  }
}

// What noise, wander and broken samples must not turn into peaks, nor into NaN or infinity.
TEST(PeakIntegrator, FindsNothingInNoiseOrBrokenInput) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  SyntheticRun run = RunOf(1000000, 100.0);
  run.slope = 0.002;
  run.wave = 30.0;
  run.period = 900.0;
  run.noise = 1.0;
  run.seed = 7;
  EXPECT_TRUE(Integrate(run, {}).empty()) << "noise on a wandering baseline";
  run.noise = 0.0;
  EXPECT_TRUE(Integrate(run, {}).empty()) << "a clean wandering baseline";

  const std::vector<double> flat(5000, 3.0), none;
  const std::vector<double> broken{nan, inf, -inf, nan, nan, nan, 1.0, nan};
  EXPECT_TRUE(IntegratePeaks(flat, kInterval, 0.0, {}).empty());
  EXPECT_TRUE(IntegratePeaks(none, kInterval, 0.0, {}).empty());
  EXPECT_TRUE(IntegratePeaks(broken, kInterval, 0.0, {}).empty());
  SyntheticRun clean;
  clean.interval = kInterval;
  clean.samples = 4000;
  const std::vector<double> y = RenderSignal(clean, {{100.0, 500.0, 1.5}});
  for (double interval : {0.0, -0.05, nan, inf})
    EXPECT_TRUE(IntegratePeaks(y, interval, 0.0, {}).empty()) << interval;
  EXPECT_TRUE(IntegratePeaks(y, kInterval, nan, {}).empty());
  EXPECT_TRUE(IntegratePeaks(y, kInterval, inf, {}).empty());

  std::vector<double> extreme(4000);
  for (std::size_t i = 0; i < extreme.size(); ++i)
    extreme[i] = (i % 7 == 0 ? -1.0 : 1.0) * std::numeric_limits<double>::max() * (i % 3 == 0 ? 1.0 : 0.5);
  EXPECT_TRUE(AllFinite(IntegratePeaks(extreme, kInterval, 0.0, {})));
  std::vector<double> huge = y;
  for (double& v : huge) v *= 1e306;
  EXPECT_TRUE(AllFinite(IntegratePeaks(huge, kInterval, 0.0, {})));
}

// Whatever the signal and the method: peaks in order of time, each apex within its limits and
// outside every inhibited range, finite figures, a code of two ends (B or V) and at most a skim
// mark, a positive area and height (both negative for a negative peak, where they are allowed),
// and a rider within its parent's stretch.
TEST(PeakIntegrator, InvariantsHoldOnRandomSignalsAndMethods) {
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    SyntheticRun run = RunOf(2000 + static_cast<std::size_t>(unit(random) * 20000.0), 100.0 * unit(random));
    run.noise = unit(random) < 0.2 ? 0.0 : unit(random) * 2.0;
    run.slope = (unit(random) - 0.5) * 0.1;
    run.wave = unit(random) * 20.0;
    run.period = 100.0 + unit(random) * 900.0;
    run.seed = static_cast<std::uint64_t>(round);
    const double seconds = static_cast<double>(run.samples) * run.interval;
    std::vector<SyntheticPeak> peaks, dips;
    for (int k = static_cast<int>(unit(random) * 40.0); k > 0; --k)
      peaks.push_back({unit(random) * seconds, std::pow(10.0, 1.0 + 3.0 * unit(random)), 0.3 + 4.0 * unit(random),
                       unit(random) < 0.5 ? 0.0 : 6.0 * unit(random)});
    for (int k = static_cast<int>(unit(random) * 4.0); k > 0; --k)
      dips.push_back({unit(random) * seconds, 300.0 * unit(random), 0.5 + 2.0 * unit(random)});
    std::vector<double> y = RenderSignal(run, peaks);
    AddPeaks(y, run, dips, -1.0);
    for (int k = static_cast<int>(unit(random) * 5.0); k > 0; --k) {  // spikes, steps and gaps
      const auto at = static_cast<std::size_t>(unit(random) * static_cast<double>(y.size() - 1));
      const double kind = unit(random);
      if (kind < 0.4)
        y[at] += 500.0 * (unit(random) - 0.3);
      else if (kind < 0.7)
        for (std::size_t i = at; i < y.size(); ++i) y[i] += 20.0;
      else
        y[at] = std::numeric_limits<double>::quiet_NaN();
    }
    IntegratorOptions options;
    options.skimRatio = unit(random) < 0.2 ? 0.0 : 1.0 + 20.0 * unit(random);
    options.minHeight = unit(random) < 0.7 ? 0.0 : 50.0 * unit(random);
    const IntegratorEvent::Kind kinds[] = {IntegratorEvent::Kind::Inhibit, IntegratorEvent::Kind::ForceBaseline,
                                           IntegratorEvent::Kind::ValleyToValley, IntegratorEvent::Kind::NegativePeaks};
    for (int k = static_cast<int>(unit(random) * 6.0); k > 0; --k) {
      const double from = unit(random) * seconds / 60.0;
      options.events.push_back({kinds[static_cast<std::size_t>(unit(random) * 4.0) % 4], from,
                                from + unit(random) * seconds / 300.0});
    }
    const std::vector<IntegratedPeak> found = IntegratePeaks(y, run.interval, run.delay, options);
    EXPECT_TRUE(AllFinite(found));
    for (std::size_t k = 0; k < found.size(); ++k) {
      const IntegratedPeak& p = found[k];
      SCOPED_TRACE(k);
      if (k > 0) {
        EXPECT_LE(found[k - 1].retentionTime, p.retentionTime);
      }
      EXPECT_LE(p.start, p.retentionTime + 1e-9);
      EXPECT_GE(p.end, p.retentionTime - 1e-9);
      for (const IntegratorEvent& e : options.events) {
        const bool inside = p.retentionTime > e.from + Minutes(run.interval) && p.retentionTime < e.to - Minutes(run.interval);
        EXPECT_FALSE(e.kind == IntegratorEvent::Kind::Inhibit && inside);
      }
      ASSERT_GE(p.baselineCode.size(), 2u);
      ASSERT_LE(p.baselineCode.size(), 3u);
      EXPECT_NE(std::string("BV").find(p.baselineCode[0]), std::string::npos) << p.baselineCode;
      EXPECT_NE(std::string("BV").find(p.baselineCode[1]), std::string::npos) << p.baselineCode;
      EXPECT_GT(p.area * p.height, 0.0) << p.baselineCode << " at " << p.retentionTime;  // a negative peak: both below the baseline
      if (p.height < 0.0) {
        EXPECT_TRUE(std::any_of(options.events.begin(), options.events.end(), [](const IntegratorEvent& e) {
          return e.kind == IntegratorEvent::Kind::NegativePeaks;
        }));
      }
      if (p.baselineCode.size() == 3) {
        EXPECT_NE(std::string("TE").find(p.baselineCode[2]), std::string::npos) << p.baselineCode;
        const bool inParent = std::any_of(found.begin(), found.end(), [&](const IntegratedPeak& q) {
          return q.baselineCode.size() == 2 && q.start <= p.start && q.end >= p.end;
        });
        EXPECT_TRUE(inParent) << "rider at " << p.retentionTime;
      }
    }
  }
}

// Non-finite samples are gaps: a peak they cut is not reported, the peaks around are intact;
// integer counts (most differences exactly zero) do not fool the noise estimate.
TEST(PeakIntegrator, GapsAndIntegerCounts) {
  SyntheticRun run = RunOf(12000, 40.0);
  run.noise = 0.3;
  const std::vector<SyntheticPeak> peaks{{100.0, 800.0, 1.5}, {250.0, 800.0, 1.5}, {400.0, 800.0, 1.5, 1.0}};
  std::vector<double> y = RenderSignal(run, peaks);
  y[static_cast<std::size_t>(250.0 / kInterval) + 3] = std::numeric_limits<double>::quiet_NaN();
  y[static_cast<std::size_t>(500.0 / kInterval)] = std::numeric_limits<double>::infinity();
  const std::vector<IntegratedPeak> found = IntegratePeaks(y, run.interval, run.delay, {});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(found[0].retentionTime, Minutes(PeakApex(peaks[0])), Minutes(kInterval));
  EXPECT_NEAR(found[1].retentionTime, Minutes(PeakApex(peaks[2])), Minutes(kInterval));
  EXPECT_NEAR(found[1].area, peaks[2].area, 0.005 * peaks[2].area);

  std::vector<double> counts = RenderSignal(run, peaks);
  for (double& v : counts) v = std::round(v);
  const std::vector<IntegratedPeak> counted = IntegratePeaks(counts, run.interval, run.delay, {});
  ASSERT_EQ(counted.size(), 3u);
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    EXPECT_NEAR(counted[i].retentionTime, Minutes(PeakApex(peaks[i])), Minutes(kInterval));
    EXPECT_NEAR(counted[i].area, peaks[i].area, 0.005 * peaks[i].area);
  }
}

// The peaks a chromatographer sees in the noiseless signal: its maxima that stand at least
// `prominence` above the higher of the lowest points between them and the nearest higher signal
// on either side (or the run's end); each taken for the peak whose apex is nearest, when within
// half a deviation of it. Their places in seconds.
struct Visible {
  const SyntheticPeak* peak;
  double seconds;
};

std::vector<Visible> VisiblePeaks(const SyntheticRun& run, const std::vector<SyntheticPeak>& peaks, double prominence) {
  SyntheticRun clean;
  clean.interval = run.interval;
  clean.delay = run.delay;
  clean.samples = run.samples;
  const std::vector<double> z = RenderSignal(clean, peaks);
  std::vector<double> apexes;
  for (const SyntheticPeak& p : peaks) apexes.push_back(PeakApex(p));
  std::vector<Visible> visible;
  for (std::size_t m = 1; m + 1 < z.size(); ++m) {
    if (!(z[m] > z[m - 1] && z[m] >= z[m + 1])) continue;
    double left = z[m], right = z[m];
    for (std::size_t i = m; i-- > 0 && z[i] <= z[m];) left = std::min(left, z[i]);
    for (std::size_t i = m + 1; i < z.size() && z[i] <= z[m]; ++i) right = std::min(right, z[i]);
    if (z[m] - std::max(left, right) < prominence) continue;
    const double seconds = run.delay + static_cast<double>(m) * run.interval;
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < peaks.size(); ++k)
      if (std::abs(apexes[k] - seconds) < std::abs(apexes[nearest] - seconds)) nearest = k;
    if (std::abs(apexes[nearest] - seconds) < 0.5 * peaks[nearest].sigma) visible.push_back({&peaks[nearest], seconds});
  }
  return visible;
}

class Gasoline : public testing::TestWithParam<double> {};

// A realistic run of 330 peaks on a drifting, wandering baseline: the total area within 0.5 %,
// no peak of twenty noise deviations or more that shows as a peak is missed, every peak that
// stands clear of its neighbours and of the noise is found at its apex, every peak found is a
// real one, and the well separated ones have their areas.
TEST_P(Gasoline, PeaksFoundAtTheirTimes) {
  const double rate = GetParam();
  const std::vector<SyntheticPeak> peaks = GasolinePeaks(GasolineMinutes(), 52714);
  ASSERT_GT(peaks.size(), 300u);
  SyntheticRun run = GasolineRun(1.0 / rate, static_cast<std::size_t>(180.0 * 60.0 * rate));
  run.seed = 11;
  const std::vector<double> y = RenderSignal(run, peaks);
  const std::vector<IntegratedPeak> found = IntegratePeaks(y, run.interval, run.delay, {});
  ASSERT_TRUE(AllFinite(found));

  double truth = 0.0, total = 0.0;
  for (const SyntheticPeak& p : peaks) truth += p.area;
  for (const IntegratedPeak& f : found) total += f.area;
  EXPECT_NEAR(total, truth, 0.005 * truth);
  // A maximum shows as a peak when the valleys around it lie kProminence noise deviations below
  // it: the detection's smoothing, needed against the noise, fills shallower valleys on the
  // steep flank of a large peak.
  constexpr double kProminence = 8.0;
  std::size_t visible = 0, missed = 0;
  for (const auto& [p, seconds] : VisiblePeaks(run, peaks, kProminence * run.noise)) {
    if (PeakHeight(*p) < 20.0 * run.noise) continue;
    ++visible;
    const IntegratedPeak* hit = Nearest(found, Minutes(seconds));
    if (hit && std::abs(hit->retentionTime - Minutes(seconds)) < Minutes(0.5 * p->sigma)) continue;
    ++missed;
    ADD_FAILURE() << "missed the peak at " << Minutes(seconds) << " min, height " << PeakHeight(*p);
  }

  std::size_t checked = 0, timed = 0, areasChecked = 0;
  double worstTime = 0.0, worstArea = 0.0;
  for (const SyntheticPeak& p : peaks) {
    const double apex = PeakApex(p), height = PeakHeight(p);
    // the other peaks' signal at this apex and on its flanks, relative to its height
    double crowding = 0.0, flanks = 0.0;
    for (const SyntheticPeak& q : peaks)
      if (&q != &p) {
        crowding += PeakValue(q, apex) / height;
        flanks += (PeakValue(q, apex - 3.0 * p.sigma) + PeakValue(q, apex + 3.0 * p.sigma + p.tau)) / height;
      }
    if (height < 20.0 * run.noise || crowding > 0.01) continue;
    ++checked;
    const IntegratedPeak* hit = Nearest(found, Minutes(apex));
    ASSERT_NE(hit, nullptr);
    // Noise moves the apex of a small peak: one sample is the limit from 50 times the noise.
    const double offBy = std::abs(hit->retentionTime - Minutes(apex)) * 60.0;
    EXPECT_LT(offBy, 0.25 * p.sigma) << "peak at " << Minutes(apex) << " min, height " << height;
    if (height < 50.0 * run.noise) continue;
    ++timed;
    EXPECT_LT(offBy, run.interval) << "peak at " << Minutes(apex) << " min, height " << height;
    worstTime = std::max(worstTime, offBy / run.interval);
    if (height < 200.0 * run.noise || flanks > 1e-3) continue;
    ++areasChecked;
    const double error = std::abs(hit->area / p.area - 1.0);
    EXPECT_LT(error, 0.01) << "peak at " << Minutes(apex) << " min, height " << height;
    worstArea = std::max(worstArea, error);
  }
  std::size_t spurious = 0;
  for (const IntegratedPeak& f : found) {
    const auto near = std::any_of(peaks.begin(), peaks.end(), [&](const SyntheticPeak& p) {
      return std::abs(f.retentionTime - Minutes(PeakApex(p))) < Minutes(2.0 * p.sigma);
    });
    if (!near) ++spurious;
  }
  EXPECT_EQ(spurious, 0u);
  EXPECT_TRUE(BaselinesJoin(found));
  std::printf("%.0f Hz: %zu peaks, %zu found, total area %+.3f %%, %zu visible of 20 noise deviations or more, "
              "%zu missed; %zu clear of neighbours, %zu of them timed within %.2f samples, %zu areas within %.3f %%\n",
              rate, peaks.size(), found.size(), 100.0 * (total / truth - 1.0), visible, missed, checked, timed,
              worstTime, areasChecked, 100.0 * worstArea);
  EXPECT_GT(visible, 250u);
  EXPECT_GT(timed, 150u);
  EXPECT_GT(areasChecked, 50u);

  const std::vector<IntegratedPeak> again = IntegratePeaks(y, run.interval, run.delay, {});
  ASSERT_EQ(again.size(), found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(again[i].retentionTime, found[i].retentionTime);
    EXPECT_EQ(again[i].area, found[i].area);
    EXPECT_EQ(again[i].baselineCode, found[i].baselineCode);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, Gasoline, testing::Values(10.0, 20.0),
                         [](const testing::TestParamInfo<double>& info) {
                           return std::to_string(static_cast<int>(info.param)) + "Hz";
                         });

}  // namespace
