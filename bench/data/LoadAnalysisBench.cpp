// Loading 256 analyses of 400 peaks, each with a chromatogram file of two channels of 180 000
// samples (150 minutes at 20 Hz), through AnalysisList::LoadAnalysis from one open handle.
//
// Baseline, measured in the same iterations: the same files read whole into memory plus the
// same two SELECTs per analysis stepped through without converting a column. The counter
// "ratio" is load time / baseline time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "data/AnalysisList.h"
#include "data/Handle.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Text.h"

namespace {

constexpr int kAnalyses = 256;
constexpr int kPeaks = 400;

struct DataSet {
  TempDir dir;
  std::filesystem::path database = dir / "tarvel.db";
  std::vector<std::uint32_t> ids;
  std::vector<std::filesystem::path> files;

  DataSet() {
    std::vector<HostAnalysis> analyses;
    for (int a = 0; a < kAnalyses; ++a) {
      HostAnalysis analysis;
      analysis.id = 1 + a;
      analysis.file = dir / ("analysis-" + std::to_string(a) + ".stg");
      analysis.date = 1700000000 + 3600 * a;
      analysis.sample = u"АИ-95";
      analysis.atmPressure = 100.9;
      analysis.airTemperature = 22.0;
      analysis.operatorName = u"Иванова";
      analysis.place = u"Лаборатория";
      for (int p = 0; p < kPeaks; ++p) {
        HostPeak peak;
        peak.name = u"Компонент " + platform::FromUtf8(std::to_string(p));
        peak.nameId = p + 1;
        peak.channel = 1 + p % 2;
        peak.time = 2.0 + 0.36 * p + 0.001 * a;
        peak.height = 200.0 + (p * 37 % 900);
        peak.area = peak.height * 2.5 * std::sqrt(2.0 * 3.141592653589793);
        analysis.peaks.push_back(peak);
      }
      analyses.push_back(std::move(analysis));
      ids.push_back(static_cast<std::uint32_t>(1 + a));
      files.push_back(analyses.back().file);
    }
    HostDatabaseWriter(database).AddAnalyses(analyses);
  }
};

const DataSet& Data() {
  static DataSet data;
  return data;
}

std::size_t ReadWhole(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(file)));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  benchmark::DoNotOptimize(bytes.data());
  return done;
}

void Step(sqlite3* db, const char* sql, std::uint32_t id) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  sqlite3_bind_int64(s, 1, id);
  while (sqlite3_step(s) == SQLITE_ROW) {
  }
  sqlite3_finalize(s);
}

double Baseline(const DataSet& data) {
  auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open_v2(data.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < data.ids.size(); ++i) {
    Step(db,
         "SELECT id, date, uuid, filename, sample, mixture, iscalibration, atmpressure, airtemp FROM [assay] "
         "WHERE ishidden = 0 AND isdeleted = 0 AND id = ?;",
         data.ids[i]);
    bytes += ReadWhole(data.files[i]);
    Step(db, "SELECT nameid, name, area, time, height, channel, front, back  FROM [peak] WHERE assayid = ? ORDER BY time;",
         data.ids[i]);
  }
  sqlite3_close(db);
  benchmark::DoNotOptimize(bytes);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Load(const DataSet& data) {
  auto start = std::chrono::steady_clock::now();
  AnalysisList list;
  {
    DataBase::Handle handle(platform::FromUtf8(data.database.string()).c_str());
    for (std::uint32_t id : data.ids) list.LoadAnalysis(handle, id);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (list.size() != data.ids.size() || list[0].peaks.size() != kPeaks || list[0].operatorName.empty())
    throw std::runtime_error("the benchmark's analyses did not load");
  return seconds;
}

void BM_LoadAnalysis256(benchmark::State& state) {
  const DataSet& data = Data();  // made once, outside the timed region
  Baseline(data);                // warms the page cache for both
  double baseline = 0.0, load = 0.0;
  for (auto _ : state) {
    const double b = Baseline(data);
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
