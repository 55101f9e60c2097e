// A full recalculation as the main window runs it — messages, Recalculate, the three result
// tables, the component information of analysis 1, the group composition and its table, the
// message text — on 256 analyses of 400 peaks against a library of 500 components.
//
// BM_FullRecalculation: of the peaks 5 % are nameless and 5 % carry names the library does not
// know. Baseline, measured in the same iterations: the same sequence with LiteralRecalculate, the
// plain loops of the definition (every peak scans the library, every summary scans every peak).
// Each iteration runs the baseline once and the engine 20 times (their mean is the engine's
// time). Counters: baseline_ms and engine_ms of the best iteration, ratio = baseline / engine
// of those, ratio_of_means over all iterations, and texts_share = the part of the engine's
// time spent making the result texts.
//
// BM_IdentificationByIndex: a library with retention indices (n-paraffins among them), each
// analysis 400 of its components in elution order with the n-paraffins named and 10 % of the
// others nameless. Baseline, measured in the same iterations: the same recalculation identifying
// by name only. Each iteration alternates 20 runs of each, timed in the thread's CPU time.
// Counters: names_ms and index_ms of the fastest run of each (a shared machine only ever adds
// time), ratio = index / names of those (at most 1.5 is the aim: the retune takes each analysis's
// named peaks as references and fits its column's correction), ratio_of_means over all runs.
//
// BM_DenseGasoline: the dense gasoline of the identification tests (every record of the GOST
// base from n-butane to n-dodecane on a laboratory's own column, integrated from its signal, no
// peak names, a named n-paraffin run), seeds 1 to 3, identified by retention index with the
// retune. Baseline, in the same iterations: the same peaks named as the compounds that gave them,
// identified by name. Counters as above, and what the identification found: right_mass (the
// least share of the mass on the right record over the seeds, per cent), worst_group (the
// largest error of a group total, mass per cent) and references (the fewest the retune used).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include <time.h>

#include "DenseGasoline.h"
#include "LiteralRecalculate.h"
#include "calc/CalcResults.h"
#include "calc/GroupComposition.h"
#include "calc/JudgeRepeatability.h"
#include "calc/MessageLists.h"
#include "calc/ResultTexts.h"
#include "components/CComponentLibrary.h"
#include "data/AnalysisList.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "res/ResourceModule.h"

namespace {

constexpr int kAnalyses = 256;
constexpr int kPeaks = 400;
constexpr int kComponents = 500;

struct DataSet {
  CComponentLibrary library;
  AnalysisList analyses;

  DataSet() {
    std::mt19937 random(52714);
    library.m_groupNames.push_back(u"");
    for (int id = res::IDS_GROUP_1; id < res::IDS_GROUP_1 + 6; ++id) library.m_groupNames.push_back(res::LoadString(id));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < kComponents; ++i) {
      Component c;
      c.id = i + 1;
      c.name = i % 2 ? platform::Format(u"Компонент-%d", i) : platform::Format(u"Component-%d-изомер", i);
      c.carbonNumber = 3 + i % 10;
      c.group = i % 7;
      c.groupName = library.m_groupNames[static_cast<size_t>(c.group)];
      c.responseFactor = 0.9 + 0.2 * unit(random);
      c.density = 0.6 + 0.3 * unit(random);
      c.molarMass = 40.0 + 120.0 * unit(random);
      c.octaneResearch = 120.0 * unit(random);
      c.octaneMotor = 110.0 * unit(random);
      c.vapourPressure = 200.0 * unit(random);
      library.m_components.push_back(c);
    }
    std::uniform_int_distribution<int> component(0, kComponents - 1);
    for (int a = 0; a < kAnalyses; ++a) {
      Analysis analysis;
      analysis.number = a + 1;
      analysis.sample = u"АИ-95";
      for (int p = 0; p < kPeaks; ++p) {
        Peak peak;
        peak.time = 1.0 + 0.3 * p;
        peak.area = 100.0 + 10000.0 * unit(random);
        int kind = p % 20;
        if (kind == 7) {
          // nameless
        } else if (kind == 13) {
          peak.name = platform::Format(u"Неизвестный %d", p);
        } else {
          peak.name = library.m_components[static_cast<size_t>(component(random))].name;
          if (p % 3 == 1) peak.name = platform::FoldCase(peak.name);  // written in lower case
        }
        analysis.peaks.push_back(std::move(peak));
      }
      analyses.push_back(std::move(analysis));
    }
  }
};

