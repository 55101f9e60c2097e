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

#include "SyntheticChromatogram.h"
#include "host/DemoData.h"
#include "host/import/PeakIntegrator.h"

namespace {

std::vector<double> GasolineSignal() {
  std::vector<double> minutes;
  for (const auto& [name, entry] : ReadDemoBase(ZELVAT_BASES "/GASOLINE-GOST.csv"))
    minutes.push_back(1.8 * DemoRetentionTime(entry.index));
  for (int k = 1; k <= 150; ++k) {
    const double spread = k * 0.6180339887498949 - std::floor(k * 0.6180339887498949);
    minutes.push_back(1.8 * DemoRetentionTime(300.0 + 1100.0 * spread));
  }
  SyntheticRun run;
  run.interval = 0.06;
  run.samples = 180000;
  run.offset = 5.0;
  run.slope = 0.001;
  run.wave = 2.0;
  run.period = 3000.0;
  run.noise = 0.5;
  return RenderSignal(run, GasolinePeaks(minutes, 52714));
}

double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_IntegrateGasolineRun(benchmark::State& state) {
  const std::vector<double> signal = GasolineSignal();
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
