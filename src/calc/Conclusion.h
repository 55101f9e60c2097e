#pragma once
// What a protocol concludes from a run: whether the parallel chromatograms agree, how much of
// the sample's mass was identified, and, while a limit set is chosen, whether the sample meets
// it — or why no verdict can be given. The figures stay exact; the report words and rounds them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "components/RegulatoryData.h"

class CalcResults;
struct ComplianceSummary;

// A component found in two or more chromatograms whose discrepancy exceeds its tolerance.
struct NonRepeatable {
  std::u16string name;
  double discrepancy = 0.0;  // mass %
  double tolerance = -1.0;   // mass %; −1 when the method permits none at that content
};

// A limited quantity above its limit.
struct ExceededLimit {
  Regulated quantity = Regulated::kBenzene;
  double value = 0.0;
  double limit = 0.0;
};

struct Conclusion {
  std::size_t analysisCount = 0;
  // None when it cannot be judged: fewer than two chromatograms, or no component in two of them.
  std::optional<bool> repeatable;
  std::vector<NonRepeatable> notRepeatable;  // in the order of the concentration table
  // The known components' share of the sample's mass (the known mass total); none when the
  // analyses weigh nothing (no finite areas).
  std::optional<double> identifiedMass;

  // The verdict against the chosen limit set; all of it only while one is chosen.
  bool limitsChosen = false;
  std::string limitTitle;
  // False as soon as one limit is exceeded; none while a limited figure cannot be computed or
  // the summary withholds its verdicts.
  std::optional<bool> complies;
  std::vector<ExceededLimit> exceeded;
  std::vector<Regulated> notComputed;  // limited quantities without a value
  // Why the summary gives no verdict although its figures have values (the reason it states).
  std::u16string noVerdictReason;
  bool verdictsWithheld = false;
};

// From the last recalculation over `analysisCount` analyses and the regulatory summary that a
// report carries (null: no limit set is chosen).
Conclusion DrawConclusion(const CalcResults& results, std::size_t analysisCount, const ComplianceSummary* summary);
