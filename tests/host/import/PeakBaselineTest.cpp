// The integrator's baselines: clusters under one baseline with drops, valley to valley where the
// signal comes down to the baseline, dips and upsets that pull nothing down, and the timed events
// of an integration method.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "IntegratorTruth.h"

using namespace integratortest;

namespace {

IntegratorEvent Event(IntegratorEvent::Kind kind, double fromSeconds, double toSeconds) {
  return {kind, Minutes(fromSeconds), Minutes(toSeconds)};
}

double TotalArea(const std::vector<IntegratedPeak>& found) {
  double total = 0.0;
  for (const IntegratedPeak& p : found) total += p.area;
  return total;
}

// Six tailing peaks at resolution about 1.1 on a drifting, curving baseline, none coming back to
// it between them.
struct Cluster {
  SyntheticRun run = RunOf(6000, 10.0);
  std::vector<SyntheticPeak> peaks;
  Cluster() {
    run.slope = 0.02;
    run.wave = 3.0;
    run.period = 600.0;
    run.noise = 0.1;
    const double areas[] = {1000.0, 600.0, 1500.0, 400.0, 900.0, 700.0};
    for (int k = 0; k < 6; ++k) peaks.push_back({100.0 + 6.75 * k, areas[k], 1.5, 0.75});
  }
  double Truth() const {
    double total = 0.0;
    for (const SyntheticPeak& p : peaks) total += p.area;
    return total;
  }
};

// A cluster whose valleys stay above the baseline keeps one straight baseline from where the
// signal leaves the run's baseline to where it comes back, with a perpendicular drop at each
// valley: codes BV, VV…, VB, and the whole area.
TEST(PeakBaseline, ClusterSharesOneBaselineWithDrops) {
  const Cluster c;
  const std::vector<IntegratedPeak> found = Integrate(c.run, c.peaks);
  ASSERT_EQ(found.size(), c.peaks.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    EXPECT_NEAR(found[k].retentionTime, Minutes(PeakApex(c.peaks[k])), Minutes(3.0 * kInterval)) << k;
    EXPECT_EQ(found[k].baselineCode, k == 0 ? "BV" : k + 1 == found.size() ? "VB" : "VV") << k;
  }
  EXPECT_TRUE(BaselinesJoin(found));
  const IntegratedPeak &first = found.front(), &last = found.back();
  const double slope = (last.baselineEnd - first.baselineStart) / (last.end - first.start);
  for (const IntegratedPeak& p : found) {
    EXPECT_NEAR(p.baselineStart, first.baselineStart + (p.start - first.start) * slope, 1e-9);
    EXPECT_NEAR(p.baselineEnd, first.baselineStart + (p.end - first.start) * slope, 1e-9);
  }
  EXPECT_NEAR(first.baselineStart, BaselineAt(c.run, first.start * 60.0), 0.3);
  EXPECT_NEAR(last.baselineEnd, BaselineAt(c.run, last.end * 60.0), 0.3);
  EXPECT_NEAR(TotalArea(found), c.Truth(), 0.005 * c.Truth());
}

// Peaks meeting at valleys that come down to the baseline, on a strongly curved baseline: the
// baseline is taken to each valley (valley to valley, codes V) and follows the curve, and each
// peak keeps its own area; one straight line from the first start to the last end would cut
// them wrongly by several per cent. (Raised-cosine peaks: they end exactly on the baseline.)
TEST(PeakBaseline, ValleysOnTheBaselineAreBaselinePoints) {
  SyntheticRun run = RunOf(6000, 100.0);
  run.wave = 60.0;
  run.period = 300.0;
  run.noise = 0.05;
  std::vector<double> y = RenderSignal(run, {});
  const double starts[] = {195.0, 205.0, 215.0}, heights[] = {120.0, 80.0, 100.0};  // 10 s wide each
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) * run.interval;
    for (int k = 0; k < 3; ++k)
      if (t > starts[k] && t < starts[k] + 10.0) y[i] += heights[k] * std::pow(std::sin(std::numbers::pi * (t - starts[k]) / 10.0), 2);
  }
  const std::vector<IntegratedPeak> found = IntegratePeaks(y, run.interval, 0.0, {});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].baselineCode, "BV");
  EXPECT_EQ(found[1].baselineCode, "VV");
  EXPECT_EQ(found[2].baselineCode, "VB");
  EXPECT_TRUE(BaselinesJoin(found));
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(found[k].area, heights[k] * 5.0, 0.01 * heights[k] * 5.0) << k;
    EXPECT_NEAR(found[k].baselineEnd, BaselineAt(run, found[k].end * 60.0), 0.2) << k;
  }
}

