// A dense gasoline on a laboratory's own column, for identification by retention index.
#include "DenseGasoline.h"
#include "SplitMix.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "SyntheticChromatogram.h"
#include "calc/CalcResults.h"
#include "components/CComponentLibrary.h"
#include "host/import/PeakIntegrator.h"

namespace {

constexpr double kInterval = 0.05;           // 20 samples a second
constexpr double kSigma = 1.7 / 2.3548;      // seconds: 1.7 s at half height
constexpr int kFirstCarbon = 4, kLastCarbon = 12;

// n-paraffin retention times of a 100 m column programmed from 35 °C, minutes.
constexpr double kParaffinMinutes[] = {7.5, 9.6, 14.1, 21.6, 32.2, 44.0, 55.3, 65.8, 75.4};

using Random = SplitMix;

// Minutes at index `index` of this column: linear between its n-paraffins.
double MinutesAt(double index) {
  const double c = std::clamp(index / 100.0, double(kFirstCarbon), double(kLastCarbon));
  const int n = std::min(static_cast<int>(c), kLastCarbon - 1);
  const double t0 = kParaffinMinutes[n - kFirstCarbon], t1 = kParaffinMinutes[n + 1 - kFirstCarbon];
  return t0 + (index - 100.0 * n) / 100.0 * (t1 - t0);
}

bool IsParaffin(const Component& c) { return c.group == 1 && c.carbonNumber > 0 && c.index == 100.0 * c.carbonNumber; }

}  // namespace

DenseGasoline MakeDenseGasoline(const CComponentLibrary& base, const DenseColumn& column, std::uint64_t seed) {
  Random random(seed);
  // The bend of each segment between n-paraffins: a hump and a wave, together within ±bend.
  std::vector<std::pair<double, double>> bends;
  for (int n = kFirstCarbon; n < kLastCarbon; ++n)
    bends.emplace_back(column.bend * 0.8 * (2.0 * random.Uniform() - 1.0),
                       column.bend * 0.2 * (2.0 * random.Uniform() - 1.0));
  auto bend = [&](double index) {
    const int n = std::clamp(static_cast<int>(index / 100.0), kFirstCarbon, kLastCarbon - 1);
    const double x = (index - 100.0 * n) / 100.0;
    const auto& [hump, wave] = bends[static_cast<std::size_t>(n - kFirstCarbon)];
    return hump * std::sin(std::numbers::pi * x) + wave * std::sin(2.0 * std::numbers::pi * x);
  };

  DenseGasoline g;
  g.analysis.id = 1;
  g.analysis.number = 1;
  g.analysis.sample = u"АИ-95 (плотная)";
  g.markers.id = 2;
  g.markers.sample = u"н-Парафины C4-C12";

  struct Truth {
    const Component* record;
    SyntheticPeak peak;
    double mass;
  };
  std::vector<Truth> truths;
  double massSum = 0.0;
  std::set<double> indices;
  for (const Component& c : base.m_components) {
    if (!(c.index >= 100.0 * kFirstCarbon && c.index <= 100.0 * kLastCarbon)) continue;
    // Of records the base lists at one index, a co-elution it cannot tell apart, the sample
    // holds the first only: no identification could say which of them a peak is.
    if (!indices.insert(c.index).second) continue;
    const bool paraffin = IsParaffin(c);
    const double scatter = column.scatter * (2.0 * random.Uniform() - 1.0);
    const double index = paraffin ? c.index : c.index + bend(c.index) + scatter;
    const double mass = std::pow(1000.0, random.Uniform());
    const double factor = c.responseFactor > 0.0 ? c.responseFactor : 1.0;
    SyntheticPeak peak{MinutesAt(index) * 60.0, 10.0 * mass / factor, kSigma, 0.15 * kSigma};
    truths.push_back({&c, peak, mass});
    massSum += mass;
    if (paraffin) {
      Peak marker;
      marker.name = c.name;
      marker.area = 1000.0;
      marker.time = MinutesAt(c.index);
      g.markers.peaks.push_back(marker);
    }
  }
  for (const Truth& t : truths) g.groupMass[t.record->group] += t.mass / massSum * 100.0;

  SyntheticRun run;
  run.interval = kInterval;
  run.samples = static_cast<std::size_t>((kParaffinMinutes[kLastCarbon - kFirstCarbon] + 3.0) * 60.0 / kInterval);
  run.offset = 5.0;
  run.slope = 0.0005;
  run.noise = 0.05;
  run.seed = seed;
  std::vector<SyntheticPeak> peaks;
  for (const Truth& t : truths) peaks.push_back(t.peak);
  const std::vector<double> signal = RenderSignal(run, peaks);
  for (const IntegratedPeak& p : IntegratePeaks(signal, run.interval, run.delay, IntegratorOptions{})) {
    Peak peak;
    peak.area = p.area;
    peak.time = p.retentionTime;
    peak.height = p.height;
    peak.front = p.start;
    peak.back = p.end;
    g.analysis.peaks.push_back(peak);
    // The record that gave the peak most of its area: of those whose apex lies within it.
    const Truth* best = nullptr;
    for (const Truth& t : truths) {
      const double apex = t.peak.center / 60.0;
      if (apex >= p.start && apex <= p.end && (!best || t.peak.area > best->peak.area)) best = &t;
    }
    g.truth.push_back(best ? best->record : nullptr);
  }
  return g;
}

DenseScore ScoreDenseGasoline(const DenseGasoline& g, const CalcResults& results) {
  DenseScore score;
  const AnalysisResult& a = results.m_analyses.at(0);
  score.peaks = static_cast<int>(a.peaks.size());
  // The group totals a right identification of these peaks gives: each peak's mass with its own
  // record's response factor, in its record's group.
  std::map<int, double> byPeaks;
  double weightSum = 0.0;
  for (std::size_t i = 0; i < a.peaks.size(); ++i)
    weightSum += a.peaks[i].area * (g.truth[i] ? g.truth[i]->responseFactor : 1.0);
  for (std::size_t i = 0; i < a.peaks.size(); ++i) {
    const PeakResult& p = a.peaks[i];
    if (g.truth[i]) byPeaks[g.truth[i]->group] += p.area * g.truth[i]->responseFactor / weightSum * 100.0;
    if (!p.component) continue;
    ++score.identified;
    if (g.truth[i] && p.component->id == g.truth[i]->id) score.rightMass += p.massPercent;
    else ++score.wrong;
  }
  std::map<int, double> found;
  for (const ComponentSummary& s : results.m_summaries) found[s.component->group] += s.massPercent;
  for (int group = 1; group <= 6; ++group) {
    const auto truth = g.groupMass.find(group);
    const double error = std::fabs(found[group] - (truth == g.groupMass.end() ? 0.0 : truth->second));
    if (error > score.worstGroupError) {
      score.worstGroupError = error;
      score.worstGroup = group;
    }
    score.worstPeakGroupError = std::max(score.worstPeakGroupError, std::fabs(found[group] - byPeaks[group]));
  }
  return score;
}
