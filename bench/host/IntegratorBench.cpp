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

}  // namespace
