#pragma once
// The linear retention index of a time, from the retention times of n-paraffins (the markers,
// index 100 × carbon number): interpolated between the two markers around the time, and
// extrapolated from the two nearest markers up to one carbon number beyond the markers' range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

struct MarkerTime {
  std::int32_t carbonNumber = 0;
  double time = 0.0;  // minutes
};

class RetentionIndexScale {
 public:
  RetentionIndexScale() = default;
  explicit RetentionIndexScale(const std::vector<MarkerTime>& markers) { Assign(markers); }

  // Markers in any order; of several with one carbon number the first given counts. The scale
  // is usable with at least two markers whose times rise strictly with their carbon number:
  // markers out of elution order mean a misnamed peak, and no index is then trusted. Reuses
  // the storage of the markers before.
  void Assign(const std::vector<MarkerTime>& markers);
  // No markers: not usable.
  void Clear() {
    m_markers.clear();
    m_slopes.clear();
    m_usable = false;
  }

  bool Usable() const { return m_usable; }
  // By ascending carbon number.
  const std::vector<MarkerTime>& Markers() const { return m_markers; }

  // None when the scale is not usable, the time is not finite, or the index would lie more
  // than 100 units beyond the first or last marker.
  std::optional<double> IndexAt(double time) const {
    std::size_t segment = 0;
    return IndexAt(time, segment);
  }
  // The same, for times met mostly in rising order: `segment` (0 at first) remembers where the
  // last time lay, so the next one is found in a step or two.
  std::optional<double> IndexAt(double time, std::size_t& segment) const {
    if (!m_usable || !std::isfinite(time)) return std::nullopt;
    // Segment j runs from marker j to marker j + 1; the first and last also reach outwards.
    const std::size_t last = m_markers.size() - 2;
    std::size_t j = segment < last ? segment : last;
    while (j < last && time >= m_markers[j + 1].time) ++j;
    while (j > 0 && time < m_markers[j].time) --j;
    segment = j;
    if (time == m_markers[j + 1].time) return 100.0 * m_markers[j + 1].carbonNumber;  // the last marker
    const MarkerTime& a = m_markers[j];
    // (index_b − index_a) / (t_b − t_a) is the segment's slope, divided once in Assign.
    const double index = 100.0 * a.carbonNumber + m_slopes[j] * (time - a.time);
    if (!(index >= m_lowest && index <= m_highest)) return std::nullopt;  // NaN and inf included
    return index;
  }
  // Calls take(i, index) for each of `count` times in turn, with IndexAt's index of times[i]
  // (NaN where it gives none). For the many times of one run, mostly in rising order: a time
  // within the segment of the one before costs a multiplication (between two markers no bound
  // can be passed), and `take` works on it where it stands.
  template <class Take>
  void IndexesAt(const double* times, std::size_t count, Take&& take) const {
    // The segment in hand, from one marker up to (not including) the next; empty at first.
    double from = 0.0, to = 0.0, base = 0.0, slope = 0.0;
    std::size_t segment = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double time = times[i];
      if (time >= from && time < to) {
        // The same sum as IndexAt's, so that both give the same digits.
        take(i, base + slope * (time - from));
        continue;
      }
      const std::optional<double> index = IndexAt(time, segment);
      take(i, index ? *index : std::numeric_limits<double>::quiet_NaN());
      if (!index) continue;
      from = m_markers[segment].time;
      to = m_markers[segment + 1].time;
      base = 100.0 * m_markers[segment].carbonNumber;
      slope = m_slopes[segment];
    }
  }

 private:
  std::vector<MarkerTime> m_markers;
  std::vector<double> m_slopes;  // index units per minute, of each segment
  bool m_usable = false;
  // The scale's reach: one carbon number beyond the first and the last marker.
  double m_lowest = 0.0, m_highest = 0.0;
};
