// Loading 256 analyses of 400 peaks, each with a chromatogram file of two channels of 180 000
// samples (150 minutes at 20 Hz), through AnalysisList::LoadAnalysis from one open handle.
//
// Baseline, measured in the same iterations: the floor (LabData.h), the same files read whole
// into memory plus the same two SELECTs per analysis stepped through without converting a
// column. Counters: "ratio" is load time / baseline time on the wall clock, "cpu_ratio" the
// same in processor time (steadier on a shared machine).
#include <benchmark/benchmark.h>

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

Took Load(const LabData& data) {
  const Stopwatch watch;
  AnalysisList list;
  {
    DataBase::Handle handle(platform::FromUtf8(data.database.string()).c_str());
    for (std::uint32_t id : data.ids) list.LoadAnalysis(handle, id);
  }
  const Took took = watch.Stop();
  if (list.size() != data.ids.size() || list[0].peaks.size() != LabData::kPeaks || list[0].operatorName.empty())
    throw std::runtime_error("the benchmark's analyses did not load");
  return took;
}

void BM_LoadAnalysis256(benchmark::State& state) {
  const LabData& data = Data();  // made once, outside the timed region
  Floor(data);                   // warms the page cache for both
  Took floor, load;
  for (auto _ : state) {
    floor += Floor(data);
    const Took l = Load(data);
    load += l;
    state.SetIterationTime(l.wall);
  }
  state.SetLabel("baseline: files read whole + the same SELECTs stepped without conversion");
  SetRatioCounters(state, load, floor);
}
BENCHMARK(BM_LoadAnalysis256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
