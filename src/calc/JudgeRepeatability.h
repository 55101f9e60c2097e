#pragma once
// The repeatability rule for two or more chromatograms of one sample, and the messages about
// too few chromatograms.
#include <cstddef>

class MessageLists;

struct RepeatabilityVerdict {
  double discrepancy = -1.0;  // max − min, mass %
  double tolerance = -1.0;    // permitted discrepancy, mass %; −1 when none is defined
  bool conforms = false;      // tolerance >= discrepancy
};

// By the mean mass per cent: up to 1.0 → 0.1; up to 10.0 → 0.4; up to 45.0 → 1.2 (upper
// bounds inclusive); above, or not a number → −1, which never conforms.
RepeatabilityVerdict JudgeRepeatability(double meanMass, double minMass, double maxMass);

// n = 0: the error "at least 1 chromatogram"; n = 1: the warning "at least 2 chromatograms";
// otherwise nothing.
void AddAnalysisCountMessage(MessageLists& messages, std::size_t analysisCount);
