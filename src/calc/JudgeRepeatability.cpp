// The repeatability rule of parallel chromatograms and the messages about too few of them.
#include "calc/JudgeRepeatability.h"

#include "calc/MessageLists.h"
#include "res/ResourceModule.h"

RepeatabilityVerdict JudgeRepeatability(double meanMass, double minMass, double maxMass) {
  RepeatabilityVerdict v;
  v.discrepancy = maxMass - minMass;
  // Comparisons in this order; a mean that is not a number passes none of them.
  if (meanMass <= 1.0) v.tolerance = 0.1;
  else if (meanMass <= 10.0) v.tolerance = 0.4;
  else if (meanMass <= 45.0) v.tolerance = 1.2;
  else v.tolerance = -1.0;
  v.conforms = v.tolerance >= v.discrepancy;
  return v;
}

void AddAnalysisCountMessage(MessageLists& messages, std::size_t analysisCount) {
  if (analysisCount == 0) messages.AddError(res::LoadString(res::IDS_NEED_ONE));
  else if (analysisCount == 1) messages.AddWarning(res::LoadString(res::IDS_NEED_TWO));
}
