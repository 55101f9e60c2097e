// Fits a column's index correction through reference peaks, so that no wrong match bends it.
#include "calc/IndexCorrectionFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The stretch whose points are taken together.
constexpr double kStretch = 10.0;
constexpr double kPerStretch = 1.0 / kStretch;
constexpr double kKnotStep = IndexCorrection::kKnotStep;
constexpr double kPerKnot = 1.0 / kKnotStep;
// The points of a stretch agree when their offsets lie within half a unit of each other: a
// wrong match lies further off, its record being a unit or more from the right one.
constexpr double kAgreement = 0.5;
// The penalty on a knot's bend against the squared offset of one reference: small enough for
// the curve to follow a hump of two units within one carbon number, large enough to carry it
// over stretches without references.
constexpr double kBendPenalty = 0.1;
// Keeps the system solvable where no reference pins the curve: such knots lean to no correction.
constexpr double kRidge = 1e-6;
// Tukey's biweight constant (95 % efficiency on normal residuals) and the least deviation the
// weights assume: below a few hundredths of a unit references agree as well as indices are given.
constexpr double kBiweight = 4.685;
constexpr double kLeastDeviation = 0.05;
// Stretches within half the biweight's limit keep weights that move the curve by little: while
// every stretch lies there the curve is not solved again.
constexpr double kFar = 0.5;

bool ByMeasured(const IndexCorrectionFit::Point& a, const IndexCorrectionFit::Point& b) {
  return a.measured < b.measured;
}

// The median of `values` (the upper one of an even count); reorders them. A stretch holds a few
// points: they are sorted by insertion.
double Median(double* first, double* last) {
  double* middle = first + (last - first) / 2;
  if (last - first > 16) {
    std::nth_element(first, middle, last);
    return *middle;
  }
  for (double* i = first + 1; i < last; ++i)
    for (double* j = i; j > first && *j < *(j - 1); --j) std::swap(*j, *(j - 1));
  return *middle;
}

}  // namespace

bool IndexCorrectionFit::TallyUp(const Point* points, std::size_t count, std::vector<Tally>& tallies,
                                 std::size_t& made) {
  made = 0;
  if (count == 0) return true;
  // At most a stretch per point; the storage only grows, so no fit fills it anew.
  if (tallies.size() < count) tallies.resize(count);
  Tally* tally = tallies.data();
  // A stretch at a time, its sums in locals: the inner loop adds and compares, nothing more.
  bool ordered = true, finite = true;
  double previous = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count;) {
    const double scaled = points[i].measured * kPerStretch;
    // Truncation is the floor of a positive index, and cheaper than the call.
    const double stretch = scaled >= 0.0 && scaled < 4e18 ? static_cast<double>(static_cast<std::int64_t>(scaled))
                                                          : std::floor(scaled);
    if (!std::isfinite(stretch)) return false;
    const double end = (stretch + 1.0) * kStretch;  // where this stretch ends
    const std::size_t from = i;
    double measured = 0.0, offset = 0.0, least = points[i].offset, most = least;
    for (; i < count && points[i].measured < end; ++i) {
      const Point& p = points[i];
      ordered &= p.measured >= previous;
      previous = p.measured;
      measured += p.measured;
      offset += p.offset;
      least = std::min(least, p.offset);
      most = std::max(most, p.offset);
    }
    if (i == from) return false;  // never: a finite floor puts the point in its stretch; no endless loop
    // A sum of finite offsets is finite (they are indices, far from overflow); a sum that is not
    // has its culprit sought point by point.
    if (!std::isfinite(offset))
      for (std::size_t j = from; j < i; ++j) finite &= static_cast<bool>(std::isfinite(points[j].offset));
    Tally& t = tally[made++];
    t.stretch = static_cast<std::int64_t>(stretch);
    t.count = static_cast<double>(static_cast<std::int64_t>(i - from));
    t.measured = measured;
    t.offset = offset;
    t.least = least;
    t.most = most;
    t.from = from;
    t.to = i;
  }
  return ordered && finite && std::isfinite(previous);
}

