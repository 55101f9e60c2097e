#include "calc/CalcResults.h"

#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "calc/JudgeRepeatability.h"
#include "calc/MessageLists.h"
#include "components/CComponentLibrary.h"
#include "data/AnalysisList.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "res/ResourceModule.h"

namespace {

// The unknown part of a gasoline is taken at this density, g/cm³.
constexpr double kUnknownDensity = 0.8;

// x / y, or 0 when the quotient has no finite value (y = 0, or damaged input).
double Quotient(double x, double y) {
  if (y == 0.0) return 0.0;
  double q = x / y;
  return std::isfinite(q) ? q : 0.0;
}

// x / total × 100, computed in that order, or 0 when it has no finite value.
double Percent(double x, double total) {
  if (total == 0.0 || !std::isfinite(total)) return 0.0;
  double p = x / total * 100.0;
  return std::isfinite(p) ? p : 0.0;
}

// Peak name → first library record of that name without regard to case. Library names are
// folded once per recalculation; each distinct peak name is folded once, as it is first met.
class NameIndex {
 public:
  explicit NameIndex(const CComponentLibrary& library) {
    m_byFold.reserve(library.m_components.size());
    // emplace keeps the first record of a fold: library order decides, as FindByName does.
    for (const Component& c : library.m_components) m_byFold.emplace(platform::FoldCase(c.name), &c);
  }

  const Component* Find(const std::u16string& name) {
    auto seen = m_byName.find(name);
    if (seen != m_byName.end()) return seen->second;
    auto hit = m_byFold.find(platform::FoldCase(name));
    const Component* found = hit == m_byFold.end() ? nullptr : hit->second;
    m_byName.emplace(name, found);
    return found;
  }

 private:
  std::unordered_map<std::u16string, const Component*> m_byFold;
  std::unordered_map<std::u16string, const Component*> m_byName;
};

}  // namespace

void CalcResults::Clear() {
  m_analyses.clear();
  m_octane.clear();
  m_molarMass = 0.0;
  m_density = 0.0;
  m_vapourPressure = 0.0;
  m_summaries.clear();
  m_totals = ConcentrationTotals{};
}

namespace {

void IdentifyPeaks(const Analysis& analysis, AnalysisResult& result, NameIndex& index,
                   const std::u16string& namelessFormat) {
  result.number = analysis.number;
  result.sampleName = analysis.sample;
  result.peaks.resize(analysis.peaks.size());
  std::int32_t k = 0;
  for (std::size_t i = 0; i < analysis.peaks.size(); ++i) {
    const Peak& peak = analysis.peaks[i];
    PeakResult& pr = result.peaks[i];
    pr.name = peak.name;
    pr.retentionTime = peak.time;
    pr.area = peak.area;
    if (pr.name.empty()) {
      ++k;
      pr.namelessNo = k;
      ++result.namelessCount;
      ++result.unidentifiedCount;
      pr.name = platform::Format(namelessFormat, k);
    } else {
      pr.component = index.Find(pr.name);
      if (!pr.component) ++result.unidentifiedCount;
    }
  }
}

void AddUnidentifiedMessage(const AnalysisResult& result, MessageLists& messages) {
  if (result.unidentifiedCount <= 0) return;
  std::u16string text = platform::Format(res::LoadString(res::IDS_MSG_ANALYSIS), result.number);
  text += platform::Format(res::LoadString(res::IDS_MSG_UNIDENTIFIED), result.unidentifiedCount);
  if (result.namelessCount != result.unidentifiedCount)
    text += platform::Format(res::LoadString(res::IDS_MSG_NAMELESS), result.namelessCount);
  messages.AddInfo(std::move(text));
}

void ComputeMassPercent(AnalysisResult& result) {
  auto weighted = [](const PeakResult& p) { return p.component ? p.component->responseFactor * p.area : p.area; };
  double sum = 0.0;
  for (const PeakResult& p : result.peaks) sum += weighted(p);
  for (PeakResult& p : result.peaks) {
    p.massPercent = Percent(weighted(p), sum);
    result.totalMass += p.massPercent;
    if (p.component) result.knownMass += p.massPercent;
    else result.unknownMass += p.massPercent;
  }
}

}  // namespace

