#pragma once
// A laboratory's worth of analyses for the benchmarks of the batch path: 256 analyses of 400
// peaks, each with a chromatogram file of two channels of 180 000 samples (150 minutes at
// 20 Hz), in a database and files under a fresh temporary folder removed afterwards.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "TempDir.h"

struct LabData {
  static constexpr int kAnalyses = 256;
  static constexpr int kPeaks = 400;

  // Peak p of every analysis is named `names[p]`, or "Компонент p" beyond them.
  explicit LabData(const std::vector<std::u16string>& names = {});

  TempDir dir;
  std::filesystem::path database = dir / "tarvel.db";
  std::vector<std::uint32_t> ids;
  std::vector<std::filesystem::path> files;
};

// Seconds a piece of work took: on the wall clock, and on this thread's processor time (user
// and kernel), which other processes sharing the machine disturb far less.
struct Took {
  double wall = 0.0;
  double cpu = 0.0;
  Took& operator+=(const Took& t) {
    wall += t.wall;
    cpu += t.cpu;
    return *this;
  }
};

// Measures from construction to Stop.
class Stopwatch {
 public:
  Stopwatch();
  Took Stop() const;

 private:
  double m_wall, m_cpu;
};

// The floor of loading `data`: what no loader can avoid. Every chromatogram file is read whole
// into memory and the loader's two SELECTs are stepped through for every analysis without
// converting a column, on one read-only connection.
Took Floor(const LabData& data);

// The counters of a benchmark measured beside the floor: baseline_ms and cpu_baseline_ms per
// iteration, ratio (wall clock) and cpu_ratio (processor time) of `measured` to `floor`.
void SetRatioCounters(benchmark::State& state, const Took& measured, const Took& floor);

// The ids as zelvat-report takes them: "1,2,...".
std::string IdList(const LabData& data);
