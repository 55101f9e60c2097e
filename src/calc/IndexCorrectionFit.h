#pragma once
// Fits the correction of a column's retention indices (IndexCorrection) through reference
// peaks. A reference matched wrongly must not bend it, so the fit rests on medians and gives
// no weight to stretches far off the curve the others agree on. The points every fit of one
// analysis shares (the peaks names identified) are taken apart once, so that each retune round
// costs little more than its own references.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calc/IndexCorrection.h"

class IndexCorrectionFit {
 public:
  struct Point {
    double measured = 0.0;  // the reference peak's index on the marker scale
    double offset = 0.0;    // its record's index minus `measured`
  };

  // Fewer references than this give no correction: a curve through a handful of peaks says
  // more about those peaks than about the column.
  static constexpr std::size_t kMinimumReferences = 5;

  // The points every following Fit takes besides its own; they must live as long as those fits
  // (they are copied only when they are not in order of `measured`).
  void Share(const std::vector<Point>& points);

  // The points, the shared ones and `more` (quickest in order of `measured`), are taken stretch
  // by stretch (10 index units): a stretch whose offsets agree within half a unit by their mean,
  // another by their median, at the mean index of its points, weighing as many points as it
  // holds. Through the stretches a curve, piecewise linear between knots every 20 units over
  // their range and constant beyond, minimises the weighted squared offsets plus a penalty on
  // its bends (second differences of neighbouring knots). Its residuals then weigh each
  // stretch anew (Tukey's biweight, scaled by their median), dropping those further than
  // about five deviations off, and the curve is solved again with these weights when a
  // stretch lies further than half that. Too few points, or points that are not finite, give
  // no curve.
  void Fit(const std::vector<Point>& more, IndexCorrection& curve);

 private:
  // The points of one stretch: their count, sums and range of offsets, and where they lie.
  struct Tally {
    std::int64_t stretch = 0;
    double count = 0.0, measured = 0.0, offset = 0.0, least = 0.0, most = 0.0;
    std::size_t from = 0, to = 0;  // in the points it was made of
  };
  struct Stretch {
    double measured;
    double offset;
    double weight;
  };
  // Tallies `points` stretch by stretch into the first `made` of `tallies`; false when they are
  // not in order of `measured` or not all finite (the tallies are then of no use).
  static bool TallyUp(const Point* points, std::size_t count, std::vector<Tally>& tallies, std::size_t& made);
  // The stretch of the shared tally `a` and of the tally `b` of `more` (either may be null).
  Stretch StretchOf(const Tally* a, const Tally* b, const Point* more);
  // The median offset of the points of `a` and `b`, for a stretch whose offsets disagree.
  double MedianOffset(const Tally* a, const Tally* b, const Point* more);
  void Solve(IndexCorrection& curve);

  const std::vector<Point>* m_shared = &m_sortedShared;
  std::vector<Point> m_sortedShared;
  std::vector<Tally> m_sharedTallies;  // the first m_sharedCount
  std::vector<Stretch> m_sharedStretches;  // of the shared points alone, one per tally
  std::size_t m_sharedCount = 0;
  bool m_sharedFinite = true;
  // Working storage, kept between fits.
  std::vector<Point> m_sorted;
  std::vector<Tally> m_moreTallies;  // the first m_moreCount
  std::size_t m_moreCount = 0;
  std::vector<Stretch> m_stretches;
  std::vector<double> m_offsets, m_residuals;
  std::vector<double> m_a0, m_a1, m_a2, m_b;
};