// Dips below the baseline and baseline upsets next to peaks: no peak of their own, and the
// peaks' baselines stay on the run's baseline instead of following a dip down.
TEST(PeakBaseline, DipsAndUpsetsMakeNoPeaksAndPullNothingDown) {
  SyntheticRun run = RunOf(10000, 10.0);
  run.noise = 0.1;
  const SyntheticPeak before{100.0, 1000.0, 1.5}, after{200.0, 1000.0, 1.5}, stepped{280.0, 800.0, 1.5};
  const SyntheticPeak dipAfter{109.0, 250.0, 1.5}, dipBefore{191.0, 250.0, 1.5}, dipAlone{420.0, 250.0, 1.5};
  std::vector<double> y = RenderSignal(run, {before, after, stepped});
  AddPeaks(y, run, {dipAfter, dipBefore, dipAlone}, -1.0);
  for (std::size_t i = static_cast<std::size_t>(250.0 / run.interval); i < y.size(); ++i)
    y[i] += 5.0;  // the baseline steps up between two peaks
  y[static_cast<std::size_t>(350.0 / run.interval)] += 30.0;  // a spike of one sample
  const std::vector<IntegratedPeak> found = IntegratePeaks(y, run.interval, 0.0, {});
  ASSERT_EQ(found.size(), 3u);
  const SyntheticPeak* truth[] = {&before, &after, &stepped};
  const double base[] = {10.0, 10.0, 15.0};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(found[k].retentionTime, Minutes(truth[k]->center), Minutes(kInterval));
    EXPECT_NEAR(found[k].area, truth[k]->area, 0.005 * truth[k]->area);
    EXPECT_EQ(found[k].baselineCode, "BB");
    EXPECT_NEAR(found[k].baselineStart, base[k], 0.5);
    EXPECT_NEAR(found[k].baselineEnd, base[k], 0.5);
  }
}

// Inhibit: no peak in the range, and none starts or ends inside it: the peak right after it
// starts at its end, on the signal there.
TEST(PeakBaseline, InhibitedRangeHoldsNoPeakNorLimit) {
  SyntheticRun run = RunOf(4000, 10.0);
  run.noise = 0.1;
  const SyntheticPeak solvent{30.0, 20000.0, 1.5, 2.0}, early{50.0, 500.0, 1.5}, later{120.0, 800.0, 1.5};
  IntegratorOptions options;
  options.events = {Event(IntegratorEvent::Kind::Inhibit, 0.0, 46.0)};
  const std::vector<IntegratedPeak> all = Integrate(run, {solvent, early, later});
  const std::vector<IntegratedPeak> found = Integrate(run, {solvent, early, later}, options);
  ASSERT_EQ(all.size(), 3u);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(found[0].retentionTime, Minutes(early.center), Minutes(kInterval));
  EXPECT_NEAR(found[0].start, Minutes(46.0), Minutes(kInterval));
  EXPECT_EQ(found[0].baselineCode[0], 'B');
  const std::vector<double> y = RenderSignal(run, {solvent, early, later});
  EXPECT_NEAR(found[0].baselineStart, y[static_cast<std::size_t>(46.0 / kInterval)], 0.3);
  EXPECT_NEAR(found[1].area, later.area, 0.005 * later.area);
  EXPECT_EQ(found[1].area, all[2].area);
}

// A forced baseline in the valley of a fused pair: the baseline goes through the signal there,
// and the peaks meet on it instead of at a drop (codes B at the forced point).
TEST(PeakBaseline, ForcedBaselineGoesThroughTheSignal) {
  SyntheticRun run = RunOf(4000, 10.0);
  run.noise = 0.1;
  const SyntheticPeak first{100.0, 1000.0, 1.5}, second{106.0, 1000.0, 1.5};  // resolution 1.0
  IntegratorOptions options;
  options.events = {Event(IntegratorEvent::Kind::ForceBaseline, 103.0, 0.0)};
  const std::vector<IntegratedPeak> dropped = Integrate(run, {first, second});
  const std::vector<IntegratedPeak> found = Integrate(run, {first, second}, options);
  ASSERT_EQ(dropped.size(), 2u);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(dropped[0].baselineCode, "BV");
  EXPECT_EQ(found[0].baselineCode, "BB");
  EXPECT_EQ(found[1].baselineCode, "BB");
  EXPECT_NEAR(found[0].end, Minutes(103.0), Minutes(kInterval));
  EXPECT_EQ(found[0].end, found[1].start);
  const double valley = run.offset + PeakValue(first, 103.0) + PeakValue(second, 103.0);
  EXPECT_NEAR(found[0].baselineEnd, valley, 0.3);
  EXPECT_EQ(found[0].baselineEnd, found[1].baselineStart);
  EXPECT_LT(TotalArea(found), TotalArea(dropped) - 100.0);  // the area under the valley is given up
}

