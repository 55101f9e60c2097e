// What a protocol concludes: parallels, the share identified, the verdict or why none.
#include "calc/Conclusion.h"

#include <cmath>

#include "calc/CalcResults.h"
#include "calc/ComplianceSummary.h"

namespace {

// Draws a run's conclusion from figures already computed. DrawConclusion judges the parallels,
// takes the identified share from the totals, and judges the limits only when it is given a
// summary. Whatever cannot be judged stays an empty optional, so callers must tell "none" from
// false.
void JudgeParallels(const CalcResults& results, std::size_t analysisCount, Conclusion& conclusion) {
  if (analysisCount < 2) return;
  bool judged = false;
  for (const ComponentSummary& s : results.m_summaries) {
    if (s.foundIn < 2) continue;
    // Set only by a component found at least twice; otherwise an empty notRepeatable list would
    // pass for agreement.
    judged = true;
    if (!s.conforms) conclusion.notRepeatable.push_back({s.name, s.discrepancy, s.tolerance});
  }
  if (judged) conclusion.repeatable = conclusion.notRepeatable.empty();
}

void JudgeLimits(const ComplianceSummary& summary, Conclusion& conclusion) {
  conclusion.limitsChosen = true;
  conclusion.limitTitle = summary.limitTitle.empty() ? summary.limitSet : summary.limitTitle;
  conclusion.noVerdictReason = summary.noVerdictReason;
  bool limited = false;
  for (const RegulatedFigure& figure : summary.figures) {
    if (!figure.limit) continue;
    limited = true;
    if (!figure.value) conclusion.notComputed.push_back(figure.quantity);
    else if (figure.complies == false) conclusion.exceeded.push_back({figure.quantity, *figure.value, *figure.limit});
    // A value and a limit without a verdict: the summary holds its verdicts back.
    else if (!figure.complies) conclusion.verdictsWithheld = true;
  }
  // Withheld verdicts leave complies empty, with noVerdictReason giving the cause.
  if (conclusion.verdictsWithheld) return;
  // One exceeded limit settles the verdict even if other figures are missing: 1.2 against 1.0
  // gives false. A true verdict needs at least one limit and a value for each limited quantity.
  if (!conclusion.exceeded.empty()) conclusion.complies = false;
  else if (limited && conclusion.notComputed.empty()) conclusion.complies = true;
}

}  // namespace

Conclusion DrawConclusion(const CalcResults& results, std::size_t analysisCount, const ComplianceSummary* summary) {
  Conclusion conclusion;
  conclusion.analysisCount = analysisCount;
  JudgeParallels(results, analysisCount, conclusion);
  const ConcentrationTotals& totals = results.m_totals;
  if (analysisCount > 0 && totals.all.mass > 0.0 && std::isfinite(totals.known.mass))
    conclusion.identifiedMass = totals.known.mass;
  if (summary) JudgeLimits(*summary, conclusion);
  return conclusion;
}
