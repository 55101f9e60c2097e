// The linear retention index of a time, interpolated and extrapolated from the n-paraffin markers.
#include "calc/RetentionIndexScale.h"

#include <algorithm>
#include <cmath>

namespace {

// One carbon number, in index units: how far the scale reaches beyond its markers.
constexpr double kReach = 100.0;

double IndexOf(const MarkerTime& m) { return 100.0 * m.carbonNumber; }

}  // namespace

void RetentionIndexScale::Assign(const std::vector<MarkerTime>& markers) {
  m_markers.assign(markers.begin(), markers.end());
  // Stable, so the first of one carbon number stays first; a few markers, mostly in order.
  for (std::size_t i = 1; i < m_markers.size(); ++i)
    for (std::size_t j = i; j > 0 && m_markers[j].carbonNumber < m_markers[j - 1].carbonNumber; --j)
      std::swap(m_markers[j], m_markers[j - 1]);
  m_markers.erase(std::unique(m_markers.begin(), m_markers.end(),
                              [](const MarkerTime& a, const MarkerTime& b) { return a.carbonNumber == b.carbonNumber; }),
                  m_markers.end());
  m_usable = m_markers.size() >= 2;
  for (std::size_t i = 0; i < m_markers.size(); ++i) {
    if (!std::isfinite(m_markers[i].time)) m_usable = false;
    if (i > 0 && !(m_markers[i - 1].time < m_markers[i].time)) m_usable = false;
  }
  m_slopes.clear();
  if (!m_usable) return;
  for (std::size_t i = 0; i + 1 < m_markers.size(); ++i)
    m_slopes.push_back((IndexOf(m_markers[i + 1]) - IndexOf(m_markers[i])) / (m_markers[i + 1].time - m_markers[i].time));
  m_lowest = IndexOf(m_markers.front()) - kReach;
  m_highest = IndexOf(m_markers.back()) + kReach;
}
