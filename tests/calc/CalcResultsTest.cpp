// Tests of the recalculation: identification, shares, repeatability, octane and mixture figures.
#include <gtest/gtest.h>

#include <cmath>

#include "CalcFixtures.h"

using namespace calctest;

namespace {

// The expected tables are compared cell by cell, so these labels must equal the texts of
// ConcentrationTexts() to the letter, the closing colon included.
const std::u16string kKnown = u"Известные компоненты, сумма:";
const std::u16string kUnknown = u"Неизвестные компоненты, сумма:";
const std::u16string kAll = u"Все компоненты, сумма:";

// A total row has eight cells like a component's row, with volume in column 3 and mass in column
// 4. The mole cell, column 2, stays blank even when the known components have a mole total.
TextRow TotalRow(const std::u16string& label, const std::u16string& vol, const std::u16string& mass) {
  return {u"", label, u"", vol, mass, u"", u"", u""};
}

}  // namespace

// Each area is weighted by its response factor before the shares are taken. A gives 10 · 2 = 20;
// X, absent from the library, counts with factor 1 and gives 10; so A has 20 / 30 of the mass and
// X 10 / 30.
TEST(Recalculate, ResponseFactorSharesTwoThirdsAndOneThird) {
  const CComponentLibrary lib = Library({{.name = u"A", .rf = 2.0}});
  Engine run;
  run.Recalculate(Analyses({{{u"A", 10.0}, {u"X", 10.0}}}), lib);
  const AnalysisResult& a = run.results.m_analyses.at(0);
  EXPECT_NEAR(a.peaks[0].massPercent, 200.0 / 3, 1e-12);
  EXPECT_NEAR(a.peaks[1].massPercent, 100.0 / 3, 1e-12);
  EXPECT_EQ(a.peaks[0].component, &lib.m_components[0]);
  EXPECT_EQ(a.peaks[1].component, nullptr);
  EXPECT_NEAR(a.knownMass, 200.0 / 3, 1e-12);
  EXPECT_NEAR(a.unknownMass, 100.0 / 3, 1e-12);
  EXPECT_NEAR(a.totalMass, 100.0, 1e-12);
  // X has a name but no library record, so it is unidentified without being nameless. A peak with
  // an empty name adds to both counts.
  EXPECT_EQ(a.unidentifiedCount, 1);
  EXPECT_EQ(a.namelessCount, 0);
}

// Numbering restarts at 1 in each analysis, and a named peak neither takes a number nor advances
// it: the empty name after A becomes 2, not 3. A peak that came with a name has namelessNo -1.
TEST(Recalculate, NamelessPeaksAreNumberedPerAnalysis) {
  const CComponentLibrary lib = Library({{u"A"}});
  Engine run;
  run.Recalculate(Analyses({{{u"", 1}, {u"A", 1}, {u"", 1}}, {{u"", 1}}}), lib);
  const auto& first = run.results.m_analyses.at(0).peaks;
  EXPECT_EQ(first[0].name, u"----- Не определен 1 -----");
  EXPECT_EQ(first[0].namelessNo, 1);
  EXPECT_EQ(first[1].name, u"A");
  EXPECT_EQ(first[1].namelessNo, -1);
  EXPECT_EQ(first[2].name, u"----- Не определен 2 -----");
  EXPECT_EQ(first[2].namelessNo, 2);
  EXPECT_EQ(run.results.m_analyses[0].namelessCount, 2);
  EXPECT_EQ(run.results.m_analyses[0].unidentifiedCount, 2);
  EXPECT_EQ(run.results.m_analyses.at(1).peaks[0].name, u"----- Не определен 1 -----");
}

