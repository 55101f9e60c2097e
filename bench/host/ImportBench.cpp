// Importing 256 AIA files of 180 000 samples each (signal only, so every file is integrated)
// into a fresh host database.
// Baseline, measured in the same iterations: reading the same files' variables with the netCDF
// library alone (open, the signal, the sampling interval and delay, close).
// The counter "ratio" is import time / baseline time (wall clock, with the disk's
// synchronisation; the import prepares files on every core, the baseline reads on one);
// "ratio_cpu" the same in processor time of all threads, which a shared machine does not
// disturb; "integration_share_cpu" the part of the import's processor time the integrator
// takes, measured on the same signals in the same iterations.
//
// BM_ImportFlushes: the cost of the flushes that make an import survive a power cut (the file,
// its folder, the journal's entry: some three per file). The first 64 of the same files imported
// into a fresh database with the system's flush, and again with the flush replaced by one that
// does nothing (the baseline), in the same iterations, which of the two goes first alternating.
// Counters: flushed_ms_per_file and unflushed_ms_per_file (wall clock, means), ratio = flushed /
// unflushed, flushes_per_file as counted.
#include <benchmark/benchmark.h>
#include <time.h>
#include <netcdf.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>

#include "AiaTestFile.h"
#include "TempDir.h"
#include "host/DemoData.h"
#include "host/import/AiaFile.h"
#include "host/import/AiaImporter.h"
#include "host/import/PeakIntegrator.h"
#include "host/writer/ChromatogramWriter.h"
#include "platform/File.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 256;
constexpr std::size_t kSamples = 180000;  // 150 min at 20 Hz

struct Data {
  TempDir dir;
  std::vector<fs::path> files;
};

const Data& Files() {
  static const std::unique_ptr<Data> data = [] {
    auto d = std::make_unique<Data>();
    std::vector<HostAnalysis> demo = DemoAnalyses(ReadDemoBase(fs::path(ZELVAT_SOURCE_DIR) / "bases" / "GASOLINE-GOST.csv"),
                                                  d->dir / "unused");
    fs::create_directories(d->dir / "aia");
    for (int i = 0; i < kFiles; ++i) {
      const HostAnalysis& a = demo[static_cast<std::size_t>(i) % 5];
      std::vector<double> signal;
      signal.reserve(kSamples);
      std::uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1);
      for (std::uint32_t s : ChromatogramWriter::GaussianSignal(a.peaks, 1, kSamples, 20.0)) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        signal.push_back(static_cast<double>(s) + static_cast<double>(state >> 40) / 16777216.0 * 4.0 - 2.0);
      }
      AiaTestFile f = TypicalAia(signal, 0.05, 0.0, {});
      f.Attribute("sample_name", "bench").Attribute("injection_date_time_stamp", "20250310100000+0300");
      fs::path file = d->dir / "aia" / ("run" + std::to_string(i) + ".cdf");
      f.Write(file);
      d->files.push_back(file);
    }
    return d;
  }();
  return *data;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's processor time: on a machine whose cores are shared, the import's own work.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ReadWithNetCdf(const std::vector<fs::path>& files, double& cpu) {
  auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  for (const fs::path& file : files) {
    int id = -1, var = -1, dim = -1;
    std::size_t n = 0;
    if (nc_open(file.c_str(), NC_NOWRITE, &id) != NC_NOERR) std::abort();
    nc_inq_varid(id, "ordinate_values", &var);
    nc_inq_vardimid(id, var, &dim);
    nc_inq_dimlen(id, dim, &n);
    std::vector<double> signal(n);
    nc_get_var_double(id, var, signal.data());
    double interval = 0.0, delay = 0.0;
    nc_inq_varid(id, "actual_sampling_interval", &var);
    nc_get_var_double(id, var, &interval);
    nc_inq_varid(id, "actual_delay_time", &var);
    nc_get_var_double(id, var, &delay);
    benchmark::DoNotOptimize(signal.data());
    nc_close(id);
  }
  cpu += CpuSeconds() - cpuStart;
  return Seconds(start);
}

double Integrate(const std::vector<AiaFile>& read) {
  const double cpuStart = CpuSeconds();
  for (const AiaFile& aia : read) benchmark::DoNotOptimize(IntegratePeaks(aia.signal, aia.interval, aia.delay, {}));
  return CpuSeconds() - cpuStart;
}

