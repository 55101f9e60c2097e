// Loading 256 analyses of 400 peaks, each with a chromatogram file of two channels of 180 000
// samples (150 minutes at 20 Hz), through AnalysisList::LoadAnalysis from one open handle.
//
// Baseline, measured in the same iterations: the floor (LabData.h), the same files read whole
// into memory plus the same two SELECTs per analysis stepped through without converting a
// column. The counter "ratio" is load time / baseline time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "LabData.h"
#include "data/AnalysisList.h"
#include "data/Handle.h"
#include "platform/Text.h"

namespace {

const LabData& Data() {
  static LabData data;
  return data;
}

double Load(const LabData& data) {
  auto start = std::chrono::steady_clock::now();
  AnalysisList list;
  {
    DataBase::Handle handle(platform::FromUtf8(data.database.string()).c_str());
    for (std::uint32_t id : data.ids) list.LoadAnalysis(handle, id);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (list.size() != data.ids.size() || list[0].peaks.size() != LabData::kPeaks || list[0].operatorName.empty())
    throw std::runtime_error("the benchmark's analyses did not load");
  return seconds;
}

void BM_LoadAnalysis256(benchmark::State& state) {
  const LabData& data = Data();  // made once, outside the timed region
  FloorSeconds(data);            // warms the page cache for both
  double baseline = 0.0, load = 0.0;
  for (auto _ : state) {
    const double b = FloorSeconds(data);
    const double l = Load(data);
    baseline += b;
    load += l;
    state.SetIterationTime(l);
  }
  state.SetLabel("baseline: files read whole + the same SELECTs stepped without conversion");
  state.counters["baseline_ms"] = benchmark::Counter(baseline * 1000.0 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(load / baseline);
}
BENCHMARK(BM_LoadAnalysis256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