TEST(Recalculate, IdentificationIgnoresCaseTakesTheFirstRecordAndKeepsThePeakSpelling) {
  // Two records of one name: the earlier one wins. Cyrillic case differences still match;
  // a trailing blank does not.
  const CComponentLibrary lib = Library({{.name = u"Толуол", .group = 3}, {.name = u"ТОЛУОЛ", .group = 1},
                                         {.name = u"Benzene", .group = 3}});
  Engine run;
  run.Recalculate(Analyses({{{u"толуол", 1}, {u"BENZENE", 1}, {u"Benzene ", 1}}}), lib);
  const auto& peaks = run.results.m_analyses.at(0).peaks;
  EXPECT_EQ(peaks[0].component, &lib.m_components[0]);
  EXPECT_EQ(peaks[1].component, &lib.m_components[2]);
  EXPECT_EQ(peaks[2].component, nullptr);
  // Three peaks give two summaries, since the one with the trailing blank matched no record and
  // counts as unknown.
  ASSERT_EQ(run.results.m_summaries.size(), 2u);
  EXPECT_EQ(run.results.m_summaries[0].name, u"толуол");
  EXPECT_EQ(run.results.m_summaries[1].name, u"BENZENE");
}

TEST(Recalculate, ComponentOfOneAnalysisOfTwo) {
  // A: 10 % in run 1 only; B: 100 % in run 2. Densities 0.5 and 1, molar masses 50 and 100.
  // Means 5 and 50, unknown (90 + 0) / 2 = 45.
  // Volume: v = 10, 50, u = 45 / 0.8 = 56.25, V = 116.25 → 8.60215, 43.0108, 48.3871.
  // Mole: m = 0.1, 0.5, M = 0.6 → 16.6667, 83.3333.
  const CComponentLibrary lib = Library({{.name = u"A", .density = 0.5, .molar = 50},
                                         {.name = u"B", .density = 1.0, .molar = 100}});
  Engine run;
  run.Recalculate(Analyses({{{u"A", 10}, {u"X", 90}}, {{u"B", 100}}}), lib);
  const auto& s = run.results.m_summaries;
  ASSERT_EQ(s.size(), 2u);
  // The run without A counts as 0 in the mean, (10 + 0) / 2 = 5, but is left out of the minimum
  // and maximum, which both stay at 10. One finding allows no comparison, so discrepancy and
  // tolerance hold -1 and are shown as "-".
  EXPECT_EQ(s[0].foundIn, 1);
  EXPECT_DOUBLE_EQ(s[0].massPercent, 5.0);
  EXPECT_DOUBLE_EQ(s[0].minMass, 10.0);
  EXPECT_DOUBLE_EQ(s[0].maxMass, 10.0);
  EXPECT_EQ(s[0].discrepancy, -1.0);
  EXPECT_EQ(s[0].tolerance, -1.0);
  EXPECT_FALSE(s[0].conforms);

  const TextTable expected{
      {u"1", u"A", u"16.6667", u"8.60215", u"5", u"-", u"-", u"-"},
      {u"2", u"B", u"83.3333", u"43.0108", u"50", u"-", u"-", u"-"},
      TextRow(8),
      TotalRow(kKnown, u"51.6129", u"55"),
      TotalRow(kUnknown, u"48.3871", u"45"),
      TotalRow(kAll, u"100", u"100"),
  };
  EXPECT_EQ(ConcentrationTexts(run.results), expected);
  // Mole shares are taken among the known components alone, 0.1 / 0.6 and 0.5 / 0.6, so they make
  // up 100 although 45 % of the mass is unknown. The unknown and overall mole figures stay 0.
  EXPECT_DOUBLE_EQ(run.results.m_totals.known.mol, 100.0);
  EXPECT_EQ(run.results.m_totals.unknown.mol, 0.0);
  EXPECT_EQ(run.results.m_totals.all.mol, 0.0);
}

