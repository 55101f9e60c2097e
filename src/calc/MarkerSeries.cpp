// Finds a marker analysis's n-paraffin series, by its peaks' names or their heights and spacing.
#include "calc/MarkerSeries.h"

#include <algorithm>
#include <cmath>

#include "calc/IndexIdentifier.h"
#include "data/Analysis.h"
#include "platform/Format.h"
#include "res/ResourceModule.h"

namespace {

// A peak of the series is at least this share of the typical size of the largest five: an
// n-paraffin standard holds its compounds in similar amounts, impurities far less.
constexpr double kTallShare = 0.2;
constexpr std::size_t kTypicalOf = 5;
constexpr std::size_t kLeastSeries = 3;
// From one spacing to the next the series may grow (an isothermal start) or shrink a little (a
// programme's later part), but not jump: a peak missing doubles a spacing, one too many halves it.
constexpr double kLeastGrowth = 0.6, kMostGrowth = 2.5;
// Nor may the growth itself change abruptly.
constexpr double kLeastTurn = 0.6, kMostTurn = 1.0 / 0.6;

struct Tall {
  double time;
  double size;
};

// Where the spacing of `peaks` (in order) stops changing smoothly: the index of the spacing that
// breaks the series (0 for none).
std::size_t Jump(const std::vector<Tall>& peaks, std::size_t from) {
  double previousGrowth = 0.0;
  for (std::size_t i = from + 1; i + 1 < peaks.size(); ++i) {
    const double before = peaks[i].time - peaks[i - 1].time, after = peaks[i + 1].time - peaks[i].time;
    if (!(before > 0.0) || !(after > 0.0)) return i;
    const double growth = after / before;
    if (growth < kLeastGrowth || growth > kMostGrowth) return i;
    if (previousGrowth > 0.0) {
      const double turn = growth / previousGrowth;
      if (turn < kLeastTurn || turn > kMostTurn) return i;
    }
    previousGrowth = growth;
  }
  return 0;
}

MarkerSeries ByShape(const Analysis& analysis, std::int32_t firstCarbon) {
  MarkerSeries series;
  std::vector<Tall> peaks;
  for (const Peak& p : analysis.peaks) {
    const double size = p.height > 0.0 ? p.height : p.area;
    if (std::isfinite(p.time) && std::isfinite(size) && size > 0.0) peaks.push_back({p.time, size});
  }
  std::stable_sort(peaks.begin(), peaks.end(), [](const Tall& a, const Tall& b) { return a.time < b.time; });
  std::vector<double> sizes;
  for (const Tall& p : peaks) sizes.push_back(p.size);
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  const std::size_t typical = std::min(kTypicalOf, sizes.size());
  const double typicalSize = typical ? sizes[typical / 2] : 0.0;
  std::vector<Tall> tall;
  for (const Tall& p : peaks)
    if (p.size >= kTallShare * typicalSize) tall.push_back(p);
  series.tallPeaks = static_cast<std::int32_t>(tall.size());
  if (tall.size() < kLeastSeries) {
    series.problem = MarkerSeriesProblem::kTooFewPeaks;
    return series;
  }
  std::size_t from = 0;
  std::size_t jump = Jump(tall, 0);
  // A solvent before the series: one peak larger than any of it, the series smooth without it.
  if (jump != 0 && tall.size() > kLeastSeries && tall[0].size > tall[1].size && Jump(tall, 1) == 0) {
    from = 1;
    jump = 0;
  }
  if (jump != 0) {
    series.problem = MarkerSeriesProblem::kSpacingJumps;
    series.jumpAt = static_cast<std::int32_t>(jump + 1);
    series.spacingBefore = tall[jump].time - tall[jump - 1].time;
    series.spacingAfter = tall[jump + 1].time - tall[jump].time;
    return series;
  }
  for (std::size_t i = from; i < tall.size(); ++i)
    series.markers.push_back({firstCarbon + static_cast<std::int32_t>(i - from), tall[i].time});
  return series;
}

}  // namespace

MarkerSeries FindMarkerSeries(const Analysis& analysis, const CComponentLibrary& library, std::int32_t firstCarbon) {
  if (firstCarbon > 0) return ByShape(analysis, firstCarbon);
  MarkerSeries series;
  series.markers = MarkerTimes(analysis, library);
  const RetentionIndexScale scale(series.markers);
  if (scale.Usable()) {
    series.markers = scale.Markers();
    return series;
  }
  series.markers.clear();
  const bool named = std::any_of(analysis.peaks.begin(), analysis.peaks.end(), [](const Peak& p) { return !p.name.empty(); });
  series.problem = named ? MarkerSeriesProblem::kNoParaffinNames : MarkerSeriesProblem::kNoNames;
  return series;
}

std::u16string MarkerSeriesProblemText(const MarkerSeries& series, std::uint32_t id) {
  const auto number = static_cast<std::int32_t>(id);
  switch (series.problem) {
    case MarkerSeriesProblem::kNone: return {};
    case MarkerSeriesProblem::kNoNames: return platform::Format(res::LoadString(res::IDS_MSG_MARKERS_NO_NAMES), number);
    case MarkerSeriesProblem::kNoParaffinNames:
      return platform::Format(res::LoadString(res::IDS_MSG_MARKERS_NO_SERIES), number);
    case MarkerSeriesProblem::kTooFewPeaks:
      return platform::Format(res::LoadString(res::IDS_MSG_MARKERS_TOO_FEW), number, series.tallPeaks);
    case MarkerSeriesProblem::kSpacingJumps:
      return platform::Format(res::LoadString(res::IDS_MSG_MARKERS_JUMP), number, series.jumpAt,
                              platform::Format(u"%.2f", series.spacingBefore),
                              platform::Format(u"%.2f", series.spacingAfter));
  }
  return {};
}
