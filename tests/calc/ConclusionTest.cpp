// The protocol's conclusion drawn from real recalculations: the repeatability verdict over all
// components, the identified share of the mass, and the verdict against a limit set.
#include <gtest/gtest.h>

#include "CalcFixtures.h"
#include "calc/ComplianceSummary.h"
#include "calc/Conclusion.h"
#include "calc/GroupComposition.h"
#include "components/RegulatoryData.h"
#include "platform/Format.h"

using namespace calctest;

namespace {

// Benzene 0.5 %, toluene, n-hexane 30 % and an unknown rest; toluene varies between the runs.
std::vector<PeakList> Runs(const std::vector<double>& toluene) {
  std::vector<PeakList> runs;
  for (double t : toluene) runs.push_back({{u"Бензол", 0.5}, {u"Толуол", t}, {u"н-Гексан", 30.0}, {u"Что-то", 69.5 - t}});
  return runs;
}

struct Recalculated {
  CComponentLibrary library = Library({{u"Бензол", 3, 6, 1.0, 0.88, 78.1},
                                       {u"Толуол", 3, 7, 1.0, 0.87, 92.1},
                                       {u"н-Гексан", 1, 6, 1.0, 0.66, 86.2}});
  Engine engine;
  GroupComposition groups;
  explicit Recalculated(const std::vector<PeakList>& runs) {
    engine.Recalculate(Analyses(runs), library);
    groups.ComputeGroups(engine.results);
  }
  // `minIdentified` 0: verdicts whatever share of the mass is identified.
  ComplianceSummary Summary(const LimitSet* limits, double minIdentified = 0.0) const {
    return ComputeCompliance(engine.results, groups, 0, LoadRegulatoryData(ZELVAT_SOURCE_DIR "/bases"), limits,
                             minIdentified);
  }
};

TEST(Conclusion, RepeatabilityOverAllComponents) {
  struct Case {
    const char* what;
    std::vector<double> toluene;
    std::optional<bool> repeatable;
    std::vector<std::u16string> notRepeatable;
  };
  const std::vector<Case> cases = {
      {"one chromatogram cannot be judged", {20.0}, std::nullopt, {}},
      {"parallels within the tolerance", {20.0, 20.3}, true, {}},
      // Toluene 20 and 21.5 mass %: 1.5 apart where 1.2 is permitted.
      {"parallels apart", {20.0, 21.5}, false, {u"Толуол"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recalculated run(Runs(c.toluene));
    const Conclusion conclusion = DrawConclusion(run.engine.results, c.toluene.size(), nullptr);
    EXPECT_EQ(conclusion.analysisCount, c.toluene.size());
    EXPECT_EQ(conclusion.repeatable, c.repeatable);
    std::vector<std::u16string> names;
    for (const NonRepeatable& n : conclusion.notRepeatable) {
      names.push_back(n.name);
      EXPECT_GT(n.discrepancy, n.tolerance);
    }
    EXPECT_EQ(names, c.notRepeatable);
    EXPECT_FALSE(conclusion.limitsChosen);
    // The unknown peak is the part of the mass not identified.
    double toluene = 0.0;
    for (double t : c.toluene) toluene += t / static_cast<double>(c.toluene.size());
    ASSERT_TRUE(conclusion.identifiedMass);
    EXPECT_NEAR(*conclusion.identifiedMass, 30.5 + toluene, 1e-9);
  }
  // Two chromatograms that share no component: nothing to judge.
  Recalculated apart({{{u"Бензол", 1.0}}, {{u"Толуол", 1.0}}});
  EXPECT_EQ(DrawConclusion(apart.engine.results, 2, nullptr).repeatable, std::nullopt);
  // Nothing weighed (no analysis): no share to give.
  EXPECT_FALSE(DrawConclusion(CalcResults{}, 0, nullptr).identifiedMass);
}

TEST(Conclusion, VerdictAgainstALimitSet) {
  Recalculated run(Runs({20.0, 20.3}));
  const double benzene = *run.Summary(nullptr).figures[0].value;
  auto limits = [&](std::map<Regulated, RegulatedLimit> set) { return LimitSet{"lab", "Лаборатория", "", set}; };
  struct Case {
    const char* what;
    LimitSet set;
    std::optional<bool> complies;
    std::size_t exceeded, notComputed;
  };
  const std::vector<Case> cases = {
      {"every limited figure within its limit", limits({{Regulated::kBenzene, {benzene, ""}}}), true, 0, 0},
      {"one limit exceeded", limits({{Regulated::kBenzene, {benzene / 2, ""}}, {Regulated::kOlefins, {10.0, ""}}}),
       false, 1, 0},
      {"a set that limits nothing computed here", limits({}), std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ComplianceSummary summary = run.Summary(&c.set);
    const Conclusion conclusion = DrawConclusion(run.engine.results, 2, &summary);
    EXPECT_TRUE(conclusion.limitsChosen);
    EXPECT_EQ(conclusion.limitTitle, "Лаборатория");
    EXPECT_EQ(conclusion.complies, c.complies);
    EXPECT_EQ(conclusion.exceeded.size(), c.exceeded);
    EXPECT_EQ(conclusion.notComputed.size(), c.notComputed);
    EXPECT_FALSE(conclusion.verdictsWithheld);
  }
  const LimitSet half = limits({{Regulated::kBenzene, {benzene / 2, ""}}});
  const ComplianceSummary summary = run.Summary(&half);
  const ExceededLimit exceeded = DrawConclusion(run.engine.results, 2, &summary).exceeded.at(0);
  EXPECT_EQ(exceeded.quantity, Regulated::kBenzene);
  EXPECT_DOUBLE_EQ(exceeded.value, benzene);
  EXPECT_DOUBLE_EQ(exceeded.limit, benzene / 2);
}

TEST(Conclusion, NoVerdictWhileAFigureCannotBeComputedOrTheSummaryHoldsItsVerdictsBack) {
  // Nothing identified: no figure has a value, so no verdict, each limited quantity named.
  Recalculated nothing({{{u"Что-то", 1.0}}});
  const LimitSet set{"lab", "", "", {{Regulated::kBenzene, {1.0, ""}}, {Regulated::kOxygen, {2.7, ""}}}};
  ComplianceSummary summary = nothing.Summary(&set);
  Conclusion conclusion = DrawConclusion(nothing.engine.results, 1, &summary);
  EXPECT_EQ(conclusion.complies, std::nullopt);
  EXPECT_EQ(conclusion.notComputed, (std::vector<Regulated>{Regulated::kBenzene, Regulated::kOxygen}));
  EXPECT_EQ(conclusion.limitTitle, "lab");  // a set without a title goes by its name

  // An exceeded limit decides, even beside a figure that cannot be computed.
  Recalculated run(Runs({20.0, 20.3}));
  summary = run.Summary(&set);
  summary.figures[0].complies = false;
  summary.figures[3].value.reset();
  summary.figures[3].complies.reset();
  conclusion = DrawConclusion(run.engine.results, 2, &summary);
  EXPECT_EQ(conclusion.complies, false);
  EXPECT_EQ(conclusion.notComputed, std::vector<Regulated>{Regulated::kOxygen});

  // Values and limits without verdicts: the summary withheld them, and so does the conclusion.
  summary = run.Summary(&set);
  for (RegulatedFigure& figure : summary.figures) figure.complies.reset();
  conclusion = DrawConclusion(run.engine.results, 2, &summary);
  EXPECT_TRUE(conclusion.verdictsWithheld);
  EXPECT_EQ(conclusion.complies, std::nullopt);
  EXPECT_TRUE(conclusion.exceeded.empty());

  // Less identified than the threshold asks: the summary withholds its verdicts, even an
  // exceeded one, and its reason with the share is the conclusion's.
  const LimitSet strict{"lab", "", "", {{Regulated::kBenzene, {0.001, ""}}}};
  const double share = *run.Summary(nullptr).identifiedMass;
  summary = run.Summary(&strict, share + 0.01);
  EXPECT_EQ(summary.figures[0].complies, std::nullopt);
  EXPECT_TRUE(summary.figures[0].value);
  conclusion = DrawConclusion(run.engine.results, 2, &summary);
  EXPECT_TRUE(conclusion.verdictsWithheld);
  EXPECT_EQ(conclusion.noVerdictReason, summary.noVerdictReason);
  EXPECT_EQ(NoVerdictSentence(summary),
            u"Заключение о соответствии нормам не дается: идентифицировано лишь " + platform::Format(u"%.2f", share) +
                u" % массы пробы, меньше " + platform::FormatG(share + 0.01, 6) +
                u" %; рассчитанные показатели относятся только к идентифицированной части.");
  // At the threshold itself the verdicts stand.
  summary = run.Summary(&strict, share);
  EXPECT_EQ(summary.figures[0].complies, false);
  EXPECT_EQ(summary.noVerdictReason, u"");
}

}  // namespace
