#pragma once
// How far a laboratory's column puts compounds from the base's retention indices, along the
// run: the base's index minus the index measured on the marker scale, as a smooth function of
// the measured index (IndexCorrectionFit fits it through reference peaks). Piecewise linear
// between knots every 20 index units over the references' range, constant beyond it.
#include <algorithm>
#include <cstddef>
#include <vector>

class IndexCorrection {
 public:
  bool Empty() const { return m_values.empty(); }
  void Clear() { m_values.clear(); }
  // The correction at `measured`; 0 without a curve. Inline: a fit and every retune round read
  // it for each of their points.
  double At(double measured) const {
    if (m_values.empty()) return 0.0;
    constexpr double kPerKnot = 1.0 / kKnotStep;
    const double u = (std::min(measured, m_last) - m_first) * kPerKnot;
    if (!(u > 0.0)) return m_values.front();  // NaN included
    const std::size_t last = m_values.size() - 1;
    if (u >= static_cast<double>(last)) return m_values.back();
    const auto k = static_cast<std::size_t>(u);
    const double t = u - static_cast<double>(k);
    return (1.0 - t) * m_values[k] + t * m_values[k + 1];
  }
  // The least and the greatest correction along the curve; 0 without one.
  double Least() const;
  double Greatest() const;
  // The most the two curves differ by (at the knots of either).
  double Distance(const IndexCorrection& other) const;

  static constexpr double kKnotStep = 20.0;

 private:
  friend class IndexCorrectionFit;
  double m_first = 0.0;          // index of the first knot, where the range begins
  double m_last = 0.0;           // where the range ends
  std::vector<double> m_values;  // at the knots
};