// Small, and made for every stretch of every fit: defined before its callers so that it is
// inlined; the rare median lies outside it.
inline IndexCorrectionFit::Stretch IndexCorrectionFit::StretchOf(const Tally* a, const Tally* b, const Point* more) {
  const Tally& first = a ? *a : *b;
  double count = 0.0 + first.count, measured = 0.0 + first.measured, offset = 0.0 + first.offset;
  double least = first.least, most = first.most;
  if (a && b) {
    count += b->count;
    measured += b->measured;
    offset += b->offset;
    least = std::min(least, b->least);
    most = std::max(most, b->most);
  }
  // Points that agree are taken by their mean; among points that do not, one matched wrongly
  // may lie far off, and the median leaves it aside.
  if (most - least > kAgreement) return {measured / count, MedianOffset(a, b, more), count};
  return {measured / count, offset / count, count};
}

double IndexCorrectionFit::MedianOffset(const Tally* a, const Tally* b, const Point* more) {
  m_offsets.clear();
  if (a)
    for (std::size_t i = a->from; i < a->to; ++i) m_offsets.push_back((*m_shared)[i].offset);
  if (b)
    for (std::size_t i = b->from; i < b->to; ++i) m_offsets.push_back(more[i].offset);
  return Median(m_offsets.data(), m_offsets.data() + m_offsets.size());
}

void IndexCorrectionFit::Share(const std::vector<Point>& points) {
  m_shared = &points;
  m_sharedFinite = TallyUp(points.data(), points.size(), m_sharedTallies, m_sharedCount);
  if (!m_sharedFinite) {
    // Out of order (or not finite): in order they are tallied again.
    m_sortedShared.assign(points.begin(), points.end());
    std::sort(m_sortedShared.begin(), m_sortedShared.end(), ByMeasured);
    m_shared = &m_sortedShared;
    m_sharedFinite = TallyUp(m_shared->data(), m_shared->size(), m_sharedTallies, m_sharedCount);
  }
  const std::size_t n = m_sharedCount;
  m_sharedStretches.resize(n);
  const Tally* tallies = m_sharedTallies.data();
  Stretch* stretches = m_sharedStretches.data();
  for (std::size_t i = 0; i < n; ++i) stretches[i] = StretchOf(&tallies[i], nullptr, nullptr);
}

void IndexCorrectionFit::Fit(const std::vector<Point>& more, IndexCorrection& curve) {
  curve.m_values.clear();
  const std::vector<Point>& shared = *m_shared;
  if (shared.size() + more.size() < kMinimumReferences || !m_sharedFinite) return;
  const Point* sorted = more.data();
  if (!TallyUp(sorted, more.size(), m_moreTallies, m_moreCount)) {
    m_sorted.assign(more.begin(), more.end());
    std::sort(m_sorted.begin(), m_sorted.end(), ByMeasured);
    sorted = m_sorted.data();
    if (!TallyUp(sorted, more.size(), m_moreTallies, m_moreCount)) return;
  }

  // The stretches of both, in order; those of the shared points alone as they were made.
  m_stretches.clear();
  std::size_t a = 0, b = 0;
  const std::size_t as = m_sharedCount, bs = m_moreCount;
  while (a < as || b < bs) {
    if (b == bs || (a < as && m_sharedTallies[a].stretch < m_moreTallies[b].stretch)) {
      m_stretches.push_back(m_sharedStretches[a++]);
    } else if (a == as || m_moreTallies[b].stretch < m_sharedTallies[a].stretch) {
      m_stretches.push_back(StretchOf(nullptr, &m_moreTallies[b++], sorted));
    } else {
      m_stretches.push_back(StretchOf(&m_sharedTallies[a++], &m_moreTallies[b++], sorted));
    }
  }

  double lowest = shared.empty() ? sorted[0].measured : shared.front().measured;
  double highest = shared.empty() ? sorted[more.size() - 1].measured : shared.back().measured;
  if (!more.empty()) {
    lowest = std::min(lowest, sorted[0].measured);
    highest = std::max(highest, sorted[more.size() - 1].measured);
  }
  curve.m_first = lowest;
  curve.m_last = highest;
  curve.m_values.resize(static_cast<std::size_t>((highest - lowest) * kPerKnot) + 2);
  Solve(curve);

  // Weights from the residuals, scaled by their median; solved again when some stretch lies far
  // enough off the curve for its weight to matter. The limit is never below a least one, so
  // while every residual stays within half of that nothing is solved again.
  m_residuals.resize(m_stretches.size());
  double largest = 0.0;
  for (std::size_t i = 0; i < m_stretches.size(); ++i) {
    m_residuals[i] = m_stretches[i].offset - curve.At(m_stretches[i].measured);
    largest = std::max(largest, std::fabs(m_residuals[i]));
  }
  if (largest <= kFar * kBiweight * kLeastDeviation) return;
  m_offsets.resize(m_stretches.size());
  for (std::size_t i = 0; i < m_stretches.size(); ++i) m_offsets[i] = std::fabs(m_residuals[i]);
  const double limit =
      kBiweight * std::max(1.4826 * Median(m_offsets.data(), m_offsets.data() + m_offsets.size()), kLeastDeviation);
  if (largest <= kFar * limit) return;
  for (std::size_t i = 0; i < m_stretches.size(); ++i) {
    const double u = m_residuals[i] / limit;
    m_stretches[i].weight = std::fabs(u) < 1.0 ? m_stretches[i].weight * (1.0 - u * u) * (1.0 - u * u) : 0.0;
  }
  Solve(curve);
}

