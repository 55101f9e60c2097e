// The recalculation: identification, mass, volume and mole per cent, repeatability, octane.
#include "calc/CalcResults.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calc/IndexIdentifier.h"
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

// Peak name → first library record of that name without regard to case, else the first whose
// additional name ("Доп. имя") it is (so a run named in the other language of the base is
// identified; the record names always win). Library names are
// folded once per recalculation; each distinct spelling of a peak name is folded once, when it
// is first met, and then found again in an open-addressing table keyed by the spelling itself.
class NameIndex {
 public:
  explicit NameIndex(const CComponentLibrary& library) {
    m_byFold.reserve(library.m_components.size());
    // emplace keeps the first record of a fold: library order decides, as FindByName does.
    for (const Component& c : library.m_components) m_byFold.emplace(platform::FoldCase(c.name), &c);
    for (const Component& c : library.m_components)
      if (!c.extraName.empty()) m_byExtraFold.emplace(platform::FoldCase(c.extraName), &c);
    m_slots.resize(1024);
  }

  const Component* Find(std::u16string_view name) {
    const std::uint64_t hash = Hash(name);
    std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = m_slots[i];
      if (!slot.spelling) break;
      if (slot.hash == hash && slot.size == name.size() &&
          std::memcmp(slot.spelling, name.data(), name.size() * sizeof(char16_t)) == 0)
        return slot.component;
    }
    const std::u16string fold = platform::FoldCase(name);
    const Component* found = nullptr;
    if (auto hit = m_byFold.find(fold); hit != m_byFold.end()) found = hit->second;
    else if (auto extra = m_byExtraFold.find(fold); extra != m_byExtraFold.end()) found = extra->second;
    const std::u16string& kept = m_spellings.emplace_back(name);
    if (2 * m_spellings.size() > m_slots.size()) Grow();
    Insert(Slot{hash, kept.c_str(), name.size(), found});
    return found;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    const char16_t* spelling = nullptr;  // into m_spellings; null: the slot is free
    std::size_t size = 0;
    const Component* component = nullptr;
  };

  // A multiply-xorshift hash over the name's bytes, eight at a time.
  static std::uint64_t Hash(std::u16string_view text) {
    const char* bytes = reinterpret_cast<const char*>(text.data());
    std::size_t size = text.size() * sizeof(char16_t);
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    for (; size >= 8; bytes += 8, size -= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, bytes, 8);
      h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    if (size > 0) {
      std::uint64_t chunk = 0;
      std::memcpy(&chunk, bytes, size);
      h = (h ^ chunk) * 0xC4CEB9FE1A85EC53ull;
    }
    // Final mix, so the low bits that pick the slot depend on every byte.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }

  void Insert(const Slot& slot) {
    std::size_t mask = m_slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (m_slots[i].spelling) i = (i + 1) & mask;
    m_slots[i] = slot;
  }

  void Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old)
      if (slot.spelling) Insert(slot);
  }

  std::unordered_map<std::u16string, const Component*> m_byFold;
  std::unordered_map<std::u16string, const Component*> m_byExtraFold;
  std::deque<std::u16string> m_spellings;  // a deque never moves its strings
  std::vector<Slot> m_slots;  // a power of two, at most half full
};

}  // namespace

void CalcResults::Clear() {
  m_analyses.clear();
  ClearFigures();
}

void CalcResults::ClearFigures() {
  m_octane.clear();
  m_molarMass = 0.0;
  m_density = 0.0;
  m_vapourPressure = 0.0;
  m_summaries.clear();
  m_totals = ConcentrationTotals{};
}

namespace {

// The generated names of nameless peaks (string 229 with 1, 2, …), each made once per run.
class NamelessNames {
 public:
  const std::u16string& Name(std::int32_t k) {
    while (m_names.size() < static_cast<std::size_t>(k))
      m_names.push_back(platform::Format(m_format, static_cast<std::int32_t>(m_names.size()) + 1));
    return m_names[static_cast<std::size_t>(k) - 1];
  }

