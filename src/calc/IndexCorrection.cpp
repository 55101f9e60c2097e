// The correction of a column's retention indices, read off its knots at any measured index.
#include "calc/IndexCorrection.h"

#include <algorithm>
#include <cmath>

// Finds the extremes of a correction curve and the gap between two curves by reading knots alone,
// since a piecewise linear curve peaks at a knot or at an end of its range. The last knot may lie
// past m_last: for a range of 100 to 130 the knot at 140 is skipped and At(130) stands in.
double IndexCorrection::Least() const {
  if (m_values.empty()) return 0.0;
  double least = At(m_last);
  for (std::size_t k = 0; k < m_values.size() && m_first + static_cast<double>(k) * kKnotStep <= m_last; ++k)
    least = std::min(least, m_values[k]);
  return least;
}

double IndexCorrection::Greatest() const {
  if (m_values.empty()) return 0.0;
  double most = At(m_last);
  for (std::size_t k = 0; k < m_values.size() && m_first + static_cast<double>(k) * kKnotStep <= m_last; ++k)
    most = std::max(most, m_values[k]);
  return most;
}

double IndexCorrection::Distance(const IndexCorrection& other) const {
  double most = 0.0;
  for (const IndexCorrection* a : {this, &other}) {
    const IndexCorrection& b = a == this ? other : *this;
    for (std::size_t k = 0; k < a->m_values.size(); ++k)
      most = std::max(most, std::fabs(a->m_values[k] - b.At(a->m_first + static_cast<double>(k) * kKnotStep)));
  }
  return most;
}
