// Identifies by retention index the peaks no name identified, on a scale retuned from the run.
#include "calc/IndexIdentifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "calc/CalcResults.h"
#include "calc/MarkerSeries.h"
#include "calc/MessageLists.h"
#include "components/CComponentLibrary.h"
#include "data/Analysis.h"
#include "platform/Format.h"
#include "res/ResourceModule.h"

namespace {

// Records whose indices lie within one unit may come off another column in either order.
constexpr double kCrossing = 1.0;
// A cluster of records the column may swap is tracked as a mask of 32 bits.
constexpr std::uint32_t kLargestCluster = 32;
// Before the retune a column may put a compound some two units off the base, a few tenths more
// for its own scatter: references are sought that far, and only where the next record lies
// clearly further.
constexpr double kFirstReach = 3.0;
constexpr double kFirstMargin = 1.5;
// On a retuned scale the references lie within the window (at least one unit) and one unit
// clear of any other record.
constexpr double kLaterReach = 1.0;
constexpr double kLaterMargin = 1.0;
constexpr int kRetuneRounds = 6;
// The retune has settled when the curve moves by less than a twentieth of a unit.
constexpr double kSettled = 0.05;
// Then the peaks identified are the references, until they stay the same.
constexpr int kMatchRounds = 3;
// The first estimate: the departure in steps of a tenth of a unit within the first reach,
// followed stretch by stretch (10 units), changing by at most 0.7 units from one to the next.
constexpr double kEstimateStep = 0.1;
constexpr int kEstimateStates = 61;  // ±kFirstReach
constexpr double kEstimateStretch = 10.0;
constexpr int kEstimateTurn = 7;
// A peak on the scale costs its squared distance to the nearest record in units of 0.35
// (halved), at most 2: a peak of a compound the base lacks weighs no more than that. A change of
// the departure from one stretch to the next costs its square in units of 0.4.
constexpr double kEstimateDeviation = 0.35;
constexpr double kEstimateMiss = 2.0;
constexpr double kEstimateBend = 0.4;
// A peak with this many names within 20 units of it needs no estimate of the departure.
constexpr std::size_t kNamedAround = 3;
constexpr double kNamedReach = 20.0;
// Leaving a peak unmatched costs a little more than a match at the edge of the window.
constexpr double kUnmatched = 1.0 + 1e-6;
// Of matchings that cost the same, the one with the earlier peak, then the earlier record.
constexpr double kPeakPreference = 1e-9;
constexpr double kRecordPreference = 1e-12;

}  // namespace

bool IsMarker(const Component& component) { return component.group == 1 && component.carbonNumber > 0; }

