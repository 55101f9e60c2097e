// The engine's indexes against the plain loops of the definition (bench/calc/LiteralRecalculate,
// the benchmark's baseline) on varied data: every figure must be bit for bit the same.
#include <gtest/gtest.h>

#include <random>

#include "CalcFixtures.h"
#include "LiteralRecalculate.h"
#include "platform/Format.h"
#include "platform/Text.h"

using namespace calctest;

namespace {

// Sizes are asserted before each indexed loop, so a missing entry ends this function instead of
// reading past the end of b. The figures use EXPECT_EQ rather than EXPECT_DOUBLE_EQ, whose
// allowance of 4 units in the last place would hide a sum taken in another order.
void ExpectSame(const CalcResults& a, const CalcResults& b) {
  ASSERT_EQ(a.m_analyses.size(), b.m_analyses.size());
  for (size_t i = 0; i < a.m_analyses.size(); ++i) {
    const AnalysisResult &x = a.m_analyses[i], &y = b.m_analyses[i];
    ASSERT_EQ(x.peaks.size(), y.peaks.size());
    for (size_t p = 0; p < x.peaks.size(); ++p) {
      EXPECT_EQ(x.peaks[p].component, y.peaks[p].component);
      EXPECT_EQ(x.peaks[p].name, y.peaks[p].name);
      EXPECT_EQ(x.peaks[p].namelessNo, y.peaks[p].namelessNo);
      EXPECT_EQ(x.peaks[p].massPercent, y.peaks[p].massPercent);
    }
    EXPECT_EQ(x.knownMass, y.knownMass);
    EXPECT_EQ(x.unknownMass, y.unknownMass);
    EXPECT_EQ(x.totalMass, y.totalMass);
    EXPECT_EQ(x.unidentifiedCount, y.unidentifiedCount);
  }
  ASSERT_EQ(a.m_summaries.size(), b.m_summaries.size());
  // Matched by position, so both sides must also list the components in the same order.
  for (size_t i = 0; i < a.m_summaries.size(); ++i) {
    const ComponentSummary &x = a.m_summaries[i], &y = b.m_summaries[i];
    EXPECT_EQ(x.component, y.component);
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.foundIn, y.foundIn);
    EXPECT_EQ(x.massPercent, y.massPercent);
    EXPECT_EQ(x.volPercent, y.volPercent);
    EXPECT_EQ(x.molPercent, y.molPercent);
    EXPECT_EQ(x.minMass, y.minMass);
    EXPECT_EQ(x.maxMass, y.maxMass);
    EXPECT_EQ(x.discrepancy, y.discrepancy);
    EXPECT_EQ(x.tolerance, y.tolerance);
    EXPECT_EQ(x.conforms, y.conforms);
  }
  const ConcentrationTotals &s = a.m_totals, &t = b.m_totals;
  EXPECT_EQ(s.known.mass, t.known.mass);
  EXPECT_EQ(s.known.vol, t.known.vol);
  EXPECT_EQ(s.known.mol, t.known.mol);
  EXPECT_EQ(s.unknown.mass, t.unknown.mass);
  EXPECT_EQ(s.unknown.vol, t.unknown.vol);
  EXPECT_EQ(s.all.mass, t.all.mass);
  EXPECT_EQ(s.all.vol, t.all.vol);
  ASSERT_EQ(a.m_octane.size(), b.m_octane.size());
  // With equal sizes, finding every key of a in b proves the key sets equal; a key that b lacks
  // makes at() throw, which fails the test.
  for (const auto& [key, pair] : a.m_octane) {
    EXPECT_EQ(pair.research, b.m_octane.at(key).research);
    EXPECT_EQ(pair.motor, b.m_octane.at(key).motor);
  }
  EXPECT_EQ(a.m_molarMass, b.m_molarMass);
  EXPECT_EQ(a.m_density, b.m_density);
  EXPECT_EQ(a.m_vapourPressure, b.m_vapourPressure);
}

}  // namespace

TEST(LiteralEquivalence, EngineMatchesThePlainLoops) {
  // The fixed seed makes a failure repeatable. The generator runs on from round to round, so a
  // failing round gets its data again only after the rounds before it.
  std::mt19937 random(2018);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // A small library with a repeated name (in other case), a shared id and zero constants.
    std::vector<Spec> specs;
    // The numbers wrap at 9, but onto the other prefix: record 9 is Пик-0, not a second Peak-0,
    // and record 10 is Peak-1. The repeated name therefore comes only from the assignment to
    // record 9 below.
    for (int i = 0; i < 12; ++i)
      specs.push_back({.name = i % 2 ? platform::Format(u"Пик-%d", i % 9) : platform::Format(u"Peak-%d", i % 9),
                       .group = i % 7, .carbon = 4 + i % 5, .rf = i == 5 ? 0.0 : 0.8 + 0.4 * unit(random),
                       .density = i == 3 ? 0.0 : 0.6 + 0.3 * unit(random), .molar = i == 4 ? 0.0 : 50 + 100 * unit(random),
                       .ron = 100 * unit(random), .mon = 90 * unit(random), .pressure = 80 * unit(random)});
    CComponentLibrary lib = Library(specs);
    lib.m_components[11].id = lib.m_components[10].id;
    lib.m_components[9].name = u"PEAK-0";  // the same name as record 0 in other case
    // Additional names: some shared, one a record's name (the record wins).
    for (std::size_t i = 1; i < 12; i += 2) lib.m_components[i].extraName = platform::Format(u"Доп-%d", int(i % 5));
    // Record 1 is named Пик-1, so a peak of that name has two candidates.
    lib.m_components[4].extraName = u"пик-1";

    // One to four analyses, each with 0 to 14 peaks, so empty ones occur too.
    std::vector<PeakList> runs(1 + round % 4);
    for (PeakList& peaks : runs) {
      const int count = static_cast<int>(unit(random) * 15);
      for (int p = 0; p < count; ++p) {
        // 0 to 11 take a record's name, 12 and 13 none, 14 and 15 an unknown one, and 16 to 19 the
        // additional names of records 1, 3, 5 and 7. Pick 16 gives Доп-1, which record 11 shares.
        const int pick = static_cast<int>(unit(random) * 20);
        std::u16string name = pick < 12   ? lib.m_components[static_cast<size_t>(pick)].name
                              : pick < 14 ? u""
                              : pick < 16 ? u"Нет в базе"
                                          : lib.m_components[static_cast<size_t>(2 * pick - 31)].extraName;
        if (pick % 3 == 0) name = platform::FoldCase(name);
        // In round 7 every peak is zero, so the shares are taken of a zero total.
        peaks.emplace_back(name, round == 7 ? 0.0 : 1000 * unit(random));
      }
    }
    const AnalysisList analyses = Analyses(runs);
    Engine engine, literal;
    engine.Recalculate(analyses, lib);
    // The plain loops fill the second engine's results and messages directly, so its list is
    // cleared by hand.
    literal.messages.Clear();
    LiteralRecalculate(literal.results, analyses, lib, literal.messages);
    ExpectSame(engine.results, literal.results);
    EXPECT_EQ(engine.messages.m_infos, literal.messages.m_infos);
  }
}
