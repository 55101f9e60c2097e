// A laboratory's worth of analyses and chromatogram files for the batch path's benchmarks.
#include "LabData.h"
#include "ReadWhole.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "host/writer/ChromatogramWriter.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Text.h"

namespace {

// Builds the same analysis for the same arguments. The first peaks take their names from the list
// and the rest get a numbered one: with three names, peak 3 is the first generated.
HostAnalysis MakeAnalysis(int a, const std::vector<std::u16string>& names) {
  HostAnalysis analysis;
  analysis.id = 1 + a;
  analysis.date = 1700000000 + 3600 * a;
  analysis.sample = u"АИ-95";
  analysis.atmPressure = 100.9;
  analysis.airTemperature = 22.0;
  analysis.operatorName = u"Иванова";
  analysis.place = u"Лаборатория";
  for (int p = 0; p < LabData::kPeaks; ++p) {
    HostPeak peak;
    peak.name = static_cast<std::size_t>(p) < names.size() ? names[static_cast<std::size_t>(p)]
                                                          : u"Компонент " + platform::FromUtf8(std::to_string(p));
    peak.nameId = p + 1;
    peak.channel = 1 + p % 2;
    // Peaks stand 0.36 apart: with 400 of them the last is at 2.0 + 0.36 * 399 = 145.64, and the
    // shift per analysis keeps the rows of different analyses from being identical.
    peak.time = 2.0 + 0.36 * p + 0.001 * a;
    // 37 and 900 share no factor, so heights run from 200 to 1099 without repeating within 900
    // peaks; p = 25 gives 925 % 900 = 25, hence 225.
    peak.height = 200.0 + (p * 37 % 900);
    // The area of a Gaussian with standard deviation 2.5: height 200 gives about 1253.3.
    peak.area = peak.height * 2.5 * std::sqrt(2.0 * std::numbers::pi);
    analysis.peaks.push_back(peak);
  }
  return analysis;
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The explicit flush brings out a failed open or write here; the stream's destructor would
  // swallow it.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

void Step(sqlite3* db, const char* sql, std::uint32_t id) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  sqlite3_bind_int64(s, 1, id);
  // Rows are fetched but no column is read, which leaves only SQLite's own cost in the floor.
  while (sqlite3_step(s) == SQLITE_ROW) {
  }
  sqlite3_finalize(s);
}

}  // namespace

LabData::LabData(const std::vector<std::u16string>& names) {
  // The signal and the XML of one analysis are worked out once and written for every
  // analysis: the loader reads each file, whatever its samples are, and the Gaussian signal
  // of 400 peaks would take longer to compute than every benchmark here takes to run.
  const std::string bytes = ChromatogramWriter::Bytes(ChromatogramWriter::ContentOf(MakeAnalysis(0, names)));
  std::vector<HostAnalysis> analyses;
  for (int a = 0; a < kAnalyses; ++a) {
    HostAnalysis analysis = MakeAnalysis(a, names);
    analysis.file = dir / ("analysis-" + std::to_string(a) + ".stg");
    // The file is already on disk from the shared bytes.
    analysis.writeFile = false;
    WriteBytes(analysis.file, bytes);
    // Floor pairs ids[i] with files[i], so both lists must grow together, and before the analysis
    // is moved from.
    ids.push_back(static_cast<std::uint32_t>(analysis.id));
    files.push_back(analysis.file);
    analyses.push_back(std::move(analysis));
  }
  HostDatabaseWriter(database).AddAnalyses(analyses);
}

namespace {

double WallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Processor time of the calling thread only; work done on other threads does not show in it.
double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

Stopwatch::Stopwatch() : m_wall(WallNow()), m_cpu(CpuNow()) {}

// Does not reset the start, so a second call again measures from construction.
Took Stopwatch::Stop() const { return {WallNow() - m_wall, CpuNow() - m_cpu}; }

void SetRatioCounters(benchmark::State& state, const Took& measured, const Took& floor) {
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = benchmark::Counter(floor.wall * 1000.0 / n);
  state.counters["cpu_baseline_ms"] = benchmark::Counter(floor.cpu * 1000.0 / n);
  state.counters["ratio"] = benchmark::Counter(measured.wall / floor.wall);
  state.counters["cpu_ratio"] = benchmark::Counter(measured.cpu / floor.cpu);
}

Took Floor(const LabData& data) {
  // Started before the database is opened, so opening and closing count towards the floor.
  const Stopwatch watch;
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
  // Keeps the byte total in use, so the optimiser cannot drop it.
  benchmark::DoNotOptimize(bytes);
  return watch.Stop();
}

// Ids 1, 2, 3 give "1,2,3"; no ids give an empty string.
std::string IdList(const LabData& data) {
  std::string list;
  for (std::uint32_t id : data.ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  return list;
}
