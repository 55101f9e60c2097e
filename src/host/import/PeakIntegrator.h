#pragma once
// Finds and integrates the peaks of a capillary chromatogram from its raw detector signal, for
// AIA files that carry a signal but no peak table. Deterministic and linear in the number of
// samples; no allocation per sample beyond the working arrays.
// A peak needs a valley on each side to be found: a shoulder without one is integrated with the
// peak it rides on. Fused peaks are split by a perpendicular drop at their valley, under a
// straight baseline from where the cluster leaves the baseline to where it comes back.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

// A timed event of an integration method, over retention times from `from` to `to` minutes.
struct IntegratorEvent {
  enum class Kind {
    Inhibit,         // no peak starts or ends inside the range (solvent, detector upsets)
    ForceBaseline,   // the baseline is taken through the signal at `from` (`to` is ignored)
    ValleyToValley,  // every valley inside the range comes down onto the baseline
    NegativePeaks,   // dips below the baseline inside the range are peaks too
  };
  Kind kind = Kind::Inhibit;
  double from = 0.0;
  double to = 0.0;
};

struct IntegratorOptions {
  // A peak lower than this (signal units, above its baseline) is dropped; 0 = from the noise
  // (ten deviations of the noise left after the detection's smoothing). A dropped peak fused to
  // a neighbour gives its area to that neighbour.
  double minHeight = 0.0;
  // A peak smaller than this (signal units × seconds) is dropped, as above; 0 = no area limit.
  double minArea = 0.0;
  // The expected width at half height of a typical peak, in seconds; 0 = estimated from the
  // signal itself (the narrower of its clearly visible peaks). It sets the smoothing; humps ten
  // times wider are taken for baseline, not peaks.
  double peakWidth = 0.0;
  // A small peak on the flank of a larger one is skimmed when the larger is at least this many
  // times its height; 0 = never skim.
  double skimRatio = 10.0;
  // In order of `from`; events of one kind may not overlap.
  std::vector<IntegratorEvent> events;
};

struct IntegratedPeak {
  double retentionTime = 0.0;  // apex, minutes, interpolated between samples
  double area = 0.0;           // signal units × seconds, above the peak's baseline
  double height = 0.0;         // signal units, apex above the baseline
  double start = 0.0;          // minutes
  double end = 0.0;            // minutes
};

// `signal` sampled every `intervalSeconds` (> 0, finite) from `delaySeconds`. Non-finite
// samples are treated as gaps (no peak spans them). Peaks in order of retention time.
std::vector<IntegratedPeak> IntegratePeaks(std::span<const double> signal, double intervalSeconds,
                                           double delaySeconds, const IntegratorOptions& options);
