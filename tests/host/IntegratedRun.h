#pragma once
// A stretch of an FID run as an integrator leaves it, for the host's viewer: a drifting baseline
// in pA, an isolated peak, a fused pair and a cluster of three split by drops, a tailing peak
// with a rider skimmed off its tail by an exponential and a peak with a rider skimmed by a
// tangent. Every peak row carries its baseline code and levels; the signal is kept in steps of
// 0.001 pA, as an import keeps it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/writer/ChromatogramWriter.h"
#include "host/writer/HostDatabaseWriter.h"

namespace integrated_run {

constexpr double kStart = 2.0;  // minutes
constexpr double kRate = 20.0;  // samples a second
constexpr std::size_t kSamples = 3600;
constexpr double kStep = 0.001;  // pA a stored step

inline double Drift(double minutes) { return 4.0 + 1.5 * (minutes - kStart); }

struct Shape {
  double time, height, sigma;  // minutes, pA, seconds
  double tail = 0.0;           // seconds of an exponential tail; 0 = none
  double Value(double minutes) const {
    const double s = (minutes - time) * 60.0;
    const double gauss = std::exp(-0.5 * std::pow(s / sigma, 2));
    if (tail <= 0.0 || s <= 0.0) return height * gauss;
    return height * (0.6 * gauss + 0.4 * std::exp(-s / tail));
  }
};

const Shape kShapes[] = {
    {2.30, 60, 1.5},  {2.80, 90, 1.6},       {2.86, 55, 1.6},  {3.40, 300, 1.8, 6.0}, {3.55, 14, 1.2},
    {3.95, 40, 1.4},  {4.01, 46, 1.4},       {4.07, 30, 1.4},  {4.45, 180, 1.6, 5.0}, {4.56, 12, 1.0},
};

inline double Minutes(std::size_t i) { return kStart + static_cast<double>(i) / (kRate * 60.0); }

inline double Signal(double minutes, int without = -1) {
  double value = Drift(minutes);
  for (int k = 0; k < static_cast<int>(std::size(kShapes)); ++k)
    if (k != without) value += kShapes[k].Value(minutes);
  return value;
}

// The lowest point of the signal between two times.
inline double Valley(double from, double to) {
  double best = from, low = Signal(from);
  for (double t = from; t <= to; t += 1.0 / (kRate * 60.0))
    if (Signal(t) < low) {
      low = Signal(t);
      best = t;
    }
  return best;
}

struct Segment {
  double start, end;
  std::string code;
  double levelStart, levelEnd;
  bool exponential = false;
  double Level(double t) const {
    const double f = (t - start) / (end - start);
    // A tail decays towards the run's baseline (the drift here).
    if (exponential)
      return Drift(t) + (levelStart - Drift(start)) * std::pow((levelEnd - Drift(end)) / (levelStart - Drift(start)), f);
    return levelStart + (levelEnd - levelStart) * f;
  }
};

inline HostPeak PeakOf(const Shape& shape, const Segment& segment) {
  HostPeak peak;
  peak.time = shape.time;
  peak.front = segment.start;
  peak.back = segment.end;
  peak.baselineCode = segment.code;
  peak.baselineStart = segment.levelStart;
  peak.baselineEnd = segment.levelEnd;
  peak.height = Signal(shape.time) - segment.Level(shape.time);
  const double dt = 1.0 / kRate;
  for (double t = segment.start; t < segment.end; t += dt / 60.0)
    peak.area += (Signal(t) - segment.Level(t)) * dt;
  return peak;
}

// Peaks sharing one straight baseline from `from` to `to`, split at their valleys.
inline void Cluster(std::vector<HostPeak>& peaks, std::initializer_list<int> members, double from, double to) {
  const std::vector<int> m(members);
  auto line = [&](double t) { return Drift(from) + (Drift(to) - Drift(from)) * (t - from) / (to - from); };
  double start = from;
  for (std::size_t k = 0; k < m.size(); ++k) {
    const double end = k + 1 < m.size() ? Valley(kShapes[m[k]].time, kShapes[m[k + 1]].time) : to;
    const std::string code = std::string(k == 0 ? "B" : "V") + (k + 1 == m.size() ? "B" : "V");
    peaks.push_back(PeakOf(kShapes[m[k]], {start, end, code, line(start), line(end)}));
    start = end;
  }
}

// The run written as analysis `sample` of `database` (created when missing) with its
// chromatogram file `file`, recorded as integrated by the method `method`. Returns the id.
inline std::int64_t Write(const std::filesystem::path& database, const std::filesystem::path& file,
                          const std::u16string& sample, const std::u16string& method) {
  std::vector<HostPeak> peaks;
  Cluster(peaks, {0}, 2.30 - 0.12, 2.30 + 0.12);
  Cluster(peaks, {1, 2}, 2.80 - 0.12, 2.86 + 0.12);
  // The tailing peak keeps the area under its rider; the rider sits on an exponential skim.
  Cluster(peaks, {3}, 3.40 - 0.13, 3.40 + 0.42);
  const double riderStart = Valley(3.45, 3.55), riderEnd = 3.55 + 0.07;
  peaks.push_back(PeakOf(kShapes[4], {riderStart, riderEnd, "VBE", Signal(riderStart, 4), Signal(riderEnd, 4), true}));
  Cluster(peaks, {5, 6, 7}, 3.95 - 0.11, 4.07 + 0.11);
  Cluster(peaks, {8}, 4.45 - 0.12, 4.45 + 0.45);
  const double tangentStart = Valley(4.50, 4.56), tangentEnd = 4.56 + 0.05;
  peaks.push_back(PeakOf(kShapes[9], {tangentStart, tangentEnd, "VBT", Signal(tangentStart), Signal(tangentEnd)}));
  std::sort(peaks.begin(), peaks.end(), [](const HostPeak& a, const HostPeak& b) { return a.time < b.time; });

  HostAnalysis analysis;
  analysis.uuid = u"7d1c2a40-0000-4000-8000-00000000a020";
  analysis.date = 1741590000;
  analysis.file = file;
  analysis.sample = sample;
  analysis.channels = {1};
  analysis.peaks = peaks;
  analysis.integrationName = method;
  analysis.integrationMethod = R"({"name":"ДУА 100 м","min_height":0,"min_area":0,"peak_width":0,"skim_ratio":10,"events":[]})";

  ChromatogramContent content;
  content.passport.assayid = analysis.uuid;
  content.passport.sample = sample;
  content.passport.andate = analysis.date;
  content.passport.duration = kStart + kSamples / (kRate * 60.0);
  content.passport.entries = {{u"detector_unit", u"Единица сигнала", u"pA"},
                              {u"signal_offset", u"Сигнал: смещение", u"0"},
                              {u"signal_step", u"Сигнал: шаг", u"0.001"}};
  Channel channel;
  channel.number = 1;
  channel.value1 = kStart;
  channel.value2 = kRate;
  for (std::size_t i = 0; i < kSamples; ++i)
    channel.samples.push_back(static_cast<std::uint32_t>(std::lround(Signal(Minutes(i)) / kStep)));
  content.channels.push_back(std::move(channel));
  HostDatabaseWriter writer(database);
  return writer.AddAnalysis(analysis, ChromatogramWriter::Bytes(content));
}

}  // namespace integrated_run