const DataSet& Data() {
  static DataSet data;
  return data;
}

using Clock = std::chrono::steady_clock;
using Recalc = void (*)(CalcResults&, const AnalysisList&, const CComponentLibrary&, MessageLists&);

void EngineRecalculate(CalcResults& r, const AnalysisList& a, const CComponentLibrary& l, MessageLists& m) {
  r.Recalculate(a, l, m);
}

struct Timing {
  double total = 0.0;
  double texts = 0.0;
  size_t cells = 0;
};

// One recalculation in the main window's order; returns seconds, texts included.
template <class Recalculation>
Timing FullRecalculationOf(const DataSet& d, Recalculation recalc, CalcResults& results, GroupComposition& groups,
                           MessageLists& messages) {
  Timing t;
  auto start = Clock::now();
  messages.Clear();
  AddAnalysisCountMessage(messages, d.analyses.size());
  recalc(results, d.analyses, d.library, messages);
  auto textsStart = Clock::now();
  TextTable conc = ConcentrationTexts(results);
  TextTable octane = OctaneTexts(results, d.library.GroupNames());
  TextTable more = MoreCalcsTexts(results);
  auto info = ComponentInfoFor(results, 1);
  auto textsPart = Clock::now() - textsStart;
  groups.ComputeGroups(results);
  textsStart = Clock::now();
  GroupTableTexts table = GroupTableFor(groups, d.library.GroupNames(), 0);
  messages.BuildText();
  textsPart += Clock::now() - textsStart;
  t.total = std::chrono::duration<double>(Clock::now() - start).count();
  t.texts = std::chrono::duration<double>(textsPart).count();
  t.cells = conc.size() + octane.size() + more.size() + info->rows.size() + table.rows.size();
  benchmark::DoNotOptimize(t.cells);
  return t;
}

Timing FullRecalculation(Recalc recalc, CalcResults& results, GroupComposition& groups, MessageLists& messages) {
  return FullRecalculationOf(Data(), recalc, results, groups, messages);
}

