// Identification by retention index: the scale of the markers, the assignment rules on a small
// library, and synthetic analyses of the shipped bases whose truth is known (peaks placed at the
// base's indices): without names they must give the figures of the same peaks named correctly.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>

#include "CalcFixtures.h"
#include "LiteralRecalculate.h"
#include "calc/GroupComposition.h"
#include "calc/IndexCorrectionFit.h"
#include "calc/IndexIdentifier.h"
#include "calc/MarkerSeries.h"
#include "calc/RetentionIndexScale.h"
#include "platform/Format.h"
#include "platform/Text.h"

using namespace calctest;

namespace {

const std::string kSource = ZELVAT_SOURCE_DIR;

// ---------------------------------------------------------------------------------------------
// The scale.

TEST(RetentionIndexScale, InterpolatesAndReachesOneCarbonNumberBeyond) {
  // Given out of order, with a repeated marker whose first time counts.
  const RetentionIndexScale scale({{7, 9.0}, {5, 5.0}, {6, 6.0}, {5, 99.0}});
  ASSERT_TRUE(scale.Usable());
  ASSERT_EQ(scale.Markers().size(), 3u);
  EXPECT_EQ(scale.Markers()[0].time, 5.0);
  struct Case {
    double time;
    std::optional<double> index;
  };
  const Case cases[] = {
      {5.0, 500.0}, {5.5, 550.0}, {6.0, 600.0}, {7.5, 650.0}, {9.0, 700.0},  // markers and between
      {4.5, 450.0}, {4.0, 400.0}, {3.99, std::nullopt},                        // below: from C5 and C6
      {10.5, 750.0}, {12.0, 800.0}, {12.01, std::nullopt},                     // above: from C6 and C7
      {NAN, std::nullopt}, {INFINITY, std::nullopt}, {-1e308, std::nullopt},
  };
  std::vector<double> times;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const std::optional<double> index = scale.IndexAt(c.time);
    ASSERT_EQ(index.has_value(), c.index.has_value());
    if (index) EXPECT_NEAR(*index, *c.index, 1e-9);
    times.push_back(c.time);
  }
  // A run's times at once give each the very digits IndexAt gives it, in order or not.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> time(3.5, 12.5);
  for (int i = 0; i < 200; ++i) times.push_back(i % 3 ? time(random) : 3.5 + 0.045 * i);
  std::size_t calls = 0;
  scale.IndexesAt(times.data(), times.size(), [&](std::size_t i, double index) {
    ASSERT_EQ(i, calls++);
    const std::optional<double> one = scale.IndexAt(times[i]);
    if (one) EXPECT_EQ(index, *one) << times[i];
    else EXPECT_TRUE(std::isnan(index)) << times[i];
  });
  EXPECT_EQ(calls, times.size());
}

TEST(RetentionIndexScale, UnusableWithoutTwoMarkersInElutionOrder) {
  const std::vector<std::vector<MarkerTime>> unusable = {
      {},
      {{5, 5.0}},
      {{5, 5.0}, {5, 6.0}},           // one carbon number twice is one marker
      {{5, 6.0}, {6, 5.0}},           // the heavier paraffin elutes first: a misnamed peak
      {{5, 5.0}, {6, 5.0}},           // at one time
      {{5, 5.0}, {6, 6.0}, {7, 5.5}},
      {{5, 5.0}, {6, NAN}},
  };
  for (const auto& markers : unusable) {
    const RetentionIndexScale scale(markers);
    EXPECT_FALSE(scale.Usable());
    EXPECT_FALSE(scale.IndexAt(5.5));
  }
}

// ---------------------------------------------------------------------------------------------
// The correction of a column.

// A hump of two units between two n-paraffins, as a column of another film gives it.
double Hump(double index) { return -2.0 * std::sin(std::numbers::pi * (index - 600.0) / 100.0); }

