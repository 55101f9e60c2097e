#pragma once
// Finds and integrates the peaks of a capillary chromatogram from its raw detector signal, for
// AIA files that carry a signal but no peak table. Deterministic and linear in the number of
// samples; no allocation per sample beyond the working arrays.
// The run's baseline is followed through drift and slow humps. Peaks that do not come back to it
// between them form a cluster under one straight baseline, divided by perpendicular drops at the
// valleys; a valley that comes down to the baseline within the noise breaks the cluster there
// (valley to valley). A small peak on the tail or front of a much taller one (see `skimRatio`)
// is skimmed off instead of dropped; the taller keeps the area under the skim. Dips below the
// baseline and baseline upsets make no peaks and pull no baseline down. A peak needs a valley on
// each side to be found: a shoulder without one is integrated with the peak it rides on.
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
  // A small peak (a rider) on the flank of a larger one (its parent), fused to it at a valley, is
  // skimmed off the parent instead of divided from it by a drop, when the parent is at least
  // this many times as tall as the rider's own height (above the parent's flank under it) and
  //  - the valley is the parent's decaying flank rather than the two peaks' meeting: fitted as an
  //    exponential just before the rider, where the rider's own flank has died away, the flank
  //    falls by the same factor step after step, and continued under the rider it still stands
  //    at least a tenth of the rider's own height there. The rider is skimmed by that exponential
  //    ("E"), from where the fit ends to where the signal comes back down onto it (or to the
  //    drop before the next peak, where that rises first). A tail, or a fronting peak's front.
  //  - or the valley lies above 60 % of the parent's height, where the parent's flank still
  //    curves down: the rider is skimmed by a tangent from the valley to the signal just beyond
  //    it ("T"). A narrow peak high on a broad one.
  // Gaussian neighbours, however unequal, meet neither rule: a drop divides them best (a
  // tangent would cut the smaller one by 20–85 %, a drop by 1–25 %). 0 = never skim.
  double skimRatio = 10.0;
  // In order of `from`; events of one kind may not overlap.
  std::vector<IntegratorEvent> events;
};

struct IntegratedPeak {
  double retentionTime = 0.0;  // apex, minutes, interpolated between samples
  double area = 0.0;           // signal units × seconds, above the peak's baseline (or skim)
  double height = 0.0;         // signal units, apex above the baseline (or skim)
  double start = 0.0;          // minutes
  double end = 0.0;            // minutes
  // How the peak's ends were drawn: "B" where it starts (ends) on the run's baseline or on one
  // the method forces (a forced baseline, the edge of an inhibited range), "V" at a valley (a
  // perpendicular drop, or a valley the baseline is drawn to), then "T" or "E" for a rider
  // skimmed off its parent by a tangent or an exponential: "BB", "BV", "VB", "VV", "VVE", "VVT".
  // A rider's ends lie on its parent's flank ("V"); its parent's stretch reaches over it.
  std::string baselineCode;
  // The baseline's level (signal units) at `start` and at `end`. The baseline runs straight
  // between them, except for "E": there it is the exponential that decays from baselineStart to
  // baselineEnd towards the straight baseline of its parent — the peak whose limits enclose the
  // rider's and that has no skim mark itself:
  //   level(t) = p(t) + (baselineStart − p(start)) · r^((t − start) / (end − start)),
  //   r = (baselineEnd − p(end)) / (baselineStart − p(start)),  p = the parent's straight line.
  // A negative peak (see IntegratorEvent::NegativePeaks) has a negative area and height.
  double baselineStart = 0.0;
  double baselineEnd = 0.0;
};

// `signal` sampled every `intervalSeconds` (> 0, finite) from `delaySeconds`. Non-finite
// samples are treated as gaps (no peak spans them). Peaks in order of retention time.
std::vector<IntegratedPeak> IntegratePeaks(std::span<const double> signal, double intervalSeconds,
                                           double delaySeconds, const IntegratorOptions& options);
