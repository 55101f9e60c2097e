// The protocol as PDF, end to end as a script runs zelvat-report: the demo's two parallel
// chromatograms of АИ-95 (state.range(0) == 2), and 50 analyses of the laboratory's data set
// (400 peaks, two channels of 180 000 samples each; 50): document, template, headless Chromium.
//
// Baseline, measured in the same iterations: the same command writing the same protocol as
// HTML only. Counters: pdf_s and html_s per run on the wall clock, ratio = pdf / html, and
// engine_cpu_s, the processor time of the PDF engine's processes (not in this thread's).
// The requirement: the demo in at most 3 s, 50 analyses in at most 30 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <sstream>
#include <stdexcept>

#include "LabData.h"
#include "cli/ReportCommand.h"
#include "components/CComponentLibrary.h"
#include "host/DemoData.h"

namespace {

std::filesystem::path SourceFile(const char* relative) { return std::filesystem::path(ZELVAT_SOURCE_DIR) / relative; }

std::vector<std::u16string> GostNames() {
  CComponentLibrary library;
  if (!library.LoadBase(SourceFile("bases/GASOLINE-GOST.csv"))) throw std::runtime_error("no GOST base");
  std::vector<std::u16string> names;
  for (const Component& c : library.m_components) names.push_back(c.name);
  return names;
}

struct Case {
  std::filesystem::path database;
  std::string ids;
};

// The demo's analyses 3 and 4, as scripts/demo reports them.
const Case& Demo() {
  static TempDir dir;
  static const Case demo{WriteDemoData(SourceFile("bases/GASOLINE-GOST.csv"), dir.path()), "3,4"};
  return demo;
}

const Case& Fifty() {
  static const LabData data(GostNames());
  static const Case fifty = [] {
    Case c{data.database, {}};
    for (int i = 0; i < 50; ++i) c.ids += (i ? "," : "") + std::to_string(data.ids[static_cast<std::size_t>(i)]);
    return c;
  }();
  return fifty;
}

double ChildrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double RunCommand(const Case& c, const std::string& output, const std::filesystem::path& file) {
  std::vector<std::string> arguments = {"zelvat-report", "--db", c.database.string(), "--ids", c.ids, "--base",
                                        SourceFile("bases/GASOLINE-GOST.csv").string(), "--template",
                                        SourceFile("templates/zelvat/Template_zelvat.xsl").string(), output,
                                        file.string()};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  std::ostringstream out, err;
  const Stopwatch watch;
  if (ReportCommandMain(static_cast<int>(argv.size()), argv.data(), out, err) != 0)
    throw std::runtime_error("zelvat-report failed: " + err.str());
  return watch.Stop().wall;
}

void BM_ProtocolPdf(benchmark::State& state) {
  const Case& c = state.range(0) == 2 ? Demo() : Fifty();  // made once, outside the timed region
  TempDir out;
  RunCommand(c, "--html", out / "warm.html");  // the page cache warm for both
  double pdf = 0.0, html = 0.0, engine = 0.0;
  for (auto _ : state) {
    html += RunCommand(c, "--html", out / "protocol.html");
    const double before = ChildrenCpu();
    const double took = RunCommand(c, "--pdf", out / "protocol.pdf");
    engine += ChildrenCpu() - before;
    pdf += took;
    state.SetIterationTime(took);
  }
  const double n = static_cast<double>(state.iterations());
  state.SetLabel(std::to_string(state.range(0)) + " analyses; baseline: the same protocol as HTML only");
  state.counters["pdf_s"] = pdf / n;
  state.counters["html_s"] = html / n;
  state.counters["ratio"] = pdf / html;
  state.counters["engine_cpu_s"] = engine / n;
}
BENCHMARK(BM_ProtocolPdf)->Arg(2)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
