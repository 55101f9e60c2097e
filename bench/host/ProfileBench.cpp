// A module saves its table settings when its library is released: a few hundred values in a
// row (3 pages × up to 30 columns × 3 keys, plus the counts). The host's profile takes them in
// memory and writes its file once.
// Baseline, measured in the same iterations: the same values with the file written after every
// value, as a store that syncs each write does. Counters: baseline_ms and store_ms of the best
// iteration, ratio = baseline / store of those.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "TempDir.h"
#include "host/ProfileStore.h"

namespace {

std::vector<std::u16string> ReleaseKeys() {
  std::vector<std::u16string> keys;
  for (const char16_t* page : {u"Conc", u"Octane", u"MoreCalcs"}) {
    std::u16string section = u"plugins\\zelvat\\TablesSettings\\" + std::u16string(page);
    keys.push_back(section + u"/qtyCols");
    for (int column = 0; column < 30; ++column) {
      std::u16string prefix = section + u"/";
      for (char c : std::to_string(column)) prefix += static_cast<char16_t>(c);
      for (const char16_t* key : {u"_id", u"_width", u"_visible"}) keys.push_back(prefix + key);
    }
  }
  return keys;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_ProfileSavedOnRelease(benchmark::State& state) {
  const std::vector<std::u16string> keys = ReleaseKeys();
  TempDir dir;
  double bestBaseline = std::numeric_limits<double>::max(), bestStore = std::numeric_limits<double>::max();
  int round = 0;
  for (auto _ : state) {
    QString file = QString::fromStdString((dir / ("p" + std::to_string(round++) + ".ini")).string());
    auto start = std::chrono::steady_clock::now();
    {
      ProfileStore baseline(file + QStringLiteral(".baseline"));
      baseline.DelKey(u"plugins\\zelvat\\TablesSettings\\Conc");
      for (std::size_t i = 0; i < keys.size(); ++i) {
        baseline.SetInt(keys[i], static_cast<std::int32_t>(i));
        baseline.Flush();
      }
    }
    auto middle = std::chrono::steady_clock::now();
    {
      ProfileStore store(file);
      store.DelKey(u"plugins\\zelvat\\TablesSettings\\Conc");
      for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<std::int32_t>(i));
      store.Flush();
    }
    auto end = std::chrono::steady_clock::now();
    bestBaseline = std::min(bestBaseline, Milliseconds(middle - start));
    bestStore = std::min(bestStore, Milliseconds(end - middle));
  }
  state.counters["values"] = static_cast<double>(keys.size());
  state.counters["baseline_ms"] = bestBaseline;
  state.counters["store_ms"] = bestStore;
  state.counters["ratio"] = bestBaseline / bestStore;
}
BENCHMARK(BM_ProfileSavedOnRelease)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
