// The regulatory summary worked by hand for a gasoline with MTBE and ethanol, in the GOST base
// (Russian names) and the ASTM base (English names), against the shipped data files.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "CalcFixtures.h"
#include "calc/ComplianceSummary.h"
#include "calc/GroupComposition.h"
#include "components/RegulatoryData.h"
#include "platform/File.h"
#include "platform/Text.h"

using namespace calctest;

namespace {

const std::string kBases = ZELVAT_SOURCE_DIR "/bases";

// One compound of the test blend under its name in each base, so that the same recipe can be run
// through either of them. The rows of kBlend add up to 100 (0.9 + 25.1 + 10 + 5 + 30 + 20 + 9),
// which lets the masses be read directly as percentages.
struct Blend {
  std::u16string gost, astm;
  double mass;  // mass % of the blend
};

// Mass % chosen so that mass = RF × area sums to exactly these shares.
const std::vector<Blend> kBlend = {
    {u"Бензол", u"Benzene", 0.9},        {u"Толуол", u"Toluene", 25.1}, {u"МТБЭ", u"MTBE", 10.0},
    {u"Этанол", u"Ethanol", 5.0},        {u"н-Гексан", u"n-Hexane", 30.0}, {u"1-Гексен", u"1-Hexene", 20.0},
    {u"2,2,4-Триметилпентан", u"2,2,4-Trimethylpentane", 9.0},
};

// Takes the blend through the whole calculation for one base: load the library, recalculate the
// peaks, then build the group totals. The tests read the finished members and pass them to
// ComputeCompliance themselves, so that each can choose its own limit set.
struct BlendRun {
  CComponentLibrary library;
  Engine engine;
  GroupComposition groups;
  RegulatoryData data = LoadRegulatoryData(kBases);