void BM_FullRecalculation(benchmark::State& state) {
  CalcResults engine, literal;
  GroupComposition engineGroups, literalGroups;
  MessageLists engineMessages, literalMessages;
  Data();
  constexpr int kRepeats = 20;  // engine runs per iteration, against one baseline run
  double baselineSum = 0.0, engineSum = 0.0, textsSum = 0.0;
  double baselineBest = 1e300, engineBest = 1e300;
  int iterations = 0;
  for (auto _ : state) {
    const double baseline = FullRecalculation(LiteralRecalculate, literal, literalGroups, literalMessages).total;
    double engineTotal = 0.0;
    for (int i = 0; i < kRepeats; ++i) {
      Timing t = FullRecalculation(EngineRecalculate, engine, engineGroups, engineMessages);
      engineTotal += t.total;
      textsSum += t.texts;
    }
    const double engineMean = engineTotal / kRepeats;
    baselineSum += baseline;
    engineSum += engineMean;
    baselineBest = std::min(baselineBest, baseline);
    engineBest = std::min(engineBest, engineMean);
    ++iterations;
    state.SetIterationTime(engineMean);
  }
  // Both must show the same digits, or the comparison means nothing.
  if (ConcentrationTexts(engine) != ConcentrationTexts(literal) ||
      OctaneTexts(engine, Data().library.GroupNames()) != OctaneTexts(literal, Data().library.GroupNames()) ||
      engineMessages.m_text != literalMessages.m_text)
    state.SkipWithError("engine and baseline differ");
  // Other work on a shared machine only ever adds time: the best iteration of each is the
  // steadier comparison; the means are reported beside it.
  state.counters["baseline_ms"] = baselineBest * 1e3;
  state.counters["engine_ms"] = engineBest * 1e3;
  state.counters["ratio"] = baselineBest / engineBest;
  state.counters["ratio_of_means"] = baselineSum / engineSum;
  state.counters["texts_share"] = textsSum / (engineSum * kRepeats);
  state.counters["summaries"] = static_cast<double>(engine.m_summaries.size());
}
BENCHMARK(BM_FullRecalculation)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Indices 300, 302, … 1298; the records at whole hundreds are the n-paraffins C3 … C12. A peak
// elutes at index / 100 minutes.
struct IndexedDataSet : DataSet {
  IndexedDataSet() {
    std::mt19937 random(95);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    analyses.clear();
    for (int i = 0; i < kComponents; ++i) {
      Component& c = library.m_components[static_cast<size_t>(i)];
      c.index = 300.0 + 2.0 * i;
      if (i % 50 == 0) {
        c.group = 1;
        c.groupName = library.m_groupNames[1];
        c.carbonNumber = 3 + i / 50;
      } else if (c.group == 1) {
        c.group = 2;
        c.groupName = library.m_groupNames[2];
      }
    }
    std::vector<int> others;
    for (int i = 0; i < kComponents; ++i)
      if (library.m_components[static_cast<size_t>(i)].group != 1) others.push_back(i);
    for (int a = 0; a < kAnalyses; ++a) {
      Analysis analysis;
      analysis.number = a + 1;
      analysis.sample = u"АИ-95";
      // 400 of the 500 components: the 10 markers and 390 of the others.
      std::shuffle(others.begin(), others.end(), random);
      std::vector<bool> present(kComponents, false);
      for (int k = 0; k < kPeaks - 10; ++k) present[static_cast<size_t>(others[static_cast<size_t>(k)])] = true;
      int nonMarker = 0;
      for (int i = 0; i < kComponents; ++i) {
        const Component& c = library.m_components[static_cast<size_t>(i)];
        const bool marker = c.group == 1;
        if (!marker && !present[static_cast<size_t>(i)]) continue;
        Peak peak;
        peak.time = c.index / 100.0 + 0.002 * (unit(random) - 0.5);
        peak.area = 100.0 + 10000.0 * unit(random);
        if (marker || ++nonMarker % 10 != 0) peak.name = c.name;
        analysis.peaks.push_back(std::move(peak));
      }
      analyses.push_back(std::move(analysis));
    }
  }
};

// CPU time of this thread: on a machine shared by many, the time the thread was not running
// would otherwise weigh more than the difference measured.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

const IndexedDataSet& IndexedData() {
  static IndexedDataSet data;
  return data;
}

void BM_IdentificationByIndex(benchmark::State& state) {
  const IndexedDataSet& d = IndexedData();
  CalcResults names, index;
  GroupComposition namesGroups, indexGroups;
  MessageLists namesMessages, indexMessages;
  const IdentificationOptions byIndex{IdentificationMode::NamesThenIndex};
  auto byName = [](CalcResults& r, const AnalysisList& a, const CComponentLibrary& l, MessageLists& m) {
    r.Recalculate(a, l, m);
  };
  auto withIndex = [&byIndex](CalcResults& r, const AnalysisList& a, const CComponentLibrary& l, MessageLists& m) {
    r.Recalculate(a, l, m, byIndex);
  };
  constexpr int kRepeats = 20;
  double namesSum = 0.0, indexSum = 0.0, namesBest = 1e300, indexBest = 1e300;
  for (auto _ : state) {
    double indexTotal = 0.0;
    for (int i = 0; i < kRepeats; ++i) {
      double start = ThreadSeconds();
      FullRecalculationOf(d, byName, names, namesGroups, namesMessages);
      const double n = ThreadSeconds() - start;
      start = ThreadSeconds();
      FullRecalculationOf(d, withIndex, index, indexGroups, indexMessages);
      const double x = ThreadSeconds() - start;
      namesSum += n;
      indexSum += x;
      indexTotal += x;
      namesBest = std::min(namesBest, n);
      indexBest = std::min(indexBest, x);
    }
    state.SetIterationTime(indexTotal / kRepeats);
  }
  // The index must have found what the names left out, or the comparison means nothing.
  int byIndexCount = 0, peaks = 0;
  for (const AnalysisResult& r : index.m_analyses)
    for (const PeakResult& p : r.peaks) {
      byIndexCount += p.identifiedBy == IdentifiedBy::Index;
      ++peaks;
    }
  // The heaviest records elute after the last marker: the only warnings are those the report
  // carries about the markers' reach.
  if (peaks != kAnalyses * kPeaks || byIndexCount != kAnalyses * 39 ||
      indexMessages.m_warnings.size() != indexMessages.m_reported.size())
    state.SkipWithError("the data set is not what the benchmark describes");
  state.counters["names_ms"] = namesBest * 1e3;
  state.counters["index_ms"] = indexBest * 1e3;
  state.counters["ratio"] = indexBest / namesBest;
  state.counters["ratio_of_means"] = indexSum / namesSum;
  state.counters["by_index"] = byIndexCount;
}
BENCHMARK(BM_IdentificationByIndex)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