void CalcResults::Recalculate(const AnalysisList& analyses, const CComponentLibrary& library,
                              MessageLists& messages) {
  Clear();
  if (analyses.empty()) return;

  // Identification and the mass per cent of every analysis by itself.
  NameIndex index(library);
  const std::u16string namelessFormat = res::LoadString(res::IDS_NAMELESS_PEAK);
  m_analyses.resize(analyses.size());
  for (std::size_t a = 0; a < analyses.size(); ++a) {
    IdentifyPeaks(analyses[a], m_analyses[a], index, namelessFormat);
    AddUnidentifiedMessage(m_analyses[a], messages);
  }
  for (AnalysisResult& result : m_analyses) ComputeMassPercent(result);

  // Summaries in order of first appearance; components are the same when their ids are.
  std::unordered_map<std::int32_t, std::size_t> summaryOf;
  for (const AnalysisResult& result : m_analyses)
    for (const PeakResult& p : result.peaks) {
      if (!p.component) continue;
      if (summaryOf.emplace(p.component->id, m_summaries.size()).second) {
        ComponentSummary s;
        s.component = p.component;
        s.name = p.name;
        m_summaries.push_back(std::move(s));
      }
    }

  // Mean mass per cent: of each analysis only the first peak of a component counts. Walking
  // the analyses in order adds each summary's values in the same order as a per-summary loop.
  std::vector<double> sums(m_summaries.size(), 0.0);
  std::vector<std::size_t> countedIn(m_summaries.size(), static_cast<std::size_t>(-1));
  for (ComponentSummary& s : m_summaries) s.foundIn = 0;
  for (std::size_t a = 0; a < m_analyses.size(); ++a)
    for (const PeakResult& p : m_analyses[a].peaks) {
      if (!p.component) continue;
      std::size_t i = summaryOf.find(p.component->id)->second;
      if (countedIn[i] == a) continue;
      countedIn[i] = a;
      ComponentSummary& s = m_summaries[i];
      sums[i] += p.massPercent;
      s.foundIn += 1;
      if (p.massPercent < s.minMass) s.minMass = p.massPercent;
      if (p.massPercent > s.maxMass) s.maxMass = p.massPercent;
    }
  const double n = static_cast<double>(m_analyses.size());
  for (std::size_t i = 0; i < m_summaries.size(); ++i) {
    ComponentSummary& s = m_summaries[i];
    s.massPercent = Quotient(sums[i], n);
    m_totals.known.mass += s.massPercent;
    if (s.foundIn > 1) {
      RepeatabilityVerdict v = JudgeRepeatability(s.massPercent, s.minMass, s.maxMass);
      s.discrepancy = v.discrepancy;
      s.tolerance = v.tolerance;
      s.conforms = v.conforms;
    }
  }
  double unknownSum = 0.0;
  for (const AnalysisResult& result : m_analyses) unknownSum += result.unknownMass;
  m_totals.unknown.mass = Quotient(unknownSum, n);
  m_totals.all.mass = m_totals.unknown.mass + m_totals.known.mass;

  // Volume and mole per cent; the unknown part enters the volume basis only.
  std::vector<double> v(m_summaries.size()), m(m_summaries.size());
  double volumeSum = 0.0, moleSum = 0.0;
  for (std::size_t i = 0; i < m_summaries.size(); ++i) {
    v[i] = Quotient(m_summaries[i].massPercent, m_summaries[i].component->density);
    m[i] = Quotient(m_summaries[i].massPercent, m_summaries[i].component->molarMass);
    volumeSum += v[i];
    moleSum += m[i];
  }
  const double u = Quotient(m_totals.unknown.mass, kUnknownDensity);
  volumeSum += u;
  for (std::size_t i = 0; i < m_summaries.size(); ++i) {
    ComponentSummary& s = m_summaries[i];
    s.volPercent = Percent(v[i], volumeSum);
    m_totals.known.vol += s.volPercent;
    s.molPercent = Percent(m[i], moleSum);
    m_totals.known.mol += s.molPercent;
  }
  m_totals.unknown.vol = Percent(u, volumeSum);
  m_totals.all.vol = m_totals.unknown.vol + m_totals.known.vol;

  // Octane sums: each group's contribution, and the whole mixture under key G.
  const auto g = static_cast<std::int32_t>(library.GroupNames().size());
  for (std::int32_t k = 1; k <= g; ++k) m_octane.try_emplace(k);
  for (const ComponentSummary& s : m_summaries) {
    const double w = s.massPercent;
    const double r = w * s.component->octaneResearch / 100.0;
    const double mo = w * s.component->octaneMotor / 100.0;
    OctanePair& group = m_octane[s.component->group];
    group.research += r;
    group.motor += mo;
    OctanePair& mixture = m_octane[g];
    mixture.research += r;
    mixture.motor += mo;
  }

  // Mixture properties.
  for (const ComponentSummary& s : m_summaries) {
    const double w = s.massPercent;
    m_molarMass += s.component->molarMass * w / 100.0;
    m_density += s.component->density * w / 100.0 * 1000.0;
    m_vapourPressure += s.component->vapourPressure * w / 100.0;
  }
}
