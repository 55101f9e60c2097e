// "Добавить" of 256 gasoline analyses in the main window: the host's answer, loading from the
// database and the chromatogram files, the list view, the recalculation and the six pages
// refilled, the window shown (offscreen) and its events processed.
//
// Baseline, measured in the same iterations: the same 256 analyses loaded through
// AnalysisList::LoadAnalysis from one handle and run through the engine's steps of the
// recalculation (count message, Recalculate, ComputeGroups, message text) without any window.
// The counter "ratio" is window time / baseline time: what the window adds to the work itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "HostDouble.h"
#include "ModuleLoader.h"
#include "calc/CalcResults.h"
#include "calc/GroupComposition.h"
#include "calc/JudgeRepeatability.h"
#include "calc/MessageLists.h"
#include "components/CComponentLibrary.h"
#include "data/AnalysisList.h"
#include "data/Handle.h"
#include "host/DemoData.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Text.h"
#include "platform/ui/UiSeams.h"
#include "plugin/DataBaseConnection.h"
#include "plugin/Shell.h"
#include "sdk/HostServiceTable.h"
#include "ui/CDlgMain.h"
#include "ui/ModuleObjects.h"

namespace {

constexpr int kAnalyses = 256;
const std::filesystem::path kSource = ZELVAT_SOURCE_DIR;

// 256 analyses cycling through the demo's five gasoline runs, each with its own file.
struct DataSet {
  TempDir dir;
  std::filesystem::path database = dir / "tarvel.db";
  std::filesystem::path bases = dir / "public" / "Tarvel4" / "zelvat";
  std::vector<std::uint32_t> ids;

  DataSet() {
    std::filesystem::create_directories(bases);
    std::filesystem::copy_file(kSource / "bases" / "GASOLINE-GOST.csv", bases / "GASOLINE-GOST.csv");
    const auto base = ReadDemoBase(kSource / "bases" / "GASOLINE-GOST.csv");
    const std::vector<HostAnalysis> demo = DemoAnalyses(base, dir.path());
    std::vector<HostAnalysis> analyses;
    for (int i = 0; i < kAnalyses; ++i) {
      HostAnalysis a = demo[static_cast<std::size_t>(i % 5)];
      a.id = 1 + i;
      a.date += 600 * i;
      a.file = dir / ("run-" + std::to_string(i) + ".stg");
      a.durationMinutes = 10.0;  // the signal is not what is measured here
      analyses.push_back(std::move(a));
      ids.push_back(static_cast<std::uint32_t>(1 + i));
    }
    HostDatabaseWriter(database).AddAnalyses(analyses);
  }
};

double Baseline(const DataSet& data, const CComponentLibrary& library) {
  const auto start = std::chrono::steady_clock::now();
  AnalysisList list;
  {
    DataBase::Handle handle(platform::FromUtf8(data.database.string()).c_str());
    for (std::uint32_t id : data.ids) list.LoadAnalysis(handle, id);
  }
  list.Renumber();
  MessageLists messages;
  AddAnalysisCountMessage(messages, list.size());
  CalcResults results;
  results.Recalculate(list, library, messages);
  GroupComposition groups;
  groups.ComputeGroups(results);
  messages.BuildText();
  benchmark::DoNotOptimize(messages.m_text.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AddAnalyses256(benchmark::State& state) {
  static DataSet data;
  setenv("TARVEL_PUBLIC_DOCUMENTS", (data.dir / "public").c_str(), 1);
  HostDouble host;
  host.handlers[TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX] = [&](std::intptr_t a, std::intptr_t) -> std::int32_t {
    auto* request = reinterpret_cast<AssayIdRequest*>(a);
    for (std::size_t i = 0; i < data.ids.size(); ++i) request->ids[i] = data.ids[i];
    return static_cast<std::int32_t>(data.ids.size());
  };
  plugin::TheShell().host = host.Table();
  plugin::TheShell().profileRoot = plugin::kProfileRoot;
  DataBaseConnection::Instance().SetLocation(platform::FromUtf8(data.database.string()).c_str());

  QWidget owner;
  CDlgMain window(TheModuleObjects());
  if (!window.Create(&owner)) throw std::runtime_error("no template 417");
  window.Window()->show();
  QApplication::processEvents();

  double windowTime = 0.0, baseline = 0.0;
  for (auto _ : state) {
    window.OnRemoveAll();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    window.OnAddAnalyses();
    QApplication::processEvents();
    const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (TheModuleObjects().session.Analyses().size() != data.ids.size()) throw std::runtime_error("the analyses did not load");
    windowTime += w;
    baseline += Baseline(data, TheModuleObjects().session.Library());
    state.SetIterationTime(w);
  }
  state.SetLabel("baseline: the same loads and the engine's recalculation without a window");
  state.counters["baseline_ms"] = benchmark::Counter(baseline * 1000.0 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(windowTime / baseline);
  window.OnRemoveAll();
  plugin::TheShell() = plugin::Shell{};
}
BENCHMARK(BM_AddAnalyses256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