struct DenseRuns {
  CComponentLibrary base;
  std::vector<DenseGasoline> runs;
  std::vector<AnalysisList> unnamed, named;

  DenseRuns() {
    base.LoadBase(ZELVAT_SOURCE_DIR "/bases/GASOLINE-GOST.csv");
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      runs.push_back(MakeDenseGasoline(base, DenseColumn{}, seed));
      const DenseGasoline& g = runs.back();
      AnalysisList list;
      list.push_back(g.analysis);
      unnamed.push_back(list);
      for (std::size_t i = 0; i < list[0].peaks.size(); ++i)
        if (g.truth[i]) list[0].peaks[i].name = g.truth[i]->name;
      named.push_back(std::move(list));
    }
  }
};

void BM_DenseGasoline(benchmark::State& state) {
  static const DenseRuns d;
  CalcResults results;
  MessageLists messages;
  double namesSum = 0.0, indexSum = 0.0, namesBest = 1e300, indexBest = 1e300;
  double rightMass = 100.0, worstGroup = 0.0;
  int references = 1 << 30;
  constexpr int kRepeats = 20;
  for (auto _ : state) {
    double indexTotal = 0.0;
    for (int i = 0; i < kRepeats; ++i) {
      double names = 0.0, index = 0.0;
      for (std::size_t r = 0; r < d.runs.size(); ++r) {
        double start = ThreadSeconds();
        messages.Clear();
        results.Recalculate(d.named[r], d.base, messages);
        names += ThreadSeconds() - start;
        start = ThreadSeconds();
        messages.Clear();
        results.Recalculate(d.unnamed[r], d.base, messages,
                            {IdentificationMode::NamesThenIndex, kDefaultIndexWindow, &d.runs[r].markers});
        index += ThreadSeconds() - start;
        const DenseScore score = ScoreDenseGasoline(d.runs[r], results);
        rightMass = std::min(rightMass, score.rightMass);
        worstGroup = std::max(worstGroup, score.worstGroupError);
        int used = 0;
        for (const PeakResult& p : results.m_analyses[0].peaks) used += p.reference;
        references = std::min(references, used);
      }
      namesSum += names;
      indexSum += index;
      indexTotal += index;
      namesBest = std::min(namesBest, names);
      indexBest = std::min(indexBest, index);
    }
    state.SetIterationTime(indexTotal / kRepeats);
  }
  state.counters["names_ms"] = namesBest * 1e3;
  state.counters["index_ms"] = indexBest * 1e3;
  state.counters["ratio"] = indexBest / namesBest;
  state.counters["ratio_of_means"] = indexSum / namesSum;
  state.counters["right_mass"] = rightMass;
  state.counters["worst_group"] = worstGroup;
  state.counters["references"] = references;
}
BENCHMARK(BM_DenseGasoline)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
