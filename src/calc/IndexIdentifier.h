#pragma once
// Identification by retention index of the peaks that no name identified, one analysis at a
// time, within one recalculation (the library must not change meanwhile).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/IdentificationOptions.h"
#include "calc/IndexCorrection.h"
#include "calc/IndexCorrectionFit.h"
#include "calc/RetentionIndexScale.h"
#include "components/Component.h"

struct Analysis;
struct AnalysisResult;
struct PeakResult;
class CComponentLibrary;
class MessageLists;

// A marker is an n-paraffin of the base: a record of group 1 ("Парафины") with a carbon number.
bool IsMarker(const Component& component);

// The marker times of an analysis: its peaks whose names find marker records, in peak order.
std::vector<MarkerTime> MarkerTimes(const Analysis& analysis, const CComponentLibrary& library);

class IndexIdentifier {
 public:
  IndexIdentifier(const CComponentLibrary& library, const IdentificationOptions& options);

  // The name pass of each analysis tells the identifier, peak by peak, what the names found:
  // Begin, then Named or Unnamed for every peak in order.
  // `peaks`: how many the analysis has, so that what the names found is stored without a check
  // of room.
  void Begin(std::size_t peaks) {
    if (++m_stamp == 0) Restamp();
    m_ownMarkers.clear();
    if (m_namedTimes.size() < peaks) {
      m_namedTimes.resize(peaks);
      m_namedIndexes.resize(peaks);
      m_namedPeaks.resize(peaks);
    }
    m_namedCount = 0;
    m_candidates.clear();
  }
  void Named(const Component* component, std::size_t peak, double time) {
    const auto record = static_cast<std::size_t>(component - m_records);
    if (const std::uint32_t entry = m_entryOf[record]; entry != kNoEntry) m_takenByName[entry] = m_stamp;
    const std::size_t n = m_namedCount++;
    m_namedTimes[n] = time;
    m_namedIndexes[n] = m_recordIndex[record];
    m_namedPeaks[n] = peak;
    if (m_markerCarbon[record] > 0) m_ownMarkers.push_back({m_markerCarbon[record], time});
  }
  void Unnamed(std::size_t peak) { m_candidates.push_back(peak); }

  // Then: the analysis's scale is its own markers when two of them are usable, else the marker
  // analysis's n-paraffin series (FindMarkerSeries). Markers that do not span the peaks to
  // identify, and the analysis's own n-paraffins off the marker analysis's scale by more than
  // the window, are said in warnings the report carries too. The scale is retuned from the run itself: peaks that match a record
  // unambiguously, and the peaks names identified, are references through which a smooth
  // correction of the index is fitted (IndexCorrection); the references are sought again on
  // the corrected scale while they change. On the final scale the peaks no name identified
  // are matched to the records no name took, all at once and in elution order: each record at
  // most one peak, each peak at most one record within the window, the order of the records
  // kept but where their indices lie within one unit. Every peak on the scale gets its index,
  // the correction there and whether it was a reference; a peak identified gets the record's
  // name and its deviation from the record's index. Adds the analysis's message: what it
  // identified, from which markers and with how many references, or, without marker times, a
  // warning. Leaves the unidentified and nameless counts to the caller.
  void Identify(AnalysisResult& result, MessageLists& messages);

  // The peaks no name identified, in peak order; after Identify some of them have a component.
  const std::vector<std::size_t>& Candidates() const { return m_candidates; }

 private:
  struct Entry {
    double index;
    std::size_t record;     // position in the library
    std::uint32_t cluster;  // records closer than one unit share one: the column may swap them
    std::uint32_t bit;      // place within its cluster
  };
  // A peak no name identified, on the scale of its analysis.
  struct Candidate {
    std::size_t peak;
    double measured;  // index on the marker scale
    double index;     // on the corrected scale
  };
  // A reference the retune found: a peak and the record it matches unambiguously.
  struct Reference {
    std::size_t candidate;  // its place in m_onScale when it was found
    std::size_t peak;
    std::size_t record;
    bool operator==(const Reference& other) const { return peak == other.peak && record == other.record; }
  };
  // The ordered matching: the best matching so far for each state of what it has matched last.
  struct MatchState {
    std::int64_t cluster;  // of the last record matched; -1: none that limits what follows
    std::uint32_t mask;    // the records of that cluster matched so far
    double cost;
    std::int32_t node;     // the last match, -1 for none
  };
  struct MatchNode {
    std::int32_t parent;
    std::uint32_t candidate;
    std::uint32_t entry;
  };