void BM_Import256(benchmark::State& state) {
  const Data& data = Files();
  std::vector<AiaFile> read;
  for (const fs::path& file : data.files) read.push_back(AiaFile::Read(file));
  double import = 0.0, baseline = 0.0, integration = 0.0, importCpu = 0.0, baselineCpu = 0.0;
  std::size_t peaks = 0;
  for (auto _ : state) {
    TempDir lab;
    ImportSettings settings;
    settings.database = lab / "tarvel.db";
    AiaImporter importer(settings);
    auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    for (const ImportOutcome& outcome : importer.ImportAll(data.files)) {
      if (!outcome.Imported()) std::abort();
      peaks += outcome.peaks;
    }
    const double t = Seconds(start);
    importCpu += CpuSeconds() - cpuStart;
    import += t;
    state.SetIterationTime(t);
    baseline += ReadWithNetCdf(data.files, baselineCpu);
    integration += Integrate(read);
  }
  const double n = static_cast<double>(state.iterations());
  state.SetLabel("baseline: the same files' variables read with the netCDF library");
  state.counters["baseline_ms"] = benchmark::Counter(baseline * 1000.0 / n);
  state.counters["integration_cpu_ms"] = benchmark::Counter(integration * 1000.0 / n);
  state.counters["ratio"] = benchmark::Counter(import / baseline);
  state.counters["ratio_cpu"] = benchmark::Counter(importCpu / baselineCpu);
  state.counters["ratio_cpu_without_integration"] = benchmark::Counter((importCpu - integration) / baselineCpu);
  state.counters["integration_share_cpu"] = benchmark::Counter(integration / importCpu);
  state.counters["peaks_per_file"] = benchmark::Counter(static_cast<double>(peaks) / n / kFiles);
}
BENCHMARK(BM_Import256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The import prepares files on every core: the flushes are counted from any thread.
std::atomic<long> g_flushes{0};
int CountedSync(int fd) {
  g_flushes.fetch_add(1, std::memory_order_relaxed);
  return ::fsync(fd);
}
int NoSync(int) { return 0; }

// Seconds to import `files` into a fresh database with `sync` as the flush.
double ImportWith(const std::vector<fs::path>& files, platform::SyncCall sync) {
  TempDir lab;
  ImportSettings settings;
  settings.database = lab / "tarvel.db";
  AiaImporter importer(settings);
  const platform::SyncCall system = platform::ReplaceSyncCall(sync);
  auto start = std::chrono::steady_clock::now();
  for (const ImportOutcome& outcome : importer.ImportAll(files))
    if (!outcome.Imported()) std::abort();
  const double t = Seconds(start);
  platform::ReplaceSyncCall(system);
  return t;
}

void BM_ImportFlushes(benchmark::State& state) {
  constexpr std::size_t kFlushedFiles = 64;
  const std::vector<fs::path> files(Files().files.begin(), Files().files.begin() + kFlushedFiles);
  double flushed = 0.0, unflushed = 0.0;
  long flushes = 0;
  bool flushedFirst = true;
  for (auto _ : state) {
    double f = 0.0, u = 0.0;
    g_flushes = 0;
    if (flushedFirst) {
      f = ImportWith(files, CountedSync);
      u = ImportWith(files, NoSync);
    } else {
      u = ImportWith(files, NoSync);
      f = ImportWith(files, CountedSync);
    }
    flushedFirst = !flushedFirst;
    flushes += g_flushes;
    flushed += f;
    unflushed += u;
    state.SetIterationTime(f);
  }
  const double perFile = 1000.0 / static_cast<double>(state.iterations()) / kFlushedFiles;
  state.SetLabel("baseline: the same import with a flush that does nothing");
  state.counters["flushed_ms_per_file"] = benchmark::Counter(flushed * perFile);
  state.counters["unflushed_ms_per_file"] = benchmark::Counter(unflushed * perFile);
  state.counters["ratio"] = benchmark::Counter(flushed / unflushed);
  state.counters["flushes_per_file"] =
      benchmark::Counter(static_cast<double>(flushes) / static_cast<double>(state.iterations()) / kFlushedFiles);
}
BENCHMARK(BM_ImportFlushes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
