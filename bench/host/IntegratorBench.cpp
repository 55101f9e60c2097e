// Peak finding and integration of one imported chromatogram: 180 000 samples (three hours at
// 16.7 Hz) of a gasoline-like run with about 330 peaks.
// Baseline, measured in the same iterations: one pass summing the samples, the least any
// reading of the signal costs. Counters: baseline_ms and integrate_ms of the best of 200
// iterations (enough for a quiet moment on a machine shared with other work),
// ratio = integrate / baseline of those. Times are the thread's processor time, which a machine
// shared with other work disturbs less than the wall clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <limits>
#include <vector>

#include "GasolineRun.h"
#include "host/import/IntegratorKernels.h"
#include "host/import/PeakIntegrator.h"

namespace {

double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_IntegrateGasolineRun(benchmark::State& state) {
  const std::vector<double> signal = RenderSignal(GasolineRun(0.06, 180000), GasolinePeaks(GasolineMinutes(), 52714));
  double bestBaseline = std::numeric_limits<double>::max(), bestIntegrate = std::numeric_limits<double>::max();
  std::size_t peaks = 0;
  for (auto _ : state) {
    const double start = ThreadMilliseconds();
    double sum = 0.0;
    for (double v : signal) sum += v;
    benchmark::DoNotOptimize(sum);
    const double middle = ThreadMilliseconds();
    std::vector<IntegratedPeak> found = IntegratePeaks(signal, 0.06, 0.0, {});
    benchmark::DoNotOptimize(found.data());
    const double end = ThreadMilliseconds();
    peaks = found.size();
    bestBaseline = std::min(bestBaseline, middle - start);
    bestIntegrate = std::min(bestIntegrate, end - middle);
  }
  state.counters["samples"] = static_cast<double>(signal.size());
  state.counters["peaks"] = static_cast<double>(peaks);
  state.counters["baseline_ms"] = bestBaseline;
  state.counters["integrate_ms"] = bestIntegrate;
  state.counters["ratio"] = bestIntegrate / bestBaseline;
}
BENCHMARK(BM_IntegrateGasolineRun)->Iterations(200)->Unit(benchmark::kMillisecond);

// The integrator's vectorised passes (IntegratorKernels.h) over the same run, one after another
// as an integration uses them (the scan of the samples, the smoothing, the width estimate's
// average, the zigzag's rises and falls, the steepest slopes, the trapezoids), against the same
// passes by their plain twins in the same iterations: ratio = plain / vectorised, best of 200.
void BM_IntegratorPassesAgainstPlainTwins(benchmark::State& state) {
  const std::vector<double> signal = RenderSignal(GasolineRun(0.06, 180000), GasolinePeaks(GasolineMinutes(), 52714));
  const std::size_t n = signal.size();
  std::vector<double> smoothed(n), average(n);
  integrator::TriangleStorage storage;
  auto zigzag = [&](auto rise, auto fall) {  // rises and falls of ten units, as the detection follows them
    std::size_t i = 1, extreme = 0, turns = 0;
    while (i < n) {
      i = turns % 2 == 0 ? rise(smoothed, i, 10.0, extreme) : fall(smoothed, i, 10.0, extreme);
      extreme = std::min(i, n - 1);
      ++turns;
    }
    return turns;
  };
  double bestFast = std::numeric_limits<double>::max(), bestPlain = std::numeric_limits<double>::max();
  for (auto _ : state) {
    const double start = ThreadMilliseconds();
    benchmark::DoNotOptimize(integrator::ScanSignal(signal));
    integrator::TriangleAverage(signal, 3, smoothed, storage);
    integrator::MovingAverage(signal, 2, average);
    benchmark::DoNotOptimize(zigzag(integrator::FollowRise, integrator::FollowFall));
    benchmark::DoNotOptimize(integrator::LargestDifference(smoothed, 1, n - 1));
    benchmark::DoNotOptimize(integrator::TrapezoidSum(signal, 0, n - 1));
    const double middle = ThreadMilliseconds();
    benchmark::DoNotOptimize(integrator::plain::ScanSignal(signal));
    integrator::plain::TriangleAverage(signal, 3, smoothed);
    integrator::plain::MovingAverage(signal, 2, average);
    benchmark::DoNotOptimize(zigzag(integrator::plain::FollowRise, integrator::plain::FollowFall));
    benchmark::DoNotOptimize(integrator::plain::LargestDifference(smoothed, 1, n - 1));
    benchmark::DoNotOptimize(integrator::plain::TrapezoidSum(signal, 0, n - 1));
    const double end = ThreadMilliseconds();
    bestFast = std::min(bestFast, middle - start);
    bestPlain = std::min(bestPlain, end - middle);
  }
  state.counters["vectorised_ms"] = bestFast;
  state.counters["plain_ms"] = bestPlain;
  state.counters["ratio"] = bestPlain / bestFast;
}
BENCHMARK(BM_IntegratorPassesAgainstPlainTwins)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