  void Restamp();
  // Whether a name took entry `e` in this analysis.
  bool Taken(std::size_t e) const { return m_takenByName[e] == m_stamp; }
  // The entries no name took in this analysis, in order.
  void CollectFree();
  // The candidates that match one free entry unambiguously: it lies within `reach`, no other
  // free entry lies within `margin` beyond it, and no other candidate within `margin` beyond
  // the candidate's distance to it.
  void FindReferences(double reach, double margin);
  // The first estimate of the correction: where names enough tell the column's departure,
  // none (they are references from the first round); elsewhere the smooth departure along the
  // run that puts the most peaks onto records.
  void FirstEstimate();
  // Retunes the correction from the references until they stay the same, then from the
  // peaks it identifies until they stay the same.
  void Retune(const AnalysisResult& result);
  // The candidates' indices on the present correction, in order.
  void Correct();
  // The correction through the named references and `more`.
  void FitThrough(const std::vector<IndexCorrectionFit::Point>& more) { m_fit.Fit(more, m_correction); }
  // The ordered matching on the corrected scale; candidate → entry in m_match.
  void MatchInElutionOrder();
  void AddMessage(const AnalysisResult& result, std::int32_t count, std::int32_t references, MessageLists& messages);
  // Warnings the report carries too: markers that do not span the peaks to identify; own
  // n-paraffins that disagree with the marker analysis's scale by more than the window.
  void CheckMarkers(const AnalysisResult& result, MessageLists& messages) const;

  const CComponentLibrary& m_library;
  const Component* m_records;
  IdentificationOptions m_options;
  RetentionIndexScale m_markerScale;  // from the marker analysis
  std::vector<Entry> m_byIndex;       // records with an index, by index then library order
  std::vector<double> m_entryIndex;   // their indices, side by side
  std::vector<std::size_t> m_canonical;       // record → first record with its id
  std::vector<std::int32_t> m_markerCarbon;   // record → its carbon number when a marker, else 0
  std::vector<double> m_recordIndex;          // record → its index, 0 for none to find it by
  std::vector<std::uint32_t> m_entryOf;       // record → the entry of its id, kNoEntry for none
  std::vector<std::uint32_t> m_takenByName;   // entry → stamp of the analysis that named it
  static constexpr std::uint32_t kNoEntry = static_cast<std::uint32_t>(-1);
  std::uint32_t m_stamp = 0;
  std::vector<MarkerTime> m_ownMarkers;       // of the analysis in hand
  // The peaks names identified in the analysis in hand: time, record's index (0 for none), peak.
  std::vector<double> m_namedTimes, m_namedIndexes;  // the first m_namedCount
  std::vector<std::size_t> m_namedPeaks;
  std::size_t m_namedCount = 0;
  std::vector<std::size_t> m_candidates;      // of the analysis in hand

  // The working state of one analysis, kept for its storage.
  std::vector<std::uint32_t> m_free;             // entries no name took, in order: the first m_freeCount
  std::vector<double> m_freeIndex;               // their indices, for searches
  std::size_t m_freeCount = 0;
  std::vector<Candidate> m_onScale;             // by corrected index
  std::vector<IndexCorrectionFit::Point> m_namedPoints, m_morePoints;
  std::vector<std::size_t> m_namedReferences;   // named peaks the retune took as references
  std::vector<Reference> m_references, m_previousReferences;
  std::vector<Reference> m_matched, m_previousMatch;  // what the matchings of the retune found
  IndexCorrectionFit m_fit, m_estimateFit;
  IndexCorrection m_correction, m_previousCorrection;
  std::vector<double> m_emission, m_pathCost, m_nextCost;  // of the first estimate
  std::vector<std::int8_t> m_cameFrom;
  std::vector<IndexCorrectionFit::Point> m_path;
  std::vector<MatchState> m_states, m_nextStates;
  std::vector<MatchNode> m_nodes;
  std::vector<std::size_t> m_match;             // per candidate of m_onScale: entry, or kNone
  bool m_matchCurrent = false;                  // m_match is the matching on the present correction
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The message texts; the list of markers is made again only when it changes.
  std::u16string m_ownFormat, m_markerAnalysisFormat, m_noMarkers, m_retunedFormat, m_spanFormat, m_disagreeFormat;
  std::vector<std::int32_t> m_listedCarbons;
  std::u16string m_markerList;
};