// Valley to valley over a cluster: every valley is a baseline point, the baseline is drawn to the
// signal there; outside the range the cluster keeps its drops.
TEST(PeakBaseline, ValleyToValleyTakesTheBaselineToEachValley) {
  const Cluster c;
  IntegratorOptions options;
  options.events = {Event(IntegratorEvent::Kind::ValleyToValley, 0.0, 300.0)};
  const std::vector<double> y = RenderSignal(c.run, c.peaks);
  const std::vector<IntegratedPeak> found = IntegratePeaks(y, c.run.interval, c.run.delay, options);
  ASSERT_EQ(found.size(), c.peaks.size());
  EXPECT_TRUE(BaselinesJoin(found));
  SyntheticRun clean = c.run;
  clean.noise = 0.0;
  const std::vector<double> z = RenderSignal(clean, c.peaks);
  for (std::size_t k = 0; k + 1 < found.size(); ++k) {
    EXPECT_EQ(found[k].baselineCode.back(), 'V');
    EXPECT_NEAR(found[k].baselineEnd, z[static_cast<std::size_t>(std::lround(found[k].end * 60.0 / kInterval))], 0.3);
  }
  EXPECT_LT(TotalArea(found), TotalArea(Integrate(c.run, c.peaks)) - 100.0);
  options.events = {Event(IntegratorEvent::Kind::ValleyToValley, 200.0, 300.0)};
  const std::vector<IntegratedPeak> outside = IntegratePeaks(y, c.run.interval, c.run.delay, options);
  const std::vector<IntegratedPeak> plain = IntegratePeaks(y, c.run.interval, c.run.delay, {});
  ASSERT_EQ(outside.size(), plain.size());
  for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(outside[k].area, plain[k].area);
}

// Negative peaks allowed over a range: a dip there is a peak with a negative area and height; a
// dip outside the range is none. Events that make no sense change nothing.
TEST(PeakBaseline, NegativePeaksWhereAllowed) {
  SyntheticRun run = RunOf(6000, 10.0);
  run.noise = 0.1;
  const SyntheticPeak positive{100.0, 1000.0, 1.5}, inside{150.0, 300.0, 1.5}, outside{250.0, 300.0, 1.5};
  std::vector<double> y = RenderSignal(run, {positive});
  AddPeaks(y, run, {inside, outside}, -1.0);
  IntegratorOptions options;
  options.events = {Event(IntegratorEvent::Kind::NegativePeaks, 120.0, 200.0)};
  const std::vector<IntegratedPeak> found = IntegratePeaks(y, run.interval, 0.0, options);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(found[0].area, positive.area, 0.005 * positive.area);
  EXPECT_NEAR(found[1].retentionTime, Minutes(inside.center), Minutes(kInterval));
  EXPECT_NEAR(found[1].area, -inside.area, 0.01 * inside.area);
  EXPECT_NEAR(found[1].height, -PeakHeight(inside), 0.01 * PeakHeight(inside));
  EXPECT_EQ(found[1].baselineCode, "BB");
  EXPECT_NEAR(found[1].baselineStart, run.offset, 0.3);

  const std::vector<IntegratedPeak> plain = IntegratePeaks(y, run.interval, 0.0, {});
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  IntegratorOptions odd;
  odd.events = {{IntegratorEvent::Kind::Inhibit, nan, 1.0},
                {IntegratorEvent::Kind::ValleyToValley, 3.0, 1.0},
                {IntegratorEvent::Kind::NegativePeaks, 1e300, std::numeric_limits<double>::infinity()},
                {IntegratorEvent::Kind::ForceBaseline, -5.0, 0.0},
                {IntegratorEvent::Kind::Inhibit, 1000.0, 2000.0}};
  const std::vector<IntegratedPeak> same = IntegratePeaks(y, run.interval, 0.0, odd);
  ASSERT_EQ(same.size(), plain.size());
  for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(same[k].area, plain[k].area);
}

}  // namespace