void IndexCorrectionFit::Solve(IndexCorrection& curve) {
  std::vector<double>& values = curve.m_values;
  const std::size_t knots = values.size();  // at least two
  // The normal equations: a symmetric band of width two (a0 the diagonal, a1 and a2 the two
  // below it).
  m_a0.assign(knots, kRidge);
  m_a1.assign(knots, 0.0);
  m_a2.assign(knots, 0.0);
  m_b.assign(knots, 0.0);
  double* a0 = m_a0.data();
  double* a1 = m_a1.data();
  double* a2 = m_a2.data();
  double* b = m_b.data();
  double* v = values.data();
  const double first = curve.m_first;
  for (const Stretch& s : m_stretches) {
    if (s.weight <= 0.0) continue;
    const double u = (s.measured - first) * kPerKnot;
    const std::size_t k = std::min(static_cast<std::size_t>(std::max(u, 0.0)), knots - 2);
    const double t = u - static_cast<double>(static_cast<std::int64_t>(k)), r = 1.0 - t;
    const double wr = s.weight * r, wt = s.weight * t;
    a0[k] += wr * r;
    a0[k + 1] += wt * t;
    a1[k] += wr * t;
    b[k] += wr * s.offset;
    b[k + 1] += wt * s.offset;
  }
  // The bend at knot k is values[k − 1] − 2 values[k] + values[k + 1].
  for (std::size_t k = 1; k + 1 < knots; ++k) {
    a0[k - 1] += kBendPenalty;
    a0[k] += 4.0 * kBendPenalty;
    a0[k + 1] += kBendPenalty;
    a1[k - 1] -= 2.0 * kBendPenalty;
    a1[k] -= 2.0 * kBendPenalty;
    a2[k - 1] += kBendPenalty;
  }
  // Cholesky factor of the band, in place (a0 its diagonal, a1 and a2 the two below), then the
  // two triangular solutions; the first and last rows, which lack neighbours, apart from the
  // loops. The ridge keeps each pivot positive, short of damaged input.
  auto pivot = [](double d) { return std::sqrt(std::max(d, kRidge)); };
  a0[0] = pivot(a0[0]);
  a1[0] /= a0[0];
  if (knots > 2) a2[0] /= a0[0];
  a0[1] = pivot(a0[1] - a1[0] * a1[0]);
  if (knots > 2) a1[1] = (a1[1] - a2[0] * a1[0]) / a0[1];
  if (knots > 3) a2[1] /= a0[1];
  for (std::size_t k = 2; k < knots; ++k) {
    a0[k] = pivot(a0[k] - a1[k - 1] * a1[k - 1] - a2[k - 2] * a2[k - 2]);
    if (k + 1 < knots) a1[k] = (a1[k] - a2[k - 1] * a1[k - 1]) / a0[k];
    if (k + 2 < knots) a2[k] /= a0[k];
  }
  b[0] = b[0] / a0[0];
  b[1] = (b[1] - a1[0] * b[0]) / a0[1];
  for (std::size_t k = 2; k < knots; ++k) b[k] = (b[k] - a1[k - 1] * b[k - 1] - a2[k - 2] * b[k - 2]) / a0[k];
  v[knots - 1] = b[knots - 1] / a0[knots - 1];
  v[knots - 2] = (b[knots - 2] - a1[knots - 2] * v[knots - 1]) / a0[knots - 2];
  for (std::size_t k = knots - 2; k-- > 0;) v[k] = (b[k] - a1[k] * v[k + 1] - a2[k] * v[k + 2]) / a0[k];
}