std::vector<MarkerTime> MarkerTimes(const Analysis& analysis, const CComponentLibrary& library) {
  std::vector<MarkerTime> markers;
  for (const Peak& peak : analysis.peaks) {
    if (peak.name.empty()) continue;
    const Component* c = library.FindByAnyName(peak.name);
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
      m_noMarkers(res::LoadString(res::IDS_MSG_NO_MARKERS)),
      m_retunedFormat(res::LoadString(res::IDS_MSG_INDEX_RETUNED)),
      m_spanFormat(res::LoadString(res::IDS_MSG_MARKERS_SPAN)),
      m_disagreeFormat(res::LoadString(res::IDS_MSG_MARKERS_DISAGREE)) {
  if (options.markerAnalysis)
    m_markerScale.Assign(FindMarkerSeries(*options.markerAnalysis, library, options.markerFirstCarbon).markers);
  const std::vector<Component>& records = library.m_components;
  const std::size_t n = records.size();
  m_canonical.resize(n);
  m_markerCarbon.resize(n);
  m_recordIndex.resize(n);
  std::unordered_map<std::int32_t, std::size_t> firstWithId;
  for (std::size_t r = 0; r < n; ++r) {
    m_canonical[r] = firstWithId.emplace(records[r].id, r).first->second;
    m_markerCarbon[r] = IsMarker(records[r]) ? records[r].carbonNumber : 0;
    m_recordIndex[r] = std::isfinite(records[r].index) && records[r].index > 0.0 ? records[r].index : 0.0;
  }
  // A record without an index (0, as the editor gives a new one) cannot be found by index; of
  // records sharing an id only the first is a record to find.
  for (std::size_t r = 0; r < n; ++r)
    if (m_canonical[r] == r && std::isfinite(records[r].index) && records[r].index > 0.0)
      m_byIndex.push_back({records[r].index, r, 0, 0});
  std::sort(m_byIndex.begin(), m_byIndex.end(),
            [](const Entry& a, const Entry& b) { return a.index != b.index ? a.index < b.index : a.record < b.record; });
  std::uint32_t cluster = 0, first = 0;
  for (std::size_t e = 0; e < m_byIndex.size(); ++e) {
    if (e > 0 && (m_byIndex[e].index - m_byIndex[e - 1].index > kCrossing || e - first >= kLargestCluster)) {
      ++cluster;
      first = static_cast<std::uint32_t>(e);
    }
    m_byIndex[e].cluster = cluster;
    m_byIndex[e].bit = static_cast<std::uint32_t>(e) - first;
  }
  m_entryOf.assign(n, kNoEntry);
  for (std::size_t e = 0; e < m_byIndex.size(); ++e) m_entryOf[m_byIndex[e].record] = static_cast<std::uint32_t>(e);
  // Records sharing an id share the first one's entry: a name of any of them takes it.
  for (std::size_t r = 0; r < n; ++r) m_entryOf[r] = m_entryOf[m_canonical[r]];
  m_takenByName.assign(m_byIndex.size(), 0);
  for (const Entry& e : m_byIndex) m_entryIndex.push_back(e.index);
}

// After 2^32 analyses the stamps start over from a clean table.
void IndexIdentifier::Restamp() {
  std::fill(m_takenByName.begin(), m_takenByName.end(), 0);
  m_stamp = 1;
}

void IndexIdentifier::CollectFree() {
  // Every entry is written and only the free ones kept: no branch to mispredict on the names.
  const std::size_t n = m_byIndex.size();
  // Kept at the size of all entries, so that no analysis fills them anew.
  if (m_free.size() < n) {
    m_free.resize(n);
    m_freeIndex.resize(n);
  }
  const std::uint32_t* taken = m_takenByName.data();
  const double* index = m_entryIndex.data();
  std::uint32_t* free = m_free.data();
  double* freeIndex = m_freeIndex.data();
  const std::uint32_t stamp = m_stamp;
  std::size_t kept = 0;
  for (std::size_t e = 0; e < n; ++e) {
    free[kept] = static_cast<std::uint32_t>(e);
    freeIndex[kept] = index[e];
    kept += taken[e] != stamp;
  }
  m_freeCount = kept;
}

void IndexIdentifier::FindReferences(double reach, double margin) {
  m_references.clear();
  const double* records = m_freeIndex.data();
  const std::size_t n = m_freeCount, peaks = m_onScale.size();
  if (n == 0) return;
  std::size_t next = 0;  // the first record not below the candidate; candidates come in order
  for (std::size_t k = 0; k < peaks; ++k) {
    const double x = m_onScale[k].index;
    while (next < n && records[next] < x) ++next;
    // The nearest record, then its neighbours, the next nearest on either side.
    std::size_t entry = next;
    if (next == n || (next > 0 && x - records[next - 1] <= records[next] - x)) entry = next - 1;
    const double d = std::fabs(records[entry] - x);
    if (!(d <= reach)) continue;
    if (entry > 0 && std::fabs(records[entry - 1] - x) < d + margin) continue;
    if (entry + 1 < n && std::fabs(records[entry + 1] - x) < d + margin) continue;
    // No other peak as near to the record: the nearest others lie just before and after.
    const double y = records[entry];
    if (k > 0 && std::fabs(m_onScale[k - 1].index - y) < d + margin) continue;
    if (k + 1 < peaks && std::fabs(m_onScale[k + 1].index - y) < d + margin) continue;
    m_references.push_back({k, m_onScale[k].peak, m_byIndex[m_free[entry]].record});
  }
}

void IndexIdentifier::Correct() {
  for (Candidate& c : m_onScale) c.index = c.measured + m_correction.At(c.measured);
  // A smooth correction keeps the candidates in order but for a few neighbours: a stable
  // insertion sort puts them back in a pass, with no buffer to allocate.
  Candidate* first = m_onScale.data();
  Candidate* last = first + m_onScale.size();
  for (Candidate* i = first + (first != last); i < last; ++i) {
    if (!(i->index < (i - 1)->index)) continue;
    const Candidate moving = *i;
    Candidate* j = i;
    for (; j > first && moving.index < (j - 1)->index; --j) *j = *(j - 1);
    *j = moving;
  }
}

void IndexIdentifier::FirstEstimate() {
  if (m_onScale.size() < IndexCorrectionFit::kMinimumReferences) return;
  double lowest = m_onScale.front().measured, highest = lowest;
  for (const Candidate& c : m_onScale) {
    lowest = std::min(lowest, c.measured);
    highest = std::max(highest, c.measured);
  }
  constexpr double kPerStretch = 1.0 / kEstimateStretch;
  const std::size_t stretches = static_cast<std::size_t>((highest - lowest) * kPerStretch) + 1;
  auto stretchOf = [&](double measured) {
    return std::min(static_cast<std::size_t>((measured - lowest) * kPerStretch), stretches - 1);
  };
  // Where names enough lie around every peak to identify, they tell the departure.
  bool named = true;
  const IndexCorrectionFit::Point* names = m_namedPoints.data();
  const std::size_t nameCount = m_namedPoints.size();
  std::size_t from = 0;  // the first name not below the candidate's reach; candidates come in order
  for (std::size_t k = 0; named && k < m_onScale.size(); ++k) {
    const double x = m_onScale[k].measured;
    while (from < nameCount && names[from].measured < x - kNamedReach) ++from;
    named = nameCount - from >= kNamedAround && names[from + kNamedAround - 1].measured <= x + kNamedReach;
  }
  if (named) return;

  // Each stretch's cost of each departure: its peaks' distances to the records, its names'
  // distances to their own.
  constexpr double kHalfSquare = 0.5 / (kEstimateDeviation * kEstimateDeviation);
  const double reach = kEstimateStep * (kEstimateStates / 2);
  m_emission.assign(stretches * kEstimateStates, 0.0);
  std::array<double, kEstimateStates> best;
  for (const Candidate& c : m_onScale) {
    best.fill(kEstimateMiss);
    const double x = c.measured;
    const double limit = reach + std::sqrt(kEstimateMiss / kHalfSquare);
    const double* records = m_freeIndex.data();
    auto e = static_cast<std::size_t>(std::lower_bound(records, records + m_freeCount, x - limit) - records);
    for (; e < m_freeCount && m_freeIndex[e] <= x + limit; ++e) {
      for (int s = 0; s < kEstimateStates; ++s) {
        const double d = m_freeIndex[e] - x - (s * kEstimateStep - reach);
        best[static_cast<std::size_t>(s)] = std::min(best[static_cast<std::size_t>(s)], d * d * kHalfSquare);
      }
    }
    double* row = &m_emission[stretchOf(x) * kEstimateStates];
    for (int s = 0; s < kEstimateStates; ++s) row[s] += best[static_cast<std::size_t>(s)];
  }
  for (const IndexCorrectionFit::Point& p : m_namedPoints) {
    if (!(p.measured >= lowest && p.measured <= highest)) continue;
    double* row = &m_emission[stretchOf(p.measured) * kEstimateStates];
    for (int s = 0; s < kEstimateStates; ++s) {
      const double d = p.offset - (s * kEstimateStep - reach);
      row[s] += std::min(d * d * kHalfSquare, kEstimateMiss);
    }
  }
  // The cheapest smooth path through the stretches.
  m_pathCost.assign(m_emission.begin(), m_emission.begin() + kEstimateStates);
  m_cameFrom.assign(stretches * kEstimateStates, 0);
  constexpr double kTurnCost = kEstimateStep * kEstimateStep / (kEstimateBend * kEstimateBend);
  for (std::size_t k = 1; k < stretches; ++k) {
    m_nextCost.assign(kEstimateStates, 0.0);
    for (int s = 0; s < kEstimateStates; ++s) {
      double cheapest = std::numeric_limits<double>::max();
      int from = 0;
      for (int t = std::max(0, s - kEstimateTurn); t <= std::min(kEstimateStates - 1, s + kEstimateTurn); ++t) {
        const double cost = m_pathCost[static_cast<std::size_t>(t)] + (s - t) * (s - t) * kTurnCost;
        if (cost < cheapest) {
          cheapest = cost;
          from = t;
        }
      }
      m_nextCost[static_cast<std::size_t>(s)] = cheapest + m_emission[k * kEstimateStates + static_cast<std::size_t>(s)];
      m_cameFrom[k * kEstimateStates + static_cast<std::size_t>(s)] = static_cast<std::int8_t>(from - s);
    }
    m_pathCost.swap(m_nextCost);
  }
  int state = static_cast<int>(std::min_element(m_pathCost.begin(), m_pathCost.end()) - m_pathCost.begin());
  m_path.resize(stretches);
  for (std::size_t k = stretches; k-- > 0;) {
    m_path[k] = IndexCorrectionFit::Point{lowest + (static_cast<double>(k) + 0.5) * kEstimateStretch,
                                       state * kEstimateStep - reach};
    state += m_cameFrom[k * kEstimateStates + static_cast<std::size_t>(state)];
  }
  m_estimateFit.Share(m_path);
  m_estimateFit.Fit({}, m_correction);
}

void IndexIdentifier::Retune(const AnalysisResult& result) {
  const std::vector<Component>& records = m_library.m_components;
  const RetentionIndexScale& scale = result.indexScale;
  // The peaks names identified are references as they stand: those with an index, on the
  // scale, kept as they come (a store per peak, no branch on which).
  const std::size_t named = m_namedCount;
  m_namedPoints.resize(named);
  m_namedReferences.resize(named);
  const double* indexOf = m_namedIndexes.data();
  const std::size_t* peakOf = m_namedPeaks.data();
  IndexCorrectionFit::Point* points = m_namedPoints.data();
  std::size_t* references = m_namedReferences.data();
  std::size_t kept = 0;
  scale.IndexesAt(m_namedTimes.data(), named, [&](std::size_t i, double measured) {
    const double index = indexOf[i];
    points[kept] = {measured, index - measured};
    references[kept] = peakOf[i];
    kept += (index > 0.0) & (measured == measured);  // a record with an index; a peak on the scale
  });
  m_namedPoints.resize(kept);
  m_namedReferences.resize(kept);
  // In peak order they are in order but across channels.
  auto byMeasured = [](const IndexCorrectionFit::Point& a, const IndexCorrectionFit::Point& b) {
    return a.measured < b.measured;
  };
  if (!std::is_sorted(m_namedPoints.begin(), m_namedPoints.end(), byMeasured))
    std::sort(m_namedPoints.begin(), m_namedPoints.end(), byMeasured);
  m_fit.Share(m_namedPoints);
  CollectFree();
  m_correction.Clear();
  FirstEstimate();
  // Without an estimate or names to rein in the first references, they are sought as far as a
  // column may depart.
  const bool reined = !m_correction.Empty() || m_namedPoints.size() >= IndexCorrectionFit::kMinimumReferences;
  m_previousReferences.clear();
  bool corrected = false;  // the candidates are on the correction in hand
  for (int round = 0; round < kRetuneRounds; ++round) {
    Correct();
    corrected = true;
    if (round == 0 && !reined) FindReferences(kFirstReach, kFirstMargin);
    else FindReferences(std::max(m_options.window, kLaterReach), kLaterMargin);
    // The same references again: the curve through them is the one in hand.
    if (round > 0 && m_references == m_previousReferences) break;
    m_previousReferences = m_references;
    m_morePoints.clear();
    for (const Reference& r : m_references) {
      const double measured = m_onScale[r.candidate].measured;
      m_morePoints.push_back({measured, records[r.record].index - measured});
    }
    m_previousCorrection = m_correction;
    FitThrough(m_morePoints);
    corrected = false;
    // A curve that moved by less than this nowhere moves a peak past a reference's margin.
    if (m_correction.Distance(m_previousCorrection) < kSettled) break;
  }
  if (!corrected) Correct();
  m_matchCurrent = false;
  if (m_correction.Empty()) return;
  // The peaks identified on the retuned scale tell the column where no reference did.
  m_previousMatch.clear();
  for (int round = 0; round < kMatchRounds; ++round) {
    MatchInElutionOrder();
    m_matchCurrent = true;
    m_matched.clear();
    for (std::size_t k = 0; k < m_onScale.size(); ++k)
      if (m_match[k] != kNone) m_matched.push_back({k, m_onScale[k].peak, m_byIndex[m_match[k]].record});
    // The same matches again, or only the references matched as they were: the curve in hand
    // already rests on them.
    if (m_matched == m_previousMatch || (round == 0 && m_matched == m_references)) break;
    m_previousMatch.swap(m_matched);
    m_morePoints.clear();
    for (std::size_t k = 0; k < m_onScale.size(); ++k)
      if (m_match[k] != kNone)
        m_morePoints.push_back({m_onScale[k].measured, m_byIndex[m_match[k]].index - m_onScale[k].measured});
    FitThrough(m_morePoints);
    Correct();
    m_matchCurrent = false;
  }
}

void IndexIdentifier::MatchInElutionOrder() {
  using State = MatchState;
  using Node = MatchNode;
  // The states and the matches live in arrays grown ahead to the most a peak can add: the
  // inner loops store without a check of room.
  auto grow = [](auto& v, std::size_t size) {
    if (v.size() < size) v.resize(std::max(size, 2 * v.size()));
  };
  grow(m_states, 1);
  State* states = m_states.data();
  std::size_t stateCount = 1;
  states[0] = State{-1, 0, 0.0, -1};
  std::size_t nodeCount = 0;
  const double window = m_options.window;
  State* next = nullptr;
  std::size_t nextCount = 0;
  // Called a few times per peak and state: inlined, it costs a compare per state kept.
  auto keep = [&next, &nextCount](const State& s) __attribute__((always_inline)) {
    for (std::size_t i = 0; i < nextCount; ++i) {
      State& t = next[i];
      if (t.cluster == s.cluster && t.mask == s.mask) {
        if (s.cost < t.cost) t = s;
        return;
      }
    }
    next[nextCount++] = s;
  };
  std::size_t lo = 0, hi = 0;
  for (std::size_t k = 0; k < m_onScale.size(); ++k) {
    const double x = m_onScale[k].index;
    // Candidates come in order: the window's entries move forwards.
    while (lo < m_freeCount && m_freeIndex[lo] < x - window) ++lo;
    if (hi < lo) hi = lo;
    while (hi < m_freeCount && m_freeIndex[hi] <= x + window) ++hi;
    // Each state goes on unmatched and with each record in reach.
    grow(m_nextStates, stateCount * (1 + hi - lo));
    grow(m_nodes, nodeCount + stateCount * (hi - lo));
    next = m_nextStates.data();
    nextCount = 0;
    Node* nodes = m_nodes.data();
    const double peakPreference = kPeakPreference * static_cast<double>(m_onScale[k].peak);
    for (std::size_t i = 0; i < stateCount; ++i) {
      const State s = states[i];
      keep(State{s.cluster, s.mask, s.cost + kUnmatched, s.node});
      for (std::size_t a = lo; a < hi; ++a) {
        const Entry& e = m_byIndex[m_free[a]];
        const std::uint32_t bit = 1u << e.bit;
        const bool later = static_cast<std::int64_t>(e.cluster) > s.cluster;
        if (!later && (static_cast<std::int64_t>(e.cluster) != s.cluster || (s.mask & bit))) continue;
        const double deviation = window > 0.0 ? (m_freeIndex[a] - x) / window : 0.0;
        const double cost = s.cost + deviation * deviation + peakPreference + kRecordPreference * static_cast<double>(e.record);
        nodes[nodeCount] = Node{s.node, static_cast<std::uint32_t>(k), m_free[a]};
        keep(State{static_cast<std::int64_t>(e.cluster), later ? bit : (s.mask | bit), cost,
                   static_cast<std::int32_t>(nodeCount)});
        ++nodeCount;
      }
    }
    // Records below this peak's reach are below every later peak's too: what was matched among
    // them no longer limits anything, and such states are one.
    const std::int64_t reached =
        lo < m_freeCount ? m_byIndex[m_free[lo]].cluster : std::numeric_limits<std::int64_t>::max();
    const State* made = next;
    const std::size_t madeCount = nextCount;
    grow(m_states, madeCount);
    states = m_states.data();
    next = states;
    nextCount = 0;
    for (std::size_t i = 0; i < madeCount; ++i) {
      const State& s = made[i];
      if (s.cluster < reached) keep(State{-1, 0, s.cost, s.node});
      else keep(s);
    }
    stateCount = nextCount;
  }
  const State* best = &states[0];
  for (std::size_t i = 0; i < stateCount; ++i)
    if (states[i].cost < best->cost) best = &states[i];
  m_match.assign(m_onScale.size(), kNone);
  for (std::int32_t node = best->node; node >= 0; node = m_nodes[static_cast<std::size_t>(node)].parent) {
    const Node& n = m_nodes[static_cast<std::size_t>(node)];
    m_match[n.candidate] = n.entry;
  }
}

void IndexIdentifier::AddMessage(const AnalysisResult& result, std::int32_t count, std::int32_t references,
                                 MessageLists& messages) {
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
  std::u16string text =
      result.ownMarkers
          ? platform::Format(m_ownFormat, result.number, count, m_markerList)
          : platform::Format(m_markerAnalysisFormat, result.number, count, m_options.markerAnalysis->id, m_markerList);
  if (!m_correction.Empty()) {
    // "+0.0" rather than "-0.0" for a correction that rounds to nothing.
    auto tenths = [](double x) { return std::round(x * 10.0) / 10.0 + 0.0; };
    text += platform::Format(m_retunedFormat, references, tenths(m_correction.Least()), tenths(m_correction.Greatest()));
  }
  messages.AddInfo(std::move(text));
}

void IndexIdentifier::CheckMarkers(const AnalysisResult& result, MessageLists& messages) const {
  const std::vector<MarkerTime>& markers = result.indexScale.Markers();
  const double first = markers.front().time, last = markers.back().time;
  double earliest = HUGE_VAL, latest = -HUGE_VAL;
  std::int32_t beyond = 0;
  for (std::size_t i : m_candidates) {
    const double t = result.peaks[i].retentionTime;
    if (!std::isfinite(t)) continue;
    earliest = std::min(earliest, t);
    latest = std::max(latest, t);
    if (t < first || t > last) ++beyond;
  }
  auto minutes = [](double t) { return platform::Format(u"%.2f", t); };
  if (beyond > 0)
    messages.AddReportedWarning(platform::Format(m_spanFormat, result.number, markers.front().carbonNumber,
                                                 markers.back().carbonNumber, minutes(first), minutes(last),
                                                 minutes(earliest), minutes(latest), beyond));
  // The analysis's own n-paraffins against the marker analysis's scale.
  if (!m_markerScale.Usable() || m_ownMarkers.empty()) return;
  double worst = 0.0;
  std::int32_t carbon = 0;
  for (const MarkerTime& own : m_ownMarkers) {
    const std::optional<double> index = m_markerScale.IndexAt(own.time);
    if (!index) continue;
    const double off = std::fabs(*index - 100.0 * own.carbonNumber);
    if (off > worst) {
      worst = off;
      carbon = own.carbonNumber;
    }
  }
  if (worst > m_options.window)
    messages.AddReportedWarning(platform::Format(m_disagreeFormat, result.number,
                                                 static_cast<std::int32_t>(m_options.markerAnalysis->id),
                                                 platform::Format(u"%.1f", worst), carbon));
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
  CheckMarkers(result, messages);
  m_onScale.clear();
  std::size_t segment = 0;
  for (std::size_t i : m_candidates)
    if (const std::optional<double> index = scale.IndexAt(result.peaks[i].retentionTime, segment))
      m_onScale.push_back({i, *index, *index});
  Retune(result);
  if (!m_matchCurrent) MatchInElutionOrder();

  result.indexCorrection = m_correction;
  std::int32_t references = 0;
  if (!m_correction.Empty()) {
    for (std::size_t peak : m_namedReferences) result.peaks[peak].reference = true;
    for (const Reference& r : m_references) result.peaks[r.peak].reference = true;
    references = static_cast<std::int32_t>(m_namedReferences.size() + m_references.size());
  }
  std::int32_t count = 0;
  for (std::size_t k = 0; k < m_onScale.size(); ++k) {
    PeakResult& p = result.peaks[m_onScale[k].peak];
    p.retentionIndex = m_onScale[k].index;
    p.indexCorrection = m_onScale[k].index - m_onScale[k].measured;
    if (m_match[k] == kNone) continue;
    const Component& record = m_library.m_components[m_byIndex[m_match[k]].record];
    p.component = &record;
    p.identifiedBy = IdentifiedBy::Index;
    p.name = record.name;
    p.indexDeviation = m_onScale[k].index - record.index;
    ++count;
  }
  AddMessage(result, count, references, messages);
}
