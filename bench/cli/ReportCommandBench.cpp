// zelvat-report end to end, as a script runs it, on 256 analyses of 400 peaks, each with a
// chromatogram file of two channels of 180 000 samples (150 minutes at 20 Hz): the first 182
// peaks carry the names of the GOST base, the others names the base does not know. The
// command loads the analyses, recalculates, builds the document and writes the report
// document and the messages (state.range(0) == 0), or these and the HTML through the
// product's template (1).
//
// Baseline, measured in the same iterations: the floor (LabData.h), the same files read whole
// into memory plus the loader's two SELECTs per analysis stepped through without converting a
// column. Counters: baseline_ms per run, ratio = command time / baseline time on the wall
// clock, cpu_ratio the same in processor time (steadier on a shared machine).
//
// BM_ProtocolPdf: the protocol as PDF, as a script asks for it: the demo's two parallel
// chromatograms of АИ-95 (state.range(0) == 2), and the first 50 analyses of the same data set
// (50): document, template, headless Chromium. Baseline, measured in the same iterations: the
// same command writing the same protocol as HTML only. Counters: pdf_s and html_s per run on the
// wall clock, ratio = pdf / html, engine_cpu_s the processor time of the PDF engine's processes.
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

const LabData& Data() {
  static LabData data(GostNames());
  return data;
}

Took RunCommand(const LabData& data, bool html) {
  std::vector<std::string> arguments = {"zelvat-report", "--db", data.database.string(), "--ids", IdList(data),
                                        "--base", SourceFile("bases/GASOLINE-GOST.csv").string(),
                                        "--now", "2024-03-01T12:00:00",
                                        "--xml", (data.dir / "report.xml").string(),
                                        "--messages", (data.dir / "messages.txt").string()};
  if (html) {
    for (const char* a : {"--html", "--template"}) arguments.push_back(a);
    arguments.insert(arguments.end() - 1, (data.dir / "report.html").string());
    arguments.push_back(SourceFile("templates/zelvat/Template_zelvat.xsl").string());
  }
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  std::ostringstream out, err;
  const Stopwatch watch;
  const int status = ReportCommandMain(static_cast<int>(argv.size()), argv.data(), out, err);
  const Took took = watch.Stop();
  if (status != 0) throw std::runtime_error("zelvat-report failed: " + err.str());
  return took;
}

void BM_ReportCommand256(benchmark::State& state) {
  const LabData& data = Data();  // made once, outside the timed region
  const bool html = state.range(0) != 0;
  Floor(data);  // warms the page cache for both
  Took floor, command;
  for (auto _ : state) {
    floor += Floor(data);
    const Took c = RunCommand(data, html);
    command += c;
    state.SetIterationTime(c.wall);
  }
  state.SetLabel(html ? "xml, messages and html; baseline: files read whole + the same SELECTs stepped"
                      : "xml and messages; baseline: files read whole + the same SELECTs stepped");
  SetRatioCounters(state, command, floor);
}
BENCHMARK(BM_ReportCommand256)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
  static const Case fifty = [] {
    Case c{Data().database, {}};
    for (int i = 0; i < 50; ++i) c.ids += (i ? "," : "") + std::to_string(Data().ids[static_cast<std::size_t>(i)]);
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

double RunProtocol(const Case& c, const std::string& output, const std::filesystem::path& file) {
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
  RunProtocol(c, "--html", out / "warm.html");  // the page cache warm for both
  double pdf = 0.0, html = 0.0, engine = 0.0;
  for (auto _ : state) {
    html += RunProtocol(c, "--html", out / "protocol.html");
    const double before = ChildrenCpu();
    const double took = RunProtocol(c, "--pdf", out / "protocol.pdf");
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