TEST(Recalculate, RepeatabilityColumns) {
  const CComponentLibrary lib = Library({{u"A"}});
  struct Case {
    const char* what;
    std::vector<PeakList> runs;
    TextRow row;  // columns 4 to 7
    int foundIn;
  };
  // In the first case the mean covers all three runs, (2 + 0 + 2.3) / 3 = 1.43333, while the
  // discrepancy, 2.3 - 2 = 0.3, compares only the two that have A; it is within 0.4, hence "Да".
  // In the second the missing tolerance is printed as the number -1 with the verdict "Нет", unlike
  // the "-" of a component found once.
  const Case cases[] = {
      {"found in two of three at 2.0 and 2.3",
       {{{u"A", 2}, {u"X", 98}}, {{u"X", 100}}, {{u"A", 2.3}, {u"X", 97.7}}},
       {u"1.43333", u"0.3", u"0.4", u"Да"},
       2},
      {"above 45 % there is no tolerance",
       {{{u"A", 50}, {u"X", 50}}, {{u"A", 50.5}, {u"X", 49.5}}},
       {u"50.25", u"0.5", u"-1", u"Нет"},
       2},
      {"found in one of three", {{{u"A", 1}}, {{u"X", 1}}, {{u"X", 1}}}, {u"33.3333", u"-", u"-", u"-"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine run;
    run.Recalculate(Analyses(c.runs), lib);
    ASSERT_EQ(run.results.m_summaries.size(), 1u);
    EXPECT_EQ(run.results.m_summaries[0].foundIn, c.foundIn);
    // The size check above ensures that row 0 is the component's: with no summaries the table
    // would begin with the blank row before the totals.
    const TextRow row = ConcentrationTexts(run.results).at(0);
    EXPECT_EQ(TextRow(row.begin() + 4, row.end()), c.row);
  }
}

TEST(Recalculate, OnlyTheFirstPeakOfAComponentEntersItsMean) {
  // Run 1: a 30, A 20, X 50 → both A peaks are known mass, only 30 enters the mean.
  // Run 2: A 40, X 60. Mean (30 + 40) / 2 = 35, min 30, max 40; unknown (50 + 60) / 2 = 55;
  // all = 90, below 100.
  const CComponentLibrary lib = Library({{u"A"}});
  Engine run;
  run.Recalculate(Analyses({{{u"a", 30}, {u"A", 20}, {u"X", 50}}, {{u"A", 40}, {u"X", 60}}}), lib);
  EXPECT_DOUBLE_EQ(run.results.m_analyses[0].knownMass, 50.0);
  ASSERT_EQ(run.results.m_summaries.size(), 1u);
  const ComponentSummary& s = run.results.m_summaries[0];
  EXPECT_EQ(s.name, u"a");
  EXPECT_EQ(s.foundIn, 2);
  EXPECT_DOUBLE_EQ(s.massPercent, 35.0);
  EXPECT_DOUBLE_EQ(s.minMass, 30.0);
  EXPECT_DOUBLE_EQ(s.maxMass, 40.0);
  // A mean of 35 allows a discrepancy of 1.2, and 40 - 30 = 10 exceeds it.
  EXPECT_DOUBLE_EQ(s.discrepancy, 10.0);
  EXPECT_DOUBLE_EQ(s.tolerance, 1.2);
  EXPECT_FALSE(s.conforms);
  EXPECT_DOUBLE_EQ(run.results.m_totals.known.mass, 35.0);
  EXPECT_DOUBLE_EQ(run.results.m_totals.unknown.mass, 55.0);
  // The missing 10 is the second A peak of run 1. Its 20 is known mass, so it is not in the
  // unknown mean, and it is kept out of A's mean too; over two runs that leaves out 20 / 2 = 10.
  EXPECT_DOUBLE_EQ(run.results.m_totals.all.mass, 90.0);
}

TEST(Recalculate, ComponentsWithOneIdAreOne) {
  // The editor may leave two records with one id: the calculations treat them as one.
  CComponentLibrary lib = Library({{u"A"}, {u"B"}});
  // Library() hands out the ids 1 and 2, so the clash is made by hand; the names stay different.
  lib.m_components[1].id = lib.m_components[0].id;
  Engine run;
  run.Recalculate(Analyses({{{u"B", 25}, {u"A", 75}}}), lib);
  // B comes first in the run and stands for the pair; A's 75 is then a second peak of the same
  // component and stays out of the mean. The summary points to B's own record, not to the first
  // one with that id.
  ASSERT_EQ(run.results.m_summaries.size(), 1u);
  EXPECT_EQ(run.results.m_summaries[0].name, u"B");
  EXPECT_EQ(run.results.m_summaries[0].component, &lib.m_components[1]);
  EXPECT_DOUBLE_EQ(run.results.m_summaries[0].massPercent, 25.0);
}

TEST(Recalculate, NothingIdentified) {
  const CComponentLibrary lib = Library({{u"A"}});
  Engine run;
  run.Recalculate(Analyses({{{u"X", 3}, {u"", 1}}}), lib);
  EXPECT_TRUE(run.results.m_summaries.empty());
  const ConcentrationTotals& t = run.results.m_totals;
  EXPECT_EQ(t.known.mass, 0.0);
  EXPECT_EQ(t.known.vol, 0.0);
  EXPECT_EQ(t.known.mol, 0.0);
  // X holds 75 % of the mass and the nameless peak 25 %. Together they are the only volume in the
  // sample, so the unknown part takes all 100 %.
  EXPECT_DOUBLE_EQ(t.unknown.vol, 100.0);
  EXPECT_DOUBLE_EQ(t.all.vol, 100.0);
  const TextTable expected{TextRow(8), TotalRow(kKnown, u"0", u"0"), TotalRow(kUnknown, u"100", u"100"),
                           TotalRow(kAll, u"100", u"100")};
  EXPECT_EQ(ConcentrationTexts(run.results), expected);
  const TextTable octane = OctaneTexts(run.results, lib.GroupNames());
  // Six groups and the sum have a row even when nothing is identified. Column 0 holds the row's
  // name, so only the two figures after it are compared.
  ASSERT_EQ(octane.size(), 7u);
  for (const TextRow& row : octane) EXPECT_EQ(TextRow(row.begin() + 1, row.end()), (TextRow{u"0", u"0"}));
  EXPECT_EQ(MoreCalcsTexts(run.results),
            (TextTable{{u"Молярная масса смеси, г/моль", u"0"},
                       {u"Плотность смеси , кг/м3", u"0"},
                       {u"Давление насыщенных паров смеси, кПа", u"0"}}));
}

// Keys 1 to 6 are the groups, 7 the whole mixture and 0 the components without a group. Each
// component adds its mass share times its octane number: 50 % of 95 gives 47.5, not scaled up to
// the identified part. A groupless component enters the mixture but none of the six groups: 10 %
// of 100 adds 10 to key 7.
TEST(Recalculate, OctaneSums) {
  const CComponentLibrary lib = Library({{.name = u"Ar", .group = 3, .ron = 95, .mon = 85},
                                         {.name = u"Free", .group = 0, .ron = 100, .mon = 90}});
  struct Case {
    const char* what;
    PeakList peaks;
    OctanePair aromatics, mixture, groupless;
  };
  const Case cases[] = {
      {"one component of 100 %", {{u"Ar", 1}}, {95, 85}, {95, 85}, {0, 0}},
      {"the same at 50 %, the rest unknown", {{u"Ar", 1}, {u"X", 1}}, {47.5, 42.5}, {47.5, 42.5}, {0, 0}},
      {"a groupless component of 10 %", {{u"Free", 10}, {u"X", 90}}, {0, 0}, {10, 9}, {10, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine run;
    run.Recalculate(Analyses({c.peaks}), lib);
    const auto& o = run.results.m_octane;
    // A missing key ends the test here, before at() would throw for it.
    for (int k = 1; k <= 7; ++k) ASSERT_EQ(o.count(k), 1u) << k;
    for (int k : {1, 2, 4, 5, 6}) {
      EXPECT_EQ(o.at(k).research, 0.0);
      EXPECT_EQ(o.at(k).motor, 0.0);
    }
    EXPECT_NEAR(o.at(3).research, c.aromatics.research, 1e-12);
    EXPECT_NEAR(o.at(3).motor, c.aromatics.motor, 1e-12);
    EXPECT_NEAR(o.at(7).research, c.mixture.research, 1e-12);
    EXPECT_NEAR(o.at(7).motor, c.mixture.motor, 1e-12);
    // Key 0 may be absent when no groupless component was found; that reads as zero, so the test
    // accepts either form.
    const OctanePair free = o.count(0) ? o.at(0) : OctanePair{};
    EXPECT_NEAR(free.research, c.groupless.research, 1e-12);
    EXPECT_NEAR(free.motor, c.groupless.motor, 1e-12);
  }
}

// Rows follow the group numbers, which puts group 3 on the third row, and the sum comes last. The
// empty name at index 0 of the group names gets no row.
TEST(Recalculate, OctanePage) {
  const CComponentLibrary lib = Library({{.name = u"Ar", .group = 3, .ron = 95, .mon = 85}});
  Engine run;
  run.Recalculate(Analyses({{{u"Ar", 1}}}), lib);
  EXPECT_EQ(OctaneTexts(run.results, lib.GroupNames()),
            (TextTable{{u"Парафины", u"0", u"0"},
                       {u"Изопарафины", u"0", u"0"},
                       {u"Ароматика", u"95", u"85"},
                       {u"Нафтены", u"0", u"0"},
                       {u"Олефины", u"0", u"0"},
                       {u"Оксигенаты", u"0", u"0"},
                       {u"Сумма", u"95", u"85"}}));
}

TEST(Recalculate, MixtureProperties) {
  // One component of 100 %, density 0.7 g/cm³ → 700 kg/m³.
  {
    const CComponentLibrary lib = Library({{.name = u"A", .density = 0.7, .molar = 72.151, .pressure = 141}});
    Engine run;
    run.Recalculate(Analyses({{{u"A", 5}}}), lib);
    // Neighbouring doubles near 700 are about 1e-13 apart, so the density gets a wider margin than
    // the two smaller figures below.
    EXPECT_NEAR(run.results.m_density, 700.0, 1e-9);
    EXPECT_NEAR(run.results.m_molarMass, 72.151, 1e-12);
    EXPECT_NEAR(run.results.m_vapourPressure, 141.0, 1e-12);
    EXPECT_EQ(MoreCalcsTexts(run.results)[1][1], u"700");
  }
  // 40 % of M 100, P 50, d 0.8 and 40 % of M 60, P 10, d 0.6, 20 % unknown:
  // 0.4·100 + 0.4·60 = 64; 0.4·50 + 0.4·10 = 24; (0.4·0.8 + 0.4·0.6)·1000 = 560.
  const CComponentLibrary lib = Library({{.name = u"A", .density = 0.8, .molar = 100, .pressure = 50},
                                         {.name = u"B", .density = 0.6, .molar = 60, .pressure = 10}});
  Engine run;
  // The unknown 20 % adds nothing, and the sums are not divided by the identified 0.8: the molar
  // mass stays 64 and does not become 64 / 0.8 = 80.
  run.Recalculate(Analyses({{{u"A", 40}, {u"B", 40}, {u"X", 20}}}), lib);
  EXPECT_EQ(MoreCalcsTexts(run.results),
            (TextTable{{u"Молярная масса смеси, г/моль", u"64"},
                       {u"Плотность смеси , кг/м3", u"560"},
                       {u"Давление насыщенных паров смеси, кПа", u"24"}}));
}

// What the engine shows where a quotient has no value: 0, with the totals still adding up.
TEST(Recalculate, DivisionsWithoutValue) {
  const CComponentLibrary lib = Library({{.name = u"A", .density = 0.0, .molar = 0.0},
                                         {.name = u"B", .density = 1.0, .molar = 100.0},
                                         {.name = u"Z", .rf = 0.0}});
  struct Case {
    const char* what;
    std::vector<PeakList> runs;
  };
  // The sum of weighted areas is zero, absent or not finite in each case: 10 · 0 = 0 for Z, 5 - 5
  // = 0 for the mixed signs, and one infinite or NaN area spoils the whole sum. The entire
  // analysis then goes to 0, B's ordinary area of 1 included, not just the odd peak.
  const Case cases[] = {
      {"areas sum to zero", {{{u"B", 0}, {u"X", 0}}}},
      {"only response factor 0", {{{u"Z", 10}}}},
      {"analyses without peaks (V and u zero)", {{}, {}}},
      {"an infinite area", {{{u"B", 1}, {u"X", INFINITY}}}},
      {"a missing area", {{{u"B", 1}, {u"X", NAN}}}},
      {"mixed signs cancelling", {{{u"B", 5}, {u"X", -5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine run;
    run.Recalculate(Analyses(c.runs), lib);
    for (const AnalysisResult& a : run.results.m_analyses) {
      for (const PeakResult& p : a.peaks) EXPECT_EQ(p.massPercent, 0.0);
      EXPECT_EQ(a.totalMass, 0.0);
    }
    // This loop and the one over the peaks check nothing when their lists are empty, as for
    // analyses without peaks; the totals below cover that case.
    for (const ComponentSummary& s : run.results.m_summaries) {
      EXPECT_EQ(s.massPercent, 0.0);
      EXPECT_EQ(s.volPercent, 0.0);
      EXPECT_EQ(s.molPercent, 0.0);
    }
    const ConcentrationTotals& t = run.results.m_totals;
    for (double v : {t.known.mass, t.known.vol, t.known.mol, t.unknown.mass, t.unknown.vol, t.all.mass, t.all.vol})
      EXPECT_EQ(v, 0.0);
    const TextTable texts = ConcentrationTexts(run.results);
    // A NaN or infinity that got past the number checks would show up here as "nan" or "inf" in a
    // cell.
    EXPECT_TRUE(AllCellsReadable(texts));
    EXPECT_EQ(texts.back(), TotalRow(kAll, u"0", u"0"));
    EXPECT_TRUE(AllCellsReadable(MoreCalcsTexts(run.results)));
    EXPECT_TRUE(AllCellsReadable(OctaneTexts(run.results, lib.GroupNames())));
  }
}

TEST(Recalculate, ComponentWithoutDensityOrMolarMassHasNoShareOfThoseBases) {
  // A (density 0, molar mass 0) and B (1, 100) at 50 % each: v = 0 and 50, m = 0 and 0.5.
  const CComponentLibrary lib = Library({{.name = u"A", .density = 0.0, .molar = 0.0},
                                         {.name = u"B", .density = 1.0, .molar = 100.0}});
  // A keeps its 50 % by mass but has 0 by volume and by mole, where B takes the whole 100, so
  // those columns still add up.
  Engine run;
  run.Recalculate(Analyses({{{u"A", 1}, {u"B", 1}}}), lib);
  const TextTable expected{
      {u"1", u"A", u"0", u"0", u"50", u"-", u"-", u"-"},
      {u"2", u"B", u"100", u"100", u"50", u"-", u"-", u"-"},
      TextRow(8),
      TotalRow(kKnown, u"100", u"100"),
      TotalRow(kUnknown, u"0", u"0"),
      TotalRow(kAll, u"100", u"100"),
  };
  EXPECT_EQ(ConcentrationTexts(run.results), expected);
  EXPECT_DOUBLE_EQ(run.results.m_totals.known.mol, 100.0);
}

TEST(Recalculate, StartsFromScratchEachTime) {
  const CComponentLibrary lib = Library({{.name = u"A", .group = 1, .ron = 90}});
  Engine run;
  run.Recalculate(Analyses({{{u"A", 1}}, {{u"A", 1}}}), lib);
  // Without results from the first run, the checks for emptiness below would prove nothing about
  // clearing.
  ASSERT_FALSE(run.results.m_summaries.empty());
  run.Recalculate(AnalysisList{}, lib);
  EXPECT_TRUE(run.results.m_analyses.empty());
  EXPECT_TRUE(run.results.m_summaries.empty());
  // With no analyses the map has no keys at all, not even the 1 to 7 that OctaneSums requires
  // after a run with peaks, so a reader using at() must expect that.
  EXPECT_TRUE(run.results.m_octane.empty());
  EXPECT_EQ(run.results.m_molarMass, 0.0);
  EXPECT_EQ(run.results.m_totals.all.mass, 0.0);
  EXPECT_TRUE(run.messages.m_infos.empty());
}
