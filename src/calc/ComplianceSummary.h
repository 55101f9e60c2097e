#pragma once
// The regulatory summary of a run: the quantities fuel regulations limit, computed from the
// run's mean composition, and, when a limit set is chosen, the verdict on each one.
#include <optional>
#include <string>
#include <vector>

#include "calc/ResultTexts.h"
#include "components/RegulatoryData.h"

class CalcResults;
class GroupComposition;

// The oxygen atom's mass in the molar masses of the bases (C 12.011, H 1.008, O 15.999).
inline constexpr double kOxygenAtomMass = 15.999;

struct RegulatedFigure {
  Regulated quantity = Regulated::kBenzene;
  std::optional<double> value;   // none when it cannot be computed: shown as "-", never 0
  std::optional<double> limit;   // the chosen set's maximum, if it sets one
  std::optional<bool> complies;  // only when both are there; value <= limit complies
};

struct ComplianceSummary {
  std::vector<RegulatedFigure> figures;  // every quantity, in the order of Regulated
  std::string limitSet;                  // the chosen set's name; empty for none
  std::string limitTitle;
  std::string limitSource;
  // The known components' share of the sample's mass, per cent (the known mass total); none
  // when the analyses weigh nothing.
  std::optional<double> identifiedMass;
  double minIdentified = kDefaultMinIdentified;  // per cent
  // While limits are set but less than minIdentified of the mass is identified: why no figure
  // has a verdict, one clause with the share ("" otherwise). NoVerdictSentence makes it a sentence.
  std::u16string noVerdictReason;
};

// From the summaries of the last recalculation (means over the analyses), the group table of
// the volume basis, and the names of the library's base (0 GOST, 1 ASTM). Benzene and the
// oxygenate classes sum the volume % of their members; a component of the oxygenate group that
// the data does not name counts as another oxygenate. Oxygen, mass %, sums massPercent × oxygen
// atoms × 15.999 ÷ molar mass over the oxygenates; it cannot be computed while an oxygenate
// found has no molar mass or no known atom count. With no component summary at all, nothing
// can be computed.
// Verdicts are given only when at least `minIdentified` per cent of the sample's mass is
// identified; below it every figure keeps its value and none has a verdict (noVerdictReason).
ComplianceSummary ComputeCompliance(const CalcResults& results, const GroupComposition& groups, int base,
                                    const RegulatoryData& data, const LimitSet* limits,
                                    double minIdentified = kDefaultMinIdentified);

// The sentence that says no verdict is given and why, for the page, the messages and the
// report's sections; "" while verdicts are given.
std::u16string NoVerdictSentence(const ComplianceSummary& summary);

// The summary as the page and the report show it: one row per quantity with the label, the
// value ("%.6g", "-" when it cannot be computed), the limit ("" when none) and the verdict
// ("соответствует" / "не соответствует", "" without a limit or a value).
TextTable ComplianceTexts(const ComplianceSummary& summary);