TEST(IndexCorrectionFit, FollowsABendAndLeavesAWrongReferenceAside) {
  std::vector<IndexCorrectionFit::Point> named, more;
  for (double x = 600.0; x <= 700.0; x += 2.5) named.push_back({x, Hump(x)});
  more.push_back({651.0, Hump(651.0) + 3.0});  // matched to a record three units off
  IndexCorrectionFit fit;
  fit.Share(named);
  IndexCorrection curve;
  fit.Fit(more, curve);
  ASSERT_FALSE(curve.Empty());
  for (double x = 600.0; x <= 700.0; x += 5.0) EXPECT_NEAR(curve.At(x), Hump(x), 0.1) << x;
  // Constant beyond the references.
  EXPECT_EQ(curve.At(500.0), curve.At(600.0));
  EXPECT_EQ(curve.At(900.0), curve.At(700.0));
  EXPECT_NEAR(curve.Least(), -2.0, 0.1);
  EXPECT_NEAR(curve.Greatest(), 0.0, 0.1);

  // Too few references, or one that is no number: no correction.
  const std::vector<IndexCorrectionFit::Point> few = {{600, 1}, {610, 1}, {620, 1}, {630, 1}};
  fit.Share(few);
  fit.Fit({}, curve);
  EXPECT_TRUE(curve.Empty());
  EXPECT_EQ(curve.At(610.0), 0.0);
  fit.Fit({{640.0, NAN}}, curve);
  EXPECT_TRUE(curve.Empty());
  fit.Fit({{640.0, 1.0}}, curve);
  ASSERT_FALSE(curve.Empty());
  EXPECT_NEAR(curve.At(615.0), 1.0, 1e-6);
  // References out of order are taken in order.
  fit.Share({{630, 1}, {600, 1}, {620, 1}, {610, 1}, {640, 1}});
  fit.Fit({}, curve);
  EXPECT_NEAR(curve.At(625.0), 1.0, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// The rules, on a library of markers C5, C6, C7 and a few records. With the markers at 5, 6 and
// 7 minutes a peak's index is 100 × its time.

struct TimedPeak {
  std::u16string name;
  double time;
  double area = 100.0;
};

Analysis MakeAnalysis(int number, const std::vector<TimedPeak>& peaks) {
  Analysis a;
  a.id = static_cast<std::uint32_t>(1000 + number);
  a.number = number;
  a.sample = u"Проба";
  for (const TimedPeak& t : peaks) {
    Peak p;
    p.name = t.name;
    p.time = t.time;
    p.area = t.area;
    a.peaks.push_back(p);
  }
  return a;
}

CComponentLibrary SmallLibrary() {
  CComponentLibrary lib = Library({{.name = u"C5", .group = 1, .carbon = 5},
                                   {.name = u"C6", .group = 1, .carbon = 6},
                                   {.name = u"C7", .group = 1, .carbon = 7},
                                   {.name = u"B", .group = 2, .carbon = 6},
                                   {.name = u"A", .group = 2, .carbon = 6},
                                   {.name = u"C", .group = 3, .carbon = 6},
                                   {.name = u"D", .group = 3, .carbon = 6},
                                   {.name = u"Low", .group = 2, .carbon = 4},
                                   {.name = u"High", .group = 2, .carbon = 8}});
  // Chosen so that the ties below are exact in binary arithmetic.
  const double indices[] = {500, 600, 700, 562.5, 550, 650, 650, 420, 790};
  for (size_t i = 0; i < lib.m_components.size(); ++i) lib.m_components[i].index = indices[i];
  return lib;
}

const std::vector<TimedPeak> kMarkers = {{u"C5", 5.0}, {u"C6", 6.0}, {u"C7", 7.0}};

std::vector<TimedPeak> WithMarkers(std::vector<TimedPeak> peaks) {
  peaks.insert(peaks.begin(), kMarkers.begin(), kMarkers.end());
  return peaks;
}

IdentificationOptions ByIndex(double window = kDefaultIndexWindow, const Analysis* markers = nullptr) {
  return {IdentificationMode::NamesThenIndex, window, markers};
}

// The name of each peak's component ("-" for none) and how it was found ('n', 'i' or '-').
std::vector<std::pair<std::u16string, char>> Identified(const AnalysisResult& result) {
  std::vector<std::pair<std::u16string, char>> out;
  for (const PeakResult& p : result.peaks) {
    const char how = p.identifiedBy == IdentifiedBy::Name ? 'n' : p.identifiedBy == IdentifiedBy::Index ? 'i' : '-';
    out.emplace_back(p.component ? p.component->name : u"-", how);
  }
  return out;
}

struct RuleCase {
  const char* what;
  std::vector<TimedPeak> peaks;  // after the three markers
  double window;
  std::vector<std::pair<std::u16string, char>> expected;  // of those peaks
};

TEST(IndexIdentification, AssignmentRules) {
  const CComponentLibrary lib = SmallLibrary();
  const RuleCase cases[] = {
      {"exact index", {{u"", 5.5}}, 1.5, {{u"A", 'i'}}},
      {"a name not in the base", {{u"Нечто", 5.625}}, 1.5, {{u"B", 'i'}}},
      {"tie of records: the earlier in library order, not the lower index", {{u"", 5.5625}}, 10.0, {{u"B", 'i'}}},
      {"two records at one index: the earlier", {{u"", 6.5}}, 1.5, {{u"C", 'i'}}},
      {"record claimed twice: the closer peak wins", {{u"", 5.496}, {u"", 5.502}}, 1.5, {{u"-", '-'}, {u"A", 'i'}}},
      {"a tie of peaks: the earlier", {{u"", 7.85}, {u"", 7.95}}, 10.0, {{u"High", 'i'}, {u"-", '-'}}},
      {"two peaks, two records at one index: one each, in library order", {{u"", 6.375}, {u"", 6.625}}, 20.0,
       {{u"C", 'i'}, {u"D", 'i'}}},
      {"found by name, not taken again by index", {{u"", 5.5}, {u"a", 5.6}}, 1.5, {{u"-", '-'}, {u"A", 'n'}}},
      {"the nearest record taken by name: the next one within the window", {{u"A", 5.5}, {u"", 5.508}}, 20.0,
       {{u"A", 'n'}, {u"B", 'i'}}},
      {"the nearest record taken by name, the next one outside the window", {{u"A", 5.5}, {u"", 5.508}}, 1.5,
       {{u"A", 'n'}, {u"-", '-'}}},
      {"one matching over the run: the earlier peak takes the earlier record, not nothing", {{u"", 5.57}, {u"", 5.61}},
       10.0, {{u"A", 'i'}, {u"B", 'i'}}},
      {"a marker found by name is not taken again", {{u"", 6.0}}, 1.5, {{u"-", '-'}}},
      {"outside the window", {{u"", 6.3}, {u"", 6.483}, {u"", 6.514}}, 1.5, {{u"-", '-'}, {u"-", '-'}, {u"C", 'i'}}},
      {"window zero: only the exact index", {{u"", 6.5}, {u"", 5.5000001}}, 0.0, {{u"C", 'i'}, {u"-", '-'}}},
      {"below the markers, within one carbon number", {{u"", 4.2}}, 1.5, {{u"Low", 'i'}}},
      {"above the markers, within one carbon number", {{u"", 7.9}}, 1.5, {{u"High", 'i'}}},
      {"beyond one carbon number: no index at all", {{u"", 3.9}, {u"", 8.01}}, 200.0, {{u"-", '-'}, {u"-", '-'}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    AnalysisList list;
    list.push_back(MakeAnalysis(1, WithMarkers(c.peaks)));
    Engine engine;
    engine.messages.Clear();
    engine.results.Recalculate(list, lib, engine.messages, ByIndex(c.window));
    auto got = Identified(engine.results.m_analyses[0]);
    ASSERT_EQ(got.size(), 3 + c.expected.size());
    EXPECT_EQ(std::vector(got.begin() + 3, got.end()), c.expected);
  }
}

TEST(IndexIdentification, IndicesAndCounts) {
  const CComponentLibrary lib = SmallLibrary();
  AnalysisList list;
  list.push_back(MakeAnalysis(2, WithMarkers({{u"", 5.5}, {u"", 6.3}, {u"Нечто", 6.31}, {u"", 3.0}, {u"", 6.5}})));
  Engine engine;
  engine.messages.Clear();
  engine.results.Recalculate(list, lib, engine.messages, ByIndex());
  const AnalysisResult& r = engine.results.m_analyses[0];
  // The scale gives every peak its index; the peaks no name identified carry theirs. Too few
  // references for a retune: no correction, no reference.
  ASSERT_TRUE(r.indexScale.Usable());
  EXPECT_TRUE(r.ownMarkers);
  EXPECT_TRUE(r.indexCorrection.Empty());
  std::size_t segment = 0;
  EXPECT_EQ(r.RetentionIndexOf(r.peaks[0], segment), 500.0);
  EXPECT_FALSE(r.peaks[0].retentionIndex);
  for (const PeakResult& p : r.peaks) {
    EXPECT_EQ(p.indexCorrection, 0.0);
    EXPECT_FALSE(p.reference);
  }
  EXPECT_EQ(r.peaks[3].indexDeviation, 0.0);
  ASSERT_TRUE(r.peaks[4].retentionIndex);
  EXPECT_NEAR(*r.peaks[4].retentionIndex, 630.0, 1e-9);
  EXPECT_EQ(r.peaks[4].retentionIndex, r.indexScale.IndexAt(r.peaks[4].retentionTime));
  EXPECT_FALSE(r.peaks[6].retentionIndex);  // 3 minutes: 300, beyond reach
  // A and C by index; of the three left, two nameless, renumbered 1 and 2.
  EXPECT_EQ(r.peaks[3].name, u"A");
  EXPECT_EQ(r.peaks[3].namelessNo, -1);
  EXPECT_EQ(r.peaks[4].name, u"----- Не определен 1 -----");
  EXPECT_EQ(r.peaks[4].namelessNo, 1);
  EXPECT_EQ(r.peaks[5].name, u"Нечто");
  EXPECT_EQ(r.peaks[6].name, u"----- Не определен 2 -----");
  EXPECT_EQ(r.unidentifiedCount, 3);
  EXPECT_EQ(r.namelessCount, 2);
  EXPECT_EQ(engine.messages.m_infos,
            (std::vector<std::u16string>{
                u"Анализ 2: по индексу удерживания определено пиков: 2. Маркеры этого анализа: C5, C6, C7.",
                u"Анализ 2 содержит 3 неопределенных компонентов. Из них 2 безымянных компонентов."}));
  // The peak at 3 minutes lies before the markers: said, as the report says it.
  const std::vector<std::u16string> beyond{
      u"Анализ 2: маркеры C5–C7 охватывают 5.00–7.00 мин, а пики без имени лежат от 3.00 до 6.50 мин; 1 из них "
      u"вне маркеров, их индексы вычислены с продолжением шкалы или не вычислены."};
  EXPECT_EQ(engine.messages.m_warnings, beyond);
  EXPECT_EQ(engine.messages.m_reported, beyond);

  // The same store recalculated by name keeps nothing of it.
  engine.Recalculate(list, lib);
  EXPECT_FALSE(engine.results.m_analyses[0].indexScale.Usable());
  EXPECT_FALSE(engine.results.m_analyses[0].peaks[4].retentionIndex);
  EXPECT_EQ(engine.results.m_analyses[0].peaks[3].name, u"----- Не определен 1 -----");
}

TEST(IndexIdentification, MarkerSources) {
  const CComponentLibrary lib = SmallLibrary();
  const Analysis markerAnalysis = MakeAnalysis(9, {{u"Шум", 1.0}, {u"c5", 5.0}, {u"C6", 6.0}, {u"C7", 7.0}});
  const Analysis oneMarker = MakeAnalysis(9, {{u"C5", 5.0}});
  // The marker analysis's scale puts 5.5 minutes at 550 (A); an analysis's own markers at
  // 5.0 and 5.1 minutes put it at 1000, out of reach.
  struct Case {
    const char* what;
    std::vector<TimedPeak> peaks;
    const Analysis* markers;
    std::u16string expected;  // the component of the peak at 5.5 minutes
    std::vector<std::u16string> infos;
    std::vector<std::u16string> warnings;
  };
  const std::u16string fromMarkerAnalysis =
      u"Анализ 1: по индексу удерживания определено пиков: 1. Маркеры из анализа маркеров (id 1009): C5, C6, C7.";
  const std::u16string none =
      u"Анализ 1: нет времен удерживания маркеров (хотя бы двух н-парафинов в порядке выхода), пики определены только по "
      u"именам. Назовите н-парафины этого анализа как в базе или выберите анализ маркеров в «Настройки анализа» "
      u"(zelvat-report --markers).";
  // An analysis's own n-paraffins off the marker analysis's scale: the column or programme differ.
  auto disagree = [](const char16_t* units) {
    return u"Анализ 1: его н-парафины расходятся со шкалой анализа маркеров (id 1009) до " + std::u16string(units) +
           u" ед. индекса (C6): проверьте, что анализ маркеров снят на той же колонке с той же программой.";
  };
  const std::u16string unidentified = u"Анализ 1 содержит 1 неопределенных компонентов.";
  const Case cases[] = {
      {"own markers win", {{u"C5", 5.0}, {u"C6", 5.1}, {u"", 5.5}}, &markerAnalysis, u"-",
       {u"Анализ 1: по индексу удерживания определено пиков: 0. Маркеры этого анализа: C5, C6.", unidentified},
       {u"Анализ 1: маркеры C5–C6 охватывают 5.00–5.10 мин, а пики без имени лежат от 5.50 до 5.50 мин; 1 из них вне "
        u"маркеров, их индексы вычислены с продолжением шкалы или не вычислены.",
        disagree(u"90.0")}},
      {"a single own marker: the marker analysis", {{u"C5", 5.0}, {u"", 5.5}}, &markerAnalysis, u"A",
       {fromMarkerAnalysis}, {}},
      {"own markers out of order: the marker analysis", {{u"C6", 5.0}, {u"C5", 5.2}, {u"", 5.5}}, &markerAnalysis,
       u"A", {fromMarkerAnalysis}, {disagree(u"100.0")}},
      {"no marker analysis: names only", {{u"C5", 5.0}, {u"", 5.5}}, nullptr, u"-", {unidentified}, {none}},
      {"a marker analysis with one marker: names only", {{u"", 5.5}}, &oneMarker, u"-",
       {unidentified}, {none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnalysisList list;
    list.push_back(MakeAnalysis(1, c.peaks));
    Engine engine;
    engine.messages.Clear();
    engine.results.Recalculate(list, lib, engine.messages, ByIndex(kDefaultIndexWindow, c.markers));
    const PeakResult& peak = engine.results.m_analyses[0].peaks.back();
    EXPECT_EQ(peak.component ? peak.component->name : u"-", c.expected);
    EXPECT_EQ(engine.messages.m_infos, c.infos);
    EXPECT_EQ(engine.messages.m_warnings, c.warnings);
  }
}

TEST(IndexIdentification, MarkerTimesOfAnAnalysisFollowItsNames) {
  const CComponentLibrary lib = SmallLibrary();
  const Analysis a = MakeAnalysis(1, {{u"", 4.0}, {u"c7", 7.0}, {u"A", 5.5}, {u"C5", 5.0}});
  const std::vector<MarkerTime> markers = MarkerTimes(a, lib);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].carbonNumber, 7);
  EXPECT_EQ(markers[1].time, 5.0);
}

// The n-paraffin series of a marker analysis: by its names, or by the shape of a run without
// names, numbered from the first carbon number given.
TEST(MarkerSeries, FoundByNamesOrByShapeAndRefusedWithTheReason) {
  const CComponentLibrary lib = SmallLibrary();
  struct Case {
    const char* what;
    std::vector<TimedPeak> peaks;
    std::int32_t firstCarbon;
    MarkerSeriesProblem problem;
    std::vector<std::pair<std::int32_t, double>> markers;  // carbon number, minutes
  };
  const Case cases[] = {
      {"named", {{u"Шум", 1.0, 900.0}, {u"c5", 5.0}, {u"C6", 6.0}, {u"C7", 7.0}}, 0, MarkerSeriesProblem::kNone,
       {{5, 5.0}, {6, 6.0}, {7, 7.0}}},
      {"no names, impurities between, the spacing growing smoothly",
       {{u"", 5.0}, {u"", 5.4, 3.0}, {u"", 6.0}, {u"", 7.2, 90.0}, {u"", 7.9, 2.0}, {u"", 8.5, 110.0}}, 7,
       MarkerSeriesProblem::kNone, {{7, 5.0}, {8, 6.0}, {9, 7.2}, {10, 8.5}}},
      {"a solvent before the series",
       {{u"", 1.0, 5000.0}, {u"", 5.0}, {u"", 6.0}, {u"", 7.0}, {u"", 8.0}}, 5, MarkerSeriesProblem::kNone,
       {{5, 5.0}, {6, 6.0}, {7, 7.0}, {8, 8.0}}},
      {"names, yet numbered by the carbon number given", {{u"C6", 5.0}, {u"C7", 6.0}, {u"x", 7.0}}, 5,
       MarkerSeriesProblem::kNone, {{5, 5.0}, {6, 6.0}, {7, 7.0}}},
      {"no names, no first carbon number", {{u"", 5.0}, {u"", 6.0}, {u"", 7.0}}, 0, MarkerSeriesProblem::kNoNames, {}},
      {"names, but no n-paraffin of the base", {{u"A", 5.0}, {u"x", 6.0}}, 0, MarkerSeriesProblem::kNoParaffinNames, {}},
      {"two tall peaks", {{u"", 5.0}, {u"", 5.5, 1.0}, {u"", 6.0}}, 5, MarkerSeriesProblem::kTooFewPeaks, {}},
      {"a paraffin missing", {{u"", 5.0}, {u"", 6.0}, {u"", 7.0}, {u"", 9.0}, {u"", 10.0}}, 5,
       MarkerSeriesProblem::kSpacingJumps, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MarkerSeries series = FindMarkerSeries(MakeAnalysis(1, c.peaks), lib, c.firstCarbon);
    EXPECT_EQ(series.problem, c.problem);
    std::vector<std::pair<std::int32_t, double>> got;
    for (const MarkerTime& m : series.markers) got.emplace_back(m.carbonNumber, m.time);
    EXPECT_EQ(got, c.markers);
    EXPECT_EQ(MarkerSeriesProblemText(series, 7).empty(), series.Usable());
  }
  // The reason, in one sentence.
  const MarkerSeries missing =
      FindMarkerSeries(MakeAnalysis(1, {{u"", 5.0}, {u"", 6.0}, {u"", 7.0}, {u"", 9.0}, {u"", 10.0}}), lib, 5);
  EXPECT_EQ(MarkerSeriesProblemText(missing, 7),
            u"Крупные пики анализа маркеров (id 7) не образуют ряда н-парафинов: после 3-го пика расстояние между "
            u"пиками меняется скачком (1.00 мин, затем 2.00 мин).");
  // Unnamed markers serve identification as named ones do.
  const Analysis unnamed = MakeAnalysis(9, {{u"", 5.0}, {u"", 6.0}, {u"", 7.0}});
  AnalysisList list;
  list.push_back(MakeAnalysis(1, {{u"", 5.5}, {u"", 6.5}}));
  Engine engine;
  engine.messages.Clear();
  IdentificationOptions options = ByIndex(kDefaultIndexWindow, &unnamed);
  options.markerFirstCarbon = 5;
  engine.results.Recalculate(list, lib, engine.messages, options);
  EXPECT_EQ(Identified(engine.results.m_analyses[0]),
            (std::vector<std::pair<std::u16string, char>>{{u"A", 'i'}, {u"C", 'i'}}));
}

// With identification by name every figure equals the plain loops', whatever marker analysis
// is given; the new fields say "by name" and carry no index.
TEST(IndexIdentification, ByNameIsTheLiteralCalculation) {
  const CComponentLibrary lib = SmallLibrary();
  const Analysis markers = MakeAnalysis(9, kMarkers);
  AnalysisList list;
  list.push_back(MakeAnalysis(1, WithMarkers({{u"", 5.5}, {u"a", 5.6, 300.0}, {u"Нечто", 6.5}})));
  list.push_back(MakeAnalysis(2, WithMarkers({{u"B", 5.52, 50.0}, {u"", 6.5}})));
  Engine engine, literal;
  engine.messages.Clear();
  engine.results.Recalculate(list, lib, engine.messages, {IdentificationMode::Names, 3.0, &markers});
  literal.messages.Clear();
  LiteralRecalculate(literal.results, list, lib, literal.messages);
  EXPECT_EQ(ConcentrationTexts(engine.results), ConcentrationTexts(literal.results));
  EXPECT_EQ(engine.messages.m_infos, literal.messages.m_infos);
  EXPECT_TRUE(engine.messages.m_warnings.empty());
  for (const AnalysisResult& r : engine.results.m_analyses) {
    EXPECT_FALSE(r.indexScale.Usable());
    for (const PeakResult& p : r.peaks) {
      EXPECT_EQ(p.identifiedBy, p.component ? IdentifiedBy::Name : IdentifiedBy::None);
      EXPECT_FALSE(p.retentionIndex);
    }
  }
  for (const ComponentSummary& s : engine.results.m_summaries) EXPECT_EQ(s.identifiedBy, IdentifiedBy::Name);
}

// ---------------------------------------------------------------------------------------------
// The shipped bases.

CComponentLibrary Base(const char* file) {
  CComponentLibrary lib;
  EXPECT_TRUE(lib.LoadBase(kSource + "/bases/" + file));
  return lib;
}

// Marker times of a temperature-programmed run: the spacing of the n-paraffins grows with
// carbon number (n-propane at 3.1 minutes … n-dodecane near 70).
double ParaffinTime(int carbon) { return 3.1 + 0.9 * std::pow(carbon - 3, 1.7); }

// The time at which a compound of `index` elutes on that run: linear between the markers of
// carbon numbers 3 to 12, linear beyond them along the nearest two.
double TimeOf(double index) {
  int n = static_cast<int>(std::floor(index / 100.0));
  n = std::max(3, std::min(11, n));
  const double t0 = ParaffinTime(n), t1 = ParaffinTime(n + 1);
  return t0 + (index - 100.0 * n) / 100.0 * (t1 - t0);
}

Analysis MarkerAnalysis(const CComponentLibrary& lib) {
  Analysis a;
  a.id = 77;
  for (const Component& c : lib.m_components)
    if (c.group == 1 && c.carbonNumber <= 12) a.peaks.push_back(Peak{.name = c.name, .time = ParaffinTime(c.carbonNumber)});
  return a;
}

// Two runs of a gasoline of every base compound within the markers' reach, named as the base
// names them, with random areas; each compound but the n-paraffins missing from a run now and
// then.
AnalysisList NamedRuns(const CComponentLibrary& lib, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  AnalysisList list;
  for (int n = 1; n <= 2; ++n) {
    Analysis a;
    a.number = n;
    a.sample = u"АИ-95";
    for (const Component& c : lib.m_components) {
      if (c.index > 1300.0 || (unit(random) < 0.1 && !IsMarker(c))) continue;
      a.peaks.push_back(Peak{.name = c.name, .area = 10.0 + 5000.0 * unit(random), .time = TimeOf(c.index)});
    }
    list.push_back(std::move(a));
  }
  return list;
}

struct Figures {
  TextTable conc, octane, more;
  std::vector<GroupTableTexts> groups;
};

Figures FiguresOf(const CalcResults& results, const CComponentLibrary& lib) {
  GroupComposition groups;
  groups.ComputeGroups(results);
  Figures f{ConcentrationTexts(results), OctaneTexts(results, lib.GroupNames()), MoreCalcsTexts(results), {}};
  for (int basis = 0; basis < 3; ++basis) f.groups.push_back(GroupTableFor(groups, lib.GroupNames(), basis));
  return f;
}

// The concentration page but for the mark of components found by index.
TextTable Unmarked(TextTable conc) {
  const std::u16string mark = u" (по индексу)";
  for (TextRow& row : conc)
    if (row.size() > 1 && row[1].size() > mark.size() && row[1].ends_with(mark)) row[1].resize(row[1].size() - mark.size());
  return conc;
}

void ExpectSameFigures(const Figures& a, const Figures& b) {
  EXPECT_EQ(Unmarked(a.conc), b.conc);
  EXPECT_EQ(a.octane, b.octane);
  EXPECT_EQ(a.more, b.more);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(a.groups[i].header, b.groups[i].header);
    EXPECT_EQ(a.groups[i].rows, b.groups[i].rows);
  }
}

// Which peaks lose their names: markers never (`keepMarkers`), of the rest every other one.
AnalysisList WithoutNames(AnalysisList list, const CComponentLibrary& lib, bool keepMarkers) {
  for (Analysis& a : list) {
    int k = 0;
    for (Peak& p : a.peaks) {
      const Component* c = lib.FindByName(p.name);
      if (keepMarkers && c && IsMarker(*c)) continue;
      if (!keepMarkers || ++k % 2 == 0) p.name.clear();
    }
  }
  return list;
}

TEST(IndexIdentification, UnnamedGostPeaksGiveTheFiguresOfNamedOnes) {
  const CComponentLibrary gost = Base("GASOLINE-GOST.csv");
  const Analysis markers = MarkerAnalysis(gost);
  ASSERT_EQ(markers.peaks.size(), 10u);
  const AnalysisList named = NamedRuns(gost, 52714);
  Engine truth;
  truth.Recalculate(named, gost);
  ASSERT_TRUE(truth.messages.m_infos.empty());
  const Figures expected = FiguresOf(truth.results, gost);

  struct Case {
    const char* what;
    bool keepMarkers;
    const Analysis* markerAnalysis;
    std::u16string source;
  };
  const Case cases[] = {
      {"markers in the analyses, half the other names gone", true, nullptr, u"Маркеры этого анализа: C"},
      {"no names at all, a marker analysis", false, &markers, u"Маркеры из анализа маркеров (id 77): C3, C4, C5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AnalysisList unnamed = WithoutNames(named, gost, c.keepMarkers);
    Engine engine;
    engine.messages.Clear();
    engine.results.Recalculate(unnamed, gost, engine.messages, ByIndex(kDefaultIndexWindow, c.markerAnalysis));
    ExpectSameFigures(FiguresOf(engine.results, gost), expected);
    for (size_t a = 0; a < named.size(); ++a)
      for (size_t p = 0; p < named[a].peaks.size(); ++p)
        ASSERT_EQ(engine.results.m_analyses[a].peaks[p].component, truth.results.m_analyses[a].peaks[p].component)
            << platform::ToUtf8(named[a].peaks[p].name) << " " << named[a].peaks[p].time << " "
            << engine.results.m_analyses[a].peaks[p].retentionIndex.value_or(-1);
    ASSERT_EQ(engine.messages.m_infos.size(), 2u);
    EXPECT_NE(engine.messages.m_infos[0].find(c.source), std::u16string::npos);
    bool someByIndex = false;
    for (const ComponentSummary& s : engine.results.m_summaries) someByIndex |= s.identifiedBy == IdentifiedBy::Index;
    EXPECT_TRUE(someByIndex);
  }
}

// The ASTM base names its records in English and gives the Russian name beside it: Russian
// peak names find the records whose additional name is spelt as the GOST base spells it, and the
// index finds the rest; the constants both bases share give the same figures.
TEST(IndexIdentification, RussianNamesUnderTheAstmBase) {
  const CComponentLibrary gost = Base("GASOLINE-GOST.csv");
  const CComponentLibrary astm = Base("GASOLINE-ASTM.csv");
  const Analysis markers = MarkerAnalysis(astm);
  const AnalysisList russian = NamedRuns(gost, 95);
  Engine byName, byIndex, astmByName;
  byName.Recalculate(russian, gost);
  byIndex.messages.Clear();
  byIndex.results.Recalculate(russian, astm, byIndex.messages, ByIndex(kDefaultIndexWindow, &markers));
  astmByName.Recalculate(russian, astm);
  // By name alone: exactly the records whose additional name is a GOST name of the run.
  std::set<std::u16string> additional;
  for (const Component& c : astm.m_components) additional.insert(platform::FoldCase(c.extraName));
  std::size_t spelledAlike = 0;
  for (const ComponentSummary& g : byName.results.m_summaries) spelledAlike += additional.count(platform::FoldCase(g.name));
  ASSERT_GT(spelledAlike, 10u);
  ASSERT_EQ(astmByName.results.m_summaries.size(), spelledAlike);
  for (const ComponentSummary& a : astmByName.results.m_summaries) {
    EXPECT_EQ(platform::FoldCase(a.component->extraName), platform::FoldCase(a.name));
    EXPECT_EQ(a.identifiedBy, IdentifiedBy::Name);
  }

  ASSERT_EQ(byIndex.results.m_summaries.size(), byName.results.m_summaries.size());
  for (size_t i = 0; i < byName.results.m_summaries.size(); ++i) {
    const ComponentSummary &g = byName.results.m_summaries[i], &a = byIndex.results.m_summaries[i];
    // The ASTM record's other name begins with the GOST name.
    EXPECT_EQ(platform::FoldCase(a.component->extraName.substr(0, g.component->name.size())),
              platform::FoldCase(g.component->name));
    EXPECT_EQ(a.identifiedBy,
              additional.count(platform::FoldCase(g.name)) ? IdentifiedBy::Name : IdentifiedBy::Index);
    EXPECT_EQ(a.massPercent, g.massPercent);
    EXPECT_EQ(a.volPercent, g.volPercent);
    EXPECT_EQ(a.molPercent, g.molPercent);
    EXPECT_EQ(a.conforms, g.conforms);
  }
  const Figures f = FiguresOf(byIndex.results, astm), e = FiguresOf(byName.results, gost);
  EXPECT_EQ(f.octane, e.octane);
  EXPECT_EQ(f.more, e.more);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(f.groups[i].rows, e.groups[i].rows);
}

}  // namespace
