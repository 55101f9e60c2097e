#pragma once
// The results store of the calculation engine: identification of the peaks, mass per cent per
// analysis, the merged component list with volume and mole per cent, the repeatability
// figures, the octane sums and the mixture properties. Rebuilt from scratch by Recalculate.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calc/IdentificationOptions.h"
#include "calc/IndexCorrection.h"
#include "calc/RetentionIndexScale.h"

struct Component;
class AnalysisList;
class CComponentLibrary;
class MessageLists;

// How a peak came by its component.
enum class IdentifiedBy : std::int8_t { None, Name, Index };

// One peak of one analysis.
struct PeakResult {
  const Component* component = nullptr;  // into the library; valid until it next changes
  // The peak's name; the record's name when identified by index; the generated one of a
  // nameless peak that stays unidentified.
  std::u16string name;
  std::int32_t namelessNo = -1;          // 1, 2, … for unidentified nameless peaks within their analysis
  double retentionTime = -1.0;           // minutes
  double area = -1.0;
  double massPercent = -1.0;             // within its analysis
  IdentifiedBy identifiedBy = IdentifiedBy::None;
  // Identification by retention index, in an analysis with marker times: for a peak no name
  // identified, its index on the scale retuned from the run and the correction the retune
  // applied there (the marker scale's index is their difference; AnalysisResult gives any
  // peak's); whether the retune took the peak as a reference; for a peak identified by index,
  // its index minus its record's.
  std::optional<double> retentionIndex;
  double indexCorrection = 0.0;
  bool reference = false;
  double indexDeviation = 0.0;
};

// One analysis, in the order of the analysis list.
struct AnalysisResult {
  std::vector<PeakResult> peaks;
  std::int32_t number = -1;
  std::u16string sampleName;
  std::int32_t namelessCount = 0;
  std::int32_t unidentifiedCount = 0;  // nameless peaks included
  double knownMass = 0.0;
  double unknownMass = 0.0;
  double totalMass = 0.0;
  // The markers the analysis was identified by index with: not usable when identifying by name
  // or when no marker times were had. `ownMarkers`: its own n-paraffins, else the marker analysis's.
  RetentionIndexScale indexScale;
  bool ownMarkers = false;
  // The correction the retune found for the analysis's column (none when it had too few
  // references): a peak's index is indexScale's plus this at that index.
  IndexCorrection indexCorrection;

  // Any peak's retention index on the retuned scale; none without marker times or beyond them.
  std::optional<double> RetentionIndexOf(const PeakResult& peak, std::size_t& segment) const {
    const std::optional<double> measured = indexScale.IndexAt(peak.retentionTime, segment);
    if (!measured) return std::nullopt;
    return *measured + indexCorrection.At(*measured);
  }
};

// One distinct identified component over all analyses, in order of first appearance.
// `name` is the name of the peak that first brought it in; `massPercent` the mean over all
// analyses (analyses without it count as 0); `identifiedBy` is Index when it was identified by
// index in at least one analysis, else Name.
struct ComponentSummary : PeakResult {
  std::int32_t foundIn = -1;
  double volPercent = -1.0;
  double molPercent = -1.0;
  double discrepancy = -1.0;  // max − min mass %, set when foundIn > 1
  double tolerance = -1.0;    // permitted discrepancy, −1 when none is defined
  double minMass = std::numeric_limits<double>::max();
  double maxMass = std::numeric_limits<double>::min();
  bool conforms = false;
};

// Totals of the concentration table: known, unknown and all components, each in mass,
// volume and mole per cent. The unknown and all-components mole totals are never computed.
struct ConcentrationTotals {
  struct Bases {
    double mass = 0.0;
    double vol = 0.0;
    double mol = 0.0;
  };
  Bases known;
  Bases unknown;
  Bases all;
};

struct OctanePair {
  double research = 0.0;
  double motor = 0.0;
};

class CalcResults {
 public:
  // Clears the store and rebuilds it from the analyses (in list order) and the library; adds
  // one information message per analysis with unidentified peaks. With identification by index,
  // also one message per analysis on what the index identified, or a warning that it had no
  // marker times.
  //
  // Divisions that have no value never reach a figure:
  // - an analysis whose weighted areas do not sum to a finite non-zero number gives each of
  //   its peaks 0 mass %, so its known, unknown and total mass are 0;
  // - a component with density 0 (or molar mass 0) has no volume (mole) share: its vol %
  //   (mol %) is 0 and it adds nothing to the sum it would be divided by;
  // - when the volume sum V (unknown part included) or the mole sum M is 0, every share of it
  //   is 0, the totals included (so "all" stays known + unknown);
  // - any quotient that would not be finite is 0.
  void Recalculate(const AnalysisList& analyses, const CComponentLibrary& library,
                   MessageLists& messages, const IdentificationOptions& options = {});
  void Clear();

  std::vector<AnalysisResult> m_analyses;
  std::vector<ComponentSummary> m_summaries;
  ConcentrationTotals m_totals;
  // Keys 1..G: contribution of each group; G (the library's number of group names): the
  // whole mixture; 0 may appear for groupless components and is never shown.
  std::map<std::int32_t, OctanePair> m_octane;
  double m_molarMass = 0.0;       // g/mol
  double m_density = 0.0;         // kg/m³
  double m_vapourPressure = 0.0;  // kPa

 private:
  // Everything but the analysis results, whose storage a recalculation reuses.
  void ClearFigures();
};
