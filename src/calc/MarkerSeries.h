#pragma once
// The n-paraffin series of a marker analysis: found by the names of its peaks, or, in a run
// whose peaks carry no names (an n-paraffin standard exported without its peak table's names),
// by its shape — the tallest peaks, whose spacing changes smoothly from one to the next — and
// numbered from the carbon number of the first, which the user gives.
#include <cstdint>
#include <string>
#include <vector>

#include "calc/RetentionIndexScale.h"

struct Analysis;
class CComponentLibrary;

enum class MarkerSeriesProblem {
  kNone,
  kNoNames,           // no peak has a name, and no first carbon number was given
  kNoParaffinNames,   // the names find no two n-paraffins of the base in elution order
  kTooFewPeaks,       // fewer than three tall peaks
  kSpacingJumps,      // the spacing of the tall peaks jumps: not one homologous series
};

struct MarkerSeries {
  std::vector<MarkerTime> markers;  // in elution order
  MarkerSeriesProblem problem = MarkerSeriesProblem::kNone;
  std::int32_t tallPeaks = 0;       // kTooFewPeaks, kSpacingJumps: how many tall peaks there were
  // kSpacingJumps: the tall peak (1, 2, …) after which the spacing jumps, the spacing before it
  // and the one after it, minutes.
  std::int32_t jumpAt = 0;
  double spacingBefore = 0.0;
  double spacingAfter = 0.0;

  bool Usable() const { return problem == MarkerSeriesProblem::kNone; }
};

// `firstCarbon` 0: the peaks named as n-paraffins of `library` (at least two, in elution
// order); otherwise the series by its shape, its first peak of that carbon number. A series by
// shape needs three peaks; a single peak larger than the rest just before it (a solvent) is
// left out.
MarkerSeries FindMarkerSeries(const Analysis& analysis, const CComponentLibrary& library, std::int32_t firstCarbon);

// The sentence that says what is wrong with the series of marker analysis `id` and what to do
// ("" when it is usable).
std::u16string MarkerSeriesProblemText(const MarkerSeries& series, std::uint32_t id);