  // `base` 0 loads the GOST file and looks compounds up by Russian name; 1 loads the ASTM file and
  // uses the English names.
  explicit BlendRun(int base) {
    library.m_base = base;
    EXPECT_TRUE(library.LoadBase(kBases + (base ? "/GASOLINE-ASTM.csv" : "/GASOLINE-GOST.csv")));
    PeakList peaks;
    for (const Blend& b : kBlend) {
      const Component* c = library.FindByName(base ? b.astm : b.gost);
      EXPECT_NE(c, nullptr) << platform::ToUtf8(base ? b.astm : b.gost);
      // Dividing by the response factor makes the engine's factor × area give back b.mass,
      // whatever factor the base holds. A name the base lacks has already failed the expectation
      // above; the check only keeps the null pointer from being dereferenced.
      if (c) peaks.emplace_back(c->name, b.mass / c->responseFactor);
    }
    engine.Recalculate(Analyses({peaks}), library);
    // Must follow Recalculate, because the groups are summed from its results.
    groups.ComputeGroups(engine.results);
  }
  // The compound must be in the loaded base: the pointer found is dereferenced without a check.
  const Component& Get(std::u16string_view gost, std::u16string_view astm) const {
    return *library.FindByName(library.m_base ? astm : gost);
  }
};

// v / ΣV × 100 over the blend, as the volume basis defines it (no unknown part here).
double VolumeShare(const BlendRun& run, std::u16string_view gost, std::u16string_view astm) {
  double total = 0.0, own = 0.0;
  for (const Blend& b : kBlend) {
    const double v = b.mass / run.Get(b.gost, b.astm).density;
    total += v;
    // The row is picked by its Russian name in both bases, since kBlend carries both names; a name
    // outside the blend would give a share of 0.
    if (b.gost == gost) own = v;
  }
  (void)astm;
  return own / total * 100.0;
}

// Relies on `figures` being ordered as the Regulated enumeration. The result refers into `s`, so
// when a summary is passed as a temporary the figure must be used within the same statement, as
// the calls below do.
const RegulatedFigure& Figure(const ComplianceSummary& s, Regulated q) { return s.figures[static_cast<size_t>(q)]; }

class ComplianceByBase : public ::testing::TestWithParam<int> {};

TEST_P(ComplianceByBase, FiguresWorkedByHand) {
  BlendRun run(GetParam());
  const ComplianceSummary s = ComputeCompliance(run.engine.results, run.groups, run.library.m_base, run.data, nullptr);
  ASSERT_EQ(s.figures.size(), kRegulatedCount);

  // Oxygen: 10 × 15.999 / 88.150 + 5 × 15.999 / 46.069 (MTBE and ethanol, one O atom each).
  const double oxygen = 10.0 * 15.999 / 88.150 + 5.0 * 15.999 / 46.069;
  // Stops the test here if the figure is empty, because the next line dereferences the optional.
  ASSERT_TRUE(Figure(s, Regulated::kOxygen).value);
  EXPECT_NEAR(*Figure(s, Regulated::kOxygen).value, oxygen, 1e-9);
  // Pins the hand calculation itself: 1.8150 from MTBE plus 1.7364 from ethanol.
  EXPECT_NEAR(oxygen, 3.5514, 1e-4);

  EXPECT_NEAR(*Figure(s, Regulated::kBenzene).value, VolumeShare(run, u"Бензол", u"Benzene"), 1e-9);
  EXPECT_NEAR(*Figure(s, Regulated::kEthanol).value, VolumeShare(run, u"Этанол", u"Ethanol"), 1e-9);
  EXPECT_NEAR(*Figure(s, Regulated::kEthers).value, VolumeShare(run, u"МТБЭ", u"MTBE"), 1e-9);
  // Benzene counts twice in the summary: as a figure of its own and as part of the aromatics.
  EXPECT_NEAR(*Figure(s, Regulated::kAromatics).value,
              VolumeShare(run, u"Бензол", u"Benzene") + VolumeShare(run, u"Толуол", u"Toluene"), 1e-9);
  EXPECT_NEAR(*Figure(s, Regulated::kOlefins).value, VolumeShare(run, u"1-Гексен", u"1-Hexene"), 1e-9);
  // A class with no compound in the blend has a computed value of zero, which is not the same as
  // an empty value; an empty optional would fail this comparison.
  for (Regulated q : {Regulated::kMethanol, Regulated::kIsopropanol, Regulated::kTertButanol, Regulated::kIsobutanol,
                      Regulated::kOtherOxygenates})
    EXPECT_EQ(Figure(s, q).value, 0.0) << RegulatedKey(q);
  for (const RegulatedFigure& f : s.figures) EXPECT_FALSE(f.complies) << "no limit set, no verdict";
}

INSTANTIATE_TEST_SUITE_P(GostAndAstm, ComplianceByBase, ::testing::Values(0, 1));

TEST(ComplianceSummary, BothBasesAgreeOnSharedCompounds) {
  BlendRun gost(0), astm(1);
  const auto a = ComputeCompliance(gost.engine.results, gost.groups, 0, gost.data, nullptr);
  const auto b = ComputeCompliance(astm.engine.results, astm.groups, 1, astm.data, nullptr);
  // Response factors cancel out through the choice of areas, so agreement this close rests on both
  // bases giving these compounds the same densities and molar masses. Dereferencing also requires
  // each figure to have a value.
  for (size_t i = 0; i < kRegulatedCount; ++i) EXPECT_NEAR(*a.figures[i].value, *b.figures[i].value, 1e-12) << i;
}

TEST(ComplianceSummary, VerdictsAgainstTheShippedSets) {
  BlendRun run(0);
  const LimitSet* e5 = run.data.FindLimitSet("EN228-E5");
  const LimitSet* e10 = run.data.FindLimitSet("EN228-E10");
  const LimitSet* k5 = run.data.FindLimitSet("TRCU013-K5");
  ASSERT_TRUE(e5 && e10 && k5);
  const auto s5 = ComputeCompliance(run.engine.results, run.groups, 0, run.data, e5);
  const auto s10 = ComputeCompliance(run.engine.results, run.groups, 0, run.data, e10);
  const auto sk = ComputeCompliance(run.engine.results, run.groups, 0, run.data, k5);
  // 3.55 % oxygen: too much for E5 (2.7), within E10 (3.7).
  EXPECT_EQ(Figure(s5, Regulated::kOxygen).complies, false);
  // `complies` is an optional: comparing it with true or false also fails when there is no
  // verdict, so these lines check that one was given.
  EXPECT_EQ(Figure(s10, Regulated::kOxygen).complies, true);
  // Ethanol about 4.9 vol %: within both.
  EXPECT_EQ(Figure(s5, Regulated::kEthanol).complies, true);
  // The K5 set has no oxygenate class limits: figures without a verdict.
  EXPECT_TRUE(Figure(sk, Regulated::kEthanol).value);
  EXPECT_FALSE(Figure(sk, Regulated::kEthanol).limit);
  EXPECT_FALSE(Figure(sk, Regulated::kEthanol).complies);
  EXPECT_EQ(sk.limitSet, "TRCU013-K5");

  // Rows follow the order of the figures, with row 3 for oxygen; the columns are title, value,
  // limit and verdict.
  const TextTable texts = ComplianceTexts(s5);
  ASSERT_EQ(texts.size(), kRegulatedCount);
  EXPECT_EQ(texts[3][0], u"Кислород, % масс.");
  EXPECT_EQ(texts[3][2], u"2.7");
  EXPECT_EQ(texts[3][3], u"не соответствует");
  EXPECT_EQ(texts[5][3], u"соответствует");
}

// The limit is inclusive. The figure is first computed without limits and then used as the limit
// itself; recomputing from the same results gives the identical double, so equality can be tested
// exactly.
TEST(ComplianceSummary, ALimitEqualToTheFigureComplies) {
  BlendRun run(0);
  const double benzene = *Figure(ComputeCompliance(run.engine.results, run.groups, 0, run.data, nullptr),
                                 Regulated::kBenzene).value;
  LimitSet exact{"exact", "exact", "", {{Regulated::kBenzene, {benzene, ""}}}};
  // nextafter gives the closest double below the figure, the smallest excess that can be
  // represented, and it must already fail. This rules out a tolerance in the comparison.
  LimitSet below{"below", "below", "", {{Regulated::kBenzene, {std::nextafter(benzene, 0.0), ""}}}};
  EXPECT_EQ(Figure(ComputeCompliance(run.engine.results, run.groups, 0, run.data, &exact), Regulated::kBenzene).complies,
            true);
  EXPECT_EQ(Figure(ComputeCompliance(run.engine.results, run.groups, 0, run.data, &below), Regulated::kBenzene).complies,
            false);
}

// Oxygen needs both the atom count and the molar mass of each oxygenate present. If either is
// unknown the whole figure is withheld, rather than given too low by leaving that compound out.
TEST(ComplianceSummary, FiguresThatCannotBeComputedShowADashAndNoVerdict) {
  const RegulatoryData data = LoadRegulatoryData(kBases);
  const LimitSet* e10 = data.FindLimitSet("EN228-E10");
  struct Case {
    const char* what;
    std::vector<Spec> library;
    PeakList peaks;
    bool oxygenKnown;
  };
  // The last number of each library entry is the molar mass, with 0.0 for one that is not known.
  // Toluene may lack it because a hydrocarbon adds nothing to the oxygen sum.
  const std::vector<Case> cases = {
      {"an oxygenate without molar mass",
       {{u"Этанол", 6, 2, 1.0, 0.79, 0.0}, {u"Толуол", 3, 7, 1.0, 0.87, 92.1}},
       {{u"Этанол", 5.0}, {u"Толуол", 95.0}},
       false},
      {"an oxygenate the data does not name",
       {{u"Диметилкарбонат", 6, 3, 1.0, 1.07, 90.08}, {u"Толуол", 3, 7, 1.0, 0.87, 92.1}},
       {{u"Диметилкарбонат", 5.0}, {u"Толуол", 95.0}},
       false},
      {"a hydrocarbon without molar mass does not matter",
       {{u"Этанол", 6, 2, 1.0, 0.79, 46.069}, {u"Толуол", 3, 7, 1.0, 0.87, 0.0}},
       {{u"Этанол", 5.0}, {u"Толуол", 95.0}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComponentLibrary library = Library(c.library);
    Engine engine;
    engine.Recalculate(Analyses({c.peaks}), library);
    GroupComposition groups;
    groups.ComputeGroups(engine.results);
    const ComplianceSummary s = ComputeCompliance(engine.results, groups, 0, data, e10);
    EXPECT_EQ(Figure(s, Regulated::kOxygen).value.has_value(), c.oxygenKnown);
    // The E10 set limits oxygen, so here a verdict is present exactly when the value is.
    EXPECT_EQ(Figure(s, Regulated::kOxygen).complies.has_value(), c.oxygenKnown);
    const TextTable texts = ComplianceTexts(s);
    EXPECT_EQ(texts[3][1] == u"-", !c.oxygenKnown);
    EXPECT_TRUE(AllCellsReadable(texts));
  }
  // The unnamed oxygenate counts as another oxygenate.
  CComponentLibrary library = Library(cases[1].library);
  Engine engine;
  engine.Recalculate(Analyses({cases[1].peaks}), library);
  GroupComposition groups;
  groups.ComputeGroups(engine.results);
  // The compound is still counted by its group, so this figure has a value although the oxygen
  // content of the same sample has none.
  EXPECT_GT(*Figure(ComputeCompliance(engine.results, groups, 0, data, e10), Regulated::kOtherOxygenates).value, 0.0);
}

// Every shipped oxygenate has one oxygen atom, so an atom count read but not used would pass the
// figures above: a laboratory's own data adds methylal (CH3OCH2OCH3, two atoms, 76.095 g/mol).
TEST(ComplianceSummary, OxygenCountsEveryAtomOfTheOxygenate) {
  std::string regulated = platform::ReadWholeFile(kBases + "/" + kRegulatedFileName);
  // The start of an existing entry, matched byte for byte including its spaces. It marks where the
  // new entry goes, and the assertion below stops the test if the shipped file no longer contains
  // it.
  const std::string last = R"({ "class": "other_oxygenates", "oxygen_atoms": 1, "gost": "н-Бутанол")";
  const std::size_t at = regulated.find(last);
  ASSERT_NE(at, std::string::npos);
  // The inserted text ends with a comma, so the entry that follows keeps the JSON list valid. Only
  // the copy in memory is changed.
  regulated.insert(at, R"({ "class": "other_oxygenates", "oxygen_atoms": 2, "gost": "Метилаль", "astm": "Methylal" },)");
  const RegulatoryData data =
      ParseRegulatoryData(regulated, platform::ReadWholeFile(kBases + "/" + kLimitsFileName));
  CComponentLibrary library = Library({{u"Метилаль", 6, 3, 1.0, 0.86, 76.095},
                                       {u"Этанол", 6, 2, 1.0, 0.79, 46.069},
                                       {u"Толуол", 3, 7, 1.0, 0.87, 92.141}});
  Engine engine;
  // With response factors of 1.0 and areas adding up to 100 (4 + 3 + 93), the areas are the mass
  // percentages used in the formula below.
  engine.Recalculate(Analyses({{{u"Метилаль", 4.0}, {u"Этанол", 3.0}, {u"Толуол", 93.0}}}), library);
  GroupComposition groups;
  groups.ComputeGroups(engine.results);
  const ComplianceSummary s = ComputeCompliance(engine.results, groups, 0, data, data.FindLimitSet("EN228-E5"));
  // Methylal gives 4 × 2 × 15.999 / 76.095 = 1.6820 and ethanol 3 × 15.999 / 46.069 = 1.0418.
  const double oxygen = 4.0 * 2 * 15.999 / 76.095 + 3.0 * 15.999 / 46.069;
  ASSERT_TRUE(Figure(s, Regulated::kOxygen).value);
  EXPECT_NEAR(*Figure(s, Regulated::kOxygen).value, oxygen, 1e-9);
  EXPECT_NEAR(oxygen, 2.7238, 1e-4);
  // Over the 2.7 % of E5; counted with one atom it would be 1.88 % and pass.
  EXPECT_EQ(Figure(s, Regulated::kOxygen).complies, false);
  EXPECT_GT(*Figure(s, Regulated::kOtherOxygenates).value, 0.0);
}

// With no results the figures are empty, not zero: a zero would meet the limits and read as
// compliance. The limits are still filled in, because they come from the chosen set and not from
// the sample.
TEST(ComplianceSummary, NothingIsComputedWithoutAnIdentifiedComponent) {
  const RegulatoryData data = LoadRegulatoryData(kBases);
  CalcResults empty;
  GroupComposition groups;
  groups.ComputeGroups(empty);
  const ComplianceSummary s = ComputeCompliance(empty, groups, 0, data, data.FindLimitSet("EN228-E5"));
  for (const RegulatedFigure& f : s.figures) {
    EXPECT_FALSE(f.value);
    EXPECT_FALSE(f.complies);
    EXPECT_TRUE(f.limit);
  }
}

}  // namespace
