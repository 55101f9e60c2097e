#pragma once
// Identification by retention index of the peaks that no name identified, one analysis at a
// time, within one recalculation (the library must not change meanwhile).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/IdentificationOptions.h"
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
  void Begin() {
    if (++m_stamp == 0) Restamp();
    m_ownMarkers.clear();
    m_candidates.clear();
  }
  void Named(const Component* component, double time) {
    const auto record = static_cast<std::size_t>(component - m_records);
    m_takenByName[m_canonical[record]] = m_stamp;
    if (m_markerCarbon[record] > 0) m_ownMarkers.push_back({m_markerCarbon[record], time});
  }
  void Unnamed(std::size_t peak) { m_candidates.push_back(peak); }

  // Then: the analysis's scale is its own markers when two of them are usable, else the marker
  // analysis's; each peak no name identified takes the record of nearest index within the
  // window, unless a name already found that record in this analysis or a nearer peak claims
  // it (a tie of records goes to the earlier in library order, a tie of peaks to the earlier
  // peak). Names the peaks it identifies after their records and adds the analysis's message:
  // what it identified and from which markers, or, without marker times, a warning. Leaves
  // the unidentified and nameless counts to the caller.
  void Identify(AnalysisResult& result, MessageLists& messages);

  // The peaks no name identified, in peak order; after Identify some of them have a component.
  const std::vector<std::size_t>& Candidates() const { return m_candidates; }

 private:
  struct Entry {
    double index;
    std::size_t record;  // position in the library
  };
  struct Claim {
    std::uint32_t stamp = 0;  // the analysis that claimed; others are stale
    std::size_t peak = 0;
    std::size_t record = 0;  // the record the peak lies nearest to
    double distance = 0.0;
  };

  void Restamp();
  // The record of nearest index (the earlier in library order on a tie), or none.
  const Entry* Nearest(double index) const;
  // Lets peak i claim the record of nearest index, when it has an index and one lies in the window.
  void Consider(PeakResult& peak, std::size_t i, const RetentionIndexScale& scale, std::size_t& segment);
  // Assigns each claimed record to the peak that claimed it best; returns how many.
  std::int32_t Assign(AnalysisResult& result);
  void AddMessage(const AnalysisResult& result, std::int32_t count, MessageLists& messages);

  const CComponentLibrary& m_library;
  const Component* m_records;
  IdentificationOptions m_options;
  RetentionIndexScale m_markerScale;  // from the marker analysis
  std::vector<Entry> m_byIndex;       // records with an index, by index then library order
  // Whole index k → the first entry of m_byIndex whose index is not below k, for k up to the
  // largest index; a lookup then walks over the few entries of one unit.
  std::vector<std::uint32_t> m_firstAtLeast;
  std::vector<std::size_t> m_canonical;       // record → first record with its id
  std::vector<std::int32_t> m_markerCarbon;   // record → its carbon number when a marker, else 0
  std::vector<std::uint32_t> m_takenByName;   // canonical record → stamp of the analysis
  std::vector<Claim> m_claims;                // canonical record → best claim of the analysis
  std::vector<std::size_t> m_claimed;         // canonical records claimed in this analysis
  std::uint32_t m_stamp = 0;
  std::vector<MarkerTime> m_ownMarkers;       // of the analysis in hand
  std::vector<std::size_t> m_candidates;      // of the analysis in hand
  // The message texts; the list of markers is made again only when it changes.
  std::u16string m_ownFormat, m_markerAnalysisFormat, m_noMarkers;
  std::vector<std::int32_t> m_listedCarbons;
  std::u16string m_markerList;
};
