// The benchmark's baseline: the recalculation as the plain loops of its definition.
#include "LiteralRecalculate.h"

#include <cmath>

#include "calc/CalcResults.h"
#include "calc/JudgeRepeatability.h"
#include "calc/MessageLists.h"
#include "components/CComponentLibrary.h"
#include "data/AnalysisList.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "res/ResourceModule.h"

namespace {

// Works in passes, each reading what the one before stored, so their order is fixed: peaks are
// matched to library records by name, corrected areas become mass percentages within each
// analysis, and the distinct components are gathered into summaries and averaged over the
// analyses. Volume and mole shares, octane contributions and mixture properties then follow from
// those averages. The results keep pointers into the library's component vector, so the library
// must stay alive and unchanged while they are in use.
const Component* FindByNameLinear(const CComponentLibrary& library, const std::u16string& name) {
  // A record name anywhere in the library beats an additional name, even one on an earlier record;
  // among equal names the first record wins.
  for (const Component& c : library.m_components)
    if (platform::EqualsNoCase(c.name, name)) return &c;
  // No record name: the additional names, in the same way.
  for (const Component& c : library.m_components)
    if (!c.extraName.empty() && platform::EqualsNoCase(c.extraName, name)) return &c;
  return nullptr;
}

// The engine's rule for quotients without a value, so both give the same figures.
double Quotient(double x, double y) {
  if (y == 0.0) return 0.0;
  // A tiny divisor can still overflow and a NaN can still get through, so the quotient itself is
  // checked too.
  double q = x / y;
  return std::isfinite(q) ? q : 0.0;
}
double Percent(double x, double total) {
  if (total == 0.0 || !std::isfinite(total)) return 0.0;
  double p = x / total * 100.0;
  return std::isfinite(p) ? p : 0.0;
}

}  // namespace