 private:
  const std::u16string m_format = res::LoadString(res::IDS_NAMELESS_PEAK);
  std::vector<std::u16string> m_names;
};

// Starts an analysis result afresh. The vector of peaks and the name strings keep their
// storage from the previous recalculation: every field is written again, nothing survives.
void ResetAnalysis(const Analysis& analysis, AnalysisResult& result) {
  result.number = analysis.number;
  result.sampleName = analysis.sample;
  result.namelessCount = 0;
  result.unidentifiedCount = 0;
  result.knownMass = 0.0;
  result.unknownMass = 0.0;
  result.totalMass = 0.0;
  result.indexScale.Clear();
  result.ownMarkers = false;
  result.indexCorrection.Clear();
  result.peaks.resize(analysis.peaks.size());
}

// Identification by name. With identification by index to follow (`byIndex`), the identifier
// hears of each peak, and the nameless peaks get their generated names only afterwards (when no
// index found them a component).
void IdentifyPeaks(const Analysis& analysis, AnalysisResult& result, NameIndex& index, NamelessNames& nameless,
                   IndexIdentifier* byIndex) {
  if (byIndex) byIndex->Begin(analysis.peaks.size());
  std::int32_t k = 0;
  for (std::size_t i = 0; i < analysis.peaks.size(); ++i) {
    const Peak& peak = analysis.peaks[i];
    PeakResult& pr = result.peaks[i];
    pr.component = nullptr;
    pr.namelessNo = -1;
    pr.retentionTime = peak.time;
    pr.area = peak.area;
    pr.massPercent = -1.0;
    pr.identifiedBy = IdentifiedBy::None;
    pr.retentionIndex.reset();
    pr.indexCorrection = 0.0;
    pr.reference = false;
    pr.indexDeviation = 0.0;
    if (peak.name.empty()) {
      ++k;
      pr.namelessNo = k;
      ++result.namelessCount;
      ++result.unidentifiedCount;
      if (byIndex) byIndex->Unnamed(i);
      else pr.name = nameless.Name(k);
    } else {
      pr.name.assign(peak.name);
      pr.component = index.Find(peak.name);
      if (pr.component) {
        pr.identifiedBy = IdentifiedBy::Name;
        if (byIndex) byIndex->Named(pr.component, i, peak.time);
      } else {
        ++result.unidentifiedCount;
        if (byIndex) byIndex->Unnamed(i);
      }
    }
  }
}

// After identification by index: the nameless peaks that stayed unidentified are numbered
// 1, 2, … afresh, and the counts describe what is still unidentified. `candidates`: the peaks no
// name identified, in order; the others keep their counts of nothing.
void RenumberNameless(AnalysisResult& result, const std::vector<std::size_t>& candidates, NamelessNames& nameless) {
  std::int32_t k = 0;
  result.namelessCount = 0;
  result.unidentifiedCount = 0;
  for (std::size_t i : candidates) {
    PeakResult& p = result.peaks[i];
    const bool wasNameless = p.namelessNo > 0;
    if (p.component) {
      p.namelessNo = -1;
      continue;
    }
    ++result.unidentifiedCount;
    if (!wasNameless) continue;
    p.namelessNo = ++k;
    ++result.namelessCount;
    p.name = nameless.Name(k);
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

// The summaries in the making: which summary a library record belongs to (records with one id
// share it), and, per summary, the running sum and the last analysis that counted.
class SummaryIndex {
 public:
  explicit SummaryIndex(const CComponentLibrary& library) : m_base(library.m_components.data()) {
    const std::size_t n = library.m_components.size();
    m_canonical.resize(n);
    std::unordered_map<std::int32_t, std::size_t> firstWithId;
    firstWithId.reserve(n);
    for (std::size_t r = 0; r < n; ++r)
      m_canonical[r] = firstWithId.emplace(library.m_components[r].id, r).first->second;
    m_summaryOf.assign(n, kNone);
  }

  // Adds the identified peaks of analysis `a` (analyses visited in order): a component met
  // for the first time opens a summary; of each analysis only its first peak of a component
  // counts towards the mean, minimum and maximum.
  void Collect(const AnalysisResult& result, std::size_t a, std::vector<ComponentSummary>& summaries) {
    for (const PeakResult& p : result.peaks) {
      if (!p.component) continue;
      std::size_t& slot = m_summaryOf[m_canonical[static_cast<std::size_t>(p.component - m_base)]];
      if (slot == kNone) {
        slot = summaries.size();
        ComponentSummary s;
        s.component = p.component;
        s.name = p.name;
        s.foundIn = 0;
        s.identifiedBy = IdentifiedBy::Name;
        summaries.push_back(std::move(s));
        m_sums.push_back(0.0);
        m_countedIn.push_back(kNone);
      }
      if (p.identifiedBy == IdentifiedBy::Index) summaries[slot].identifiedBy = IdentifiedBy::Index;
      if (m_countedIn[slot] == a) continue;
      m_countedIn[slot] = a;
      ComponentSummary& s = summaries[slot];
      m_sums[slot] += p.massPercent;
      s.foundIn += 1;
      if (p.massPercent < s.minMass) s.minMass = p.massPercent;
      if (p.massPercent > s.maxMass) s.maxMass = p.massPercent;
    }
  }

  double Sum(std::size_t summary) const { return m_sums[summary]; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const Component* m_base;
  std::vector<std::size_t> m_canonical;  // record → first record with its id
  std::vector<std::size_t> m_summaryOf;  // canonical record → summary
  std::vector<double> m_sums;
  std::vector<std::size_t> m_countedIn;
};

}  // namespace

void CalcResults::Recalculate(const AnalysisList& analyses, const CComponentLibrary& library,
                              MessageLists& messages, const IdentificationOptions& options) {
  ClearFigures();
  if (analyses.empty()) {
    m_analyses.clear();
    return;
  }

  // Each analysis by itself: identification, its message, mass per cent; then its peaks join
  // the summaries. One pass per analysis does, in the same order, what the steps do one after
  // the other over all analyses.
  NameIndex names(library);
  SummaryIndex summaries(library);
  NamelessNames nameless;
  std::optional<IndexIdentifier> byIndex;
  if (options.mode == IdentificationMode::NamesThenIndex) byIndex.emplace(library, options);
  m_analyses.resize(analyses.size());
  for (std::size_t a = 0; a < analyses.size(); ++a) {
    AnalysisResult& result = m_analyses[a];
    ResetAnalysis(analyses[a], result);
    IdentifyPeaks(analyses[a], result, names, nameless, byIndex ? &*byIndex : nullptr);
    if (byIndex) {
      byIndex->Identify(result, messages);
      RenumberNameless(result, byIndex->Candidates(), nameless);
    }
    AddUnidentifiedMessage(result, messages);
    ComputeMassPercent(result);
    summaries.Collect(result, a, m_summaries);
  }

  // Mean mass per cent over all analyses (those without the component count as 0).
  const double n = static_cast<double>(m_analyses.size());
  for (std::size_t i = 0; i < m_summaries.size(); ++i) {
    ComponentSummary& s = m_summaries[i];
    s.massPercent = Quotient(summaries.Sum(i), n);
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
