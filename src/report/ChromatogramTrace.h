#pragma once
// An analysis' chromatogram as a protocol draws it: the detector signal of its chromatogram
// file thinned to a few thousand points (each stretch keeps its lowest and highest sample, so
// no peak vanishes), in minutes and in the signal's own units, with the largest identified peaks
// to name on the picture.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct Analysis;
struct AnalysisResult;

struct TracePoint {
  double minutes = 0.0;
  double value = 0.0;
};

// An identified peak named on the picture.
struct TraceLabel {
  std::u16string name;
  double minutes = 0.0;
  double area = 0.0;
  double top = 0.0;  // the signal at the peak's apex, where its name begins
};

struct ChromatogramTrace {
  // Why there is no picture: "" when there is one (string table texts: the file cannot be
  // opened, is damaged, or holds no signal).
  std::u16string unreadable;
  std::u16string unit;  // the signal's unit; empty when the file names none
  double from = 0.0, to = 0.0;    // minutes: the first sample, the end of the last one's interval
  double low = 0.0, high = 0.0;   // the signal's range over the points
  std::vector<TracePoint> points;  // in time order
  std::vector<TraceLabel> labels;  // in time order
};

inline constexpr std::size_t kTracePoints = 2400;
inline constexpr std::size_t kTraceLabels = 20;

// Every sample when there are at most `maxPoints`; otherwise the samples in maxPoints / 2 equal
// stretches, each giving its lowest and its highest sample in time order. Sample i lies at
// start + i × minutesPerSample.
std::vector<TracePoint> ThinSignal(std::span<const double> values, double start, double minutesPerSample,
                                   std::size_t maxPoints = kTracePoints);

// Reads the analysis' chromatogram file: the channel of its peaks (else the file's first), the
// time axis from the block (first sample's minute, samples per second; else the passport's run
// length), the values through the passport's signal scale. Names at most `maxLabels` identified
// peaks of `result` (null: none), the largest by area, no two closer than 1/60 of the run.
ChromatogramTrace ReadChromatogramTrace(const Analysis& analysis, const AnalysisResult* result,
                                        std::size_t maxPoints = kTracePoints, std::size_t maxLabels = kTraceLabels);