// Messages are only added here; the caller clears them beforehand. An empty list leaves the
// results just cleared.
void LiteralRecalculate(CalcResults& r, const AnalysisList& analyses, const CComponentLibrary& library,
                        MessageLists& messages) {
  r.Clear();
  if (analyses.empty()) return;

  r.m_analyses.resize(analyses.size());
  for (size_t a = 0; a < analyses.size(); ++a) {
    AnalysisResult& ar = r.m_analyses[a];
    ar.number = analyses[a].number;
    ar.sampleName = analyses[a].sample;
    ar.peaks.resize(analyses[a].peaks.size());
    int k = 0;
    for (size_t i = 0; i < analyses[a].peaks.size(); ++i) {
      PeakResult& p = ar.peaks[i];
      p.name = analyses[a].peaks[i].name;
      p.retentionTime = analyses[a].peaks[i].time;
      p.area = analyses[a].peaks[i].area;
      if (p.name.empty()) {
        // Numbering restarts at 1 in each analysis. A nameless peak is never looked up, and it
        // raises both counters.
        k = k + 1;
        p.namelessNo = k;
        ar.namelessCount++;
        ar.unidentifiedCount++;
        p.name = platform::Format(res::LoadString(229), k);
      } else {
        p.component = FindByNameLinear(library, p.name);
        if (!p.component) ar.unidentifiedCount++;
      }
    }
    if (ar.unidentifiedCount > 0) {
      std::u16string text = platform::Format(res::LoadString(230), ar.number) +
                            platform::Format(res::LoadString(231), ar.unidentifiedCount);
      // The nameless count is left out only when it would repeat the first: 5 unidentified with 2
      // nameless get it, 5 with 5 do not.
      if (ar.namelessCount != ar.unidentifiedCount) text += platform::Format(res::LoadString(232), ar.namelessCount);
      messages.AddInfo(text);
    }
  }

  for (AnalysisResult& ar : r.m_analyses) {
    double s = 0.0;
    // An unidentified peak counts with a factor of 1. Areas 100 (factor 0.9) and 110 (unknown) sum
    // to 200, giving 45 % and 55 %.
    for (const PeakResult& p : ar.peaks) s += p.component ? p.component->responseFactor * p.area : p.area;
    for (PeakResult& p : ar.peaks) {
      double a = p.component ? p.component->responseFactor * p.area : p.area;
      p.massPercent = Percent(a, s);
      ar.totalMass += p.massPercent;
      if (p.component) ar.knownMass += p.massPercent;
      else ar.unknownMass += p.massPercent;
    }
  }

  for (const AnalysisResult& ar : r.m_analyses)
    for (const PeakResult& p : ar.peaks) {
      if (!p.component) continue;
      bool present = false;
      for (const ComponentSummary& s : r.m_summaries)
        if (s.component->id == p.component->id) present = true;
      if (!present) {
        ComponentSummary s;
        s.component = p.component;
        // The summary shows the name as the first matching peak spelled it, not the library's
        // spelling; the order is that of first appearance.
        s.name = p.name;
        r.m_summaries.push_back(s);
      }
    }

  const double n = static_cast<double>(analyses.size());
  for (ComponentSummary& s : r.m_summaries) {
    s.foundIn = 0;
    double sum = 0.0;
    for (const AnalysisResult& ar : r.m_analyses)
      for (const PeakResult& p : ar.peaks)
        if (p.component && p.component->id == s.component->id) {
          sum += p.massPercent;
          s.foundIn += 1;
          if (p.massPercent < s.minMass) s.minMass = p.massPercent;
          if (p.massPercent > s.maxMass) s.maxMass = p.massPercent;
          // Only the first matching peak of an analysis counts, so foundIn is a number of
          // analyses, not of peaks.
          break;
        }
    // The divisor is all analyses, including those without the component: 4 % in one of two
    // averages to 2 %.
    s.massPercent = Quotient(sum, n);
    r.m_totals.known.mass += s.massPercent;
    if (s.foundIn > 1) {
      RepeatabilityVerdict v = JudgeRepeatability(s.massPercent, s.minMass, s.maxMass);
      s.discrepancy = v.discrepancy;
      s.tolerance = v.tolerance;
      s.conforms = v.conforms;
    }
  }
  double unknown = 0.0;
  for (const AnalysisResult& ar : r.m_analyses) unknown += ar.unknownMass;
  r.m_totals.unknown.mass = Quotient(unknown, n);
  r.m_totals.all.mass = r.m_totals.unknown.mass + r.m_totals.known.mass;

  double V = 0.0, M = 0.0;
  for (const ComponentSummary& s : r.m_summaries) {
    V += Quotient(s.massPercent, s.component->density);
    M += Quotient(s.massPercent, s.component->molarMass);
  }
  // Unidentified mass enters the volume sum at density 0.8, so 8 % adds 10. It has no part in M,
  // so mole percentages are shares of the identified components alone.
  double u = Quotient(r.m_totals.unknown.mass, 0.8);
  V = V + u;
  // Needs a second loop because V and M must be complete before any share is taken.
  for (ComponentSummary& s : r.m_summaries) {
    s.volPercent = Percent(Quotient(s.massPercent, s.component->density), V);
    r.m_totals.known.vol += s.volPercent;
    s.molPercent = Percent(Quotient(s.massPercent, s.component->molarMass), M);
    r.m_totals.known.mol += s.molPercent;
  }
  r.m_totals.unknown.vol = Percent(u, V);
  r.m_totals.all.vol = r.m_totals.unknown.vol + r.m_totals.known.vol;

  // Key g collects the sum over all groups, so a component's own group must differ from g or it
  // would be added there twice. Keys 1 to g exist even when no component falls in them.
  const int g = static_cast<int>(library.GroupNames().size());
  for (int key = 1; key <= g; ++key)
    if (!r.m_octane.count(key)) r.m_octane[key] = OctanePair{};
  for (const ComponentSummary& s : r.m_summaries) {
    double w = s.massPercent;
    double ron = w * s.component->octaneResearch / 100.0;
    double mon = w * s.component->octaneMotor / 100.0;
    r.m_octane[s.component->group].research += ron;
    r.m_octane[s.component->group].motor += mon;
    r.m_octane[g].research += ron;
    r.m_octane[g].motor += mon;
  }
  // Sums are weighted by mass percent and not rescaled to the identified part: 10 % at density
  // 0.75 adds 75 to m_density, and unidentified mass adds nothing.
  for (const ComponentSummary& s : r.m_summaries) {
    double w = s.massPercent;
    r.m_molarMass += s.component->molarMass * w / 100.0;
    r.m_density += s.component->density * w / 100.0 * 1000.0;
    r.m_vapourPressure += s.component->vapourPressure * w / 100.0;
  }
}
