#include "calc/IndexIdentifier.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "calc/CalcResults.h"
#include "calc/MessageLists.h"
#include "components/CComponentLibrary.h"
#include "data/Analysis.h"
#include "platform/Format.h"
#include "res/ResourceModule.h"

namespace {

constexpr double kMaxTabledIndex = 100000.0;

}  // namespace

bool IsMarker(const Component& component) { return component.group == 1 && component.carbonNumber > 0; }

std::vector<MarkerTime> MarkerTimes(const Analysis& analysis, const CComponentLibrary& library) {
  std::vector<MarkerTime> markers;
  for (const Peak& peak : analysis.peaks) {
    if (peak.name.empty()) continue;
    const Component* c = library.FindByName(peak.name);
    if (c && IsMarker(*c)) markers.push_back({c->carbonNumber, peak.time});
  }
  return markers;
}

IndexIdentifier::IndexIdentifier(const CComponentLibrary& library, const IdentificationOptions& options)
    : m_library(library),
      m_records(library.m_components.data()),
      m_options(options),
      m_ownFormat(res::LoadString(res::IDS_MSG_INDEX_OWN_MARKERS)),
      m_markerAnalysisFormat(res::LoadString(res::IDS_MSG_INDEX_MARKER_ANALYSIS)),
      m_noMarkers(res::LoadString(res::IDS_MSG_NO_MARKERS)) {
  if (options.markerAnalysis) m_markerScale.Assign(MarkerTimes(*options.markerAnalysis, library));
  const std::vector<Component>& records = library.m_components;
  const std::size_t n = records.size();
  // A record without an index (0, as the editor gives a new one) cannot be found by index.
  for (std::size_t r = 0; r < n; ++r)
    if (std::isfinite(records[r].index) && records[r].index > 0.0) m_byIndex.push_back({records[r].index, r});
  std::sort(m_byIndex.begin(), m_byIndex.end(),
            [](const Entry& a, const Entry& b) { return a.index != b.index ? a.index < b.index : a.record < b.record; });
  // Indices of a base run to a few thousand; a table for absurd ones would be too large, and
  // then every lookup starts from the first entry.
  if (!m_byIndex.empty() && m_byIndex.back().index < kMaxTabledIndex) {
    m_firstAtLeast.resize(static_cast<std::size_t>(m_byIndex.back().index) + 2);
    std::size_t e = 0;
    for (std::size_t k = 0; k < m_firstAtLeast.size(); ++k) {
      while (e < m_byIndex.size() && m_byIndex[e].index < static_cast<double>(k)) ++e;
      m_firstAtLeast[k] = static_cast<std::uint32_t>(e);
    }
  }
  m_canonical.resize(n);
  m_markerCarbon.resize(n);
  std::unordered_map<std::int32_t, std::size_t> firstWithId;
  for (std::size_t r = 0; r < n; ++r) {
    m_canonical[r] = firstWithId.emplace(records[r].id, r).first->second;
    m_markerCarbon[r] = IsMarker(records[r]) ? records[r].carbonNumber : 0;
  }
  m_takenByName.assign(n, 0);
  m_claims.assign(n, Claim{});
}

// After 2^32 analyses the stamps start over from clean tables.
void IndexIdentifier::Restamp() {
  std::fill(m_takenByName.begin(), m_takenByName.end(), 0);
  std::fill(m_claims.begin(), m_claims.end(), Claim{});
  m_stamp = 1;
}

const IndexIdentifier::Entry* IndexIdentifier::Nearest(double index) const {
  // right: the first entry whose index is not below `index`.
  const std::size_t n = m_byIndex.size();
  std::size_t right = 0;
  if (index >= m_firstAtLeast.size()) right = m_firstAtLeast.empty() ? 0 : n;
  else if (index > 0.0) right = m_firstAtLeast[static_cast<std::size_t>(index)];
  while (right < n && m_byIndex[right].index < index) ++right;
  const Entry* above = right == n ? nullptr : &m_byIndex[right];
  const Entry* below = nullptr;
  if (right > 0) {
    // The first of the records that share the index just below: the earliest in library order.
    std::size_t first = right - 1;
    while (first > 0 && m_byIndex[first - 1].index == m_byIndex[first].index) --first;
    below = &m_byIndex[first];
  }
  if (!above) return below;
  if (!below) return above;
  const double up = above->index - index, down = index - below->index;
  if (up != down) return up < down ? above : below;
  return above->record < below->record ? above : below;
}

void IndexIdentifier::Consider(PeakResult& peak, std::size_t i, const RetentionIndexScale& scale,
                               std::size_t& segment) {
  peak.retentionIndex = scale.IndexAt(peak.retentionTime, segment);
  if (!peak.retentionIndex) return;
  const Entry* nearest = Nearest(*peak.retentionIndex);
  if (!nearest) return;
  const double distance = std::fabs(*peak.retentionIndex - nearest->index);
  if (!(distance <= m_options.window)) return;
  const std::size_t canonical = m_canonical[nearest->record];
  if (m_takenByName[canonical] == m_stamp) return;
  Claim& claim = m_claims[canonical];
  if (claim.stamp != m_stamp) {
    claim = Claim{m_stamp, i, nearest->record, distance};
    m_claimed.push_back(canonical);
  } else if (distance < claim.distance) {
    claim = Claim{m_stamp, i, nearest->record, distance};
  }
}

std::int32_t IndexIdentifier::Assign(AnalysisResult& result) {
  for (std::size_t canonical : m_claimed) {
    const Claim& claim = m_claims[canonical];
    PeakResult& p = result.peaks[claim.peak];
    p.component = &m_library.m_components[claim.record];
    p.identifiedBy = IdentifiedBy::Index;
    p.name = p.component->name;
  }
  return static_cast<std::int32_t>(m_claimed.size());
}

void IndexIdentifier::AddMessage(const AnalysisResult& result, std::int32_t count, MessageLists& messages) {
  const std::vector<MarkerTime>& markers = result.indexScale.Markers();
  const bool same = markers.size() == m_listedCarbons.size() &&
                    std::equal(markers.begin(), markers.end(), m_listedCarbons.begin(),
                               [](const MarkerTime& m, std::int32_t c) { return m.carbonNumber == c; });
  if (!same) {
    m_listedCarbons.clear();
    m_markerList.clear();
    for (const MarkerTime& m : markers) {
      if (!m_markerList.empty()) m_markerList += u", ";
      m_markerList += platform::Format(u"C%d", m.carbonNumber);
      m_listedCarbons.push_back(m.carbonNumber);
    }
  }
  if (result.ownMarkers)
    messages.AddInfo(platform::Format(m_ownFormat, result.number, count, m_markerList));
  else
    messages.AddInfo(
        platform::Format(m_markerAnalysisFormat, result.number, count, m_options.markerAnalysis->id, m_markerList));
}

void IndexIdentifier::Identify(AnalysisResult& result, MessageLists& messages) {
  result.indexScale.Assign(m_ownMarkers);
  result.ownMarkers = result.indexScale.Usable();
  if (!result.ownMarkers) result.indexScale = m_markerScale;
  const RetentionIndexScale& scale = result.indexScale;
  if (!scale.Usable()) {
    messages.AddWarning(platform::Format(m_noMarkers, result.number));
    return;
  }
  m_claimed.clear();
  std::size_t segment = 0;
  for (std::size_t i : m_candidates) Consider(result.peaks[i], i, scale, segment);
  AddMessage(result, Assign(result), messages);
}
