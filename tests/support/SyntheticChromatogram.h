#pragma once
// Detector signals with known truth for the peak integrator's tests and benchmark: Gaussian or
// exponentially tailing peaks on a drifting baseline with reproducible white noise.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SyntheticPeak {
  double center = 0.0;  // seconds: the Gaussian part's centre (the apex when tau is 0)
  double area = 0.0;    // signal × seconds
  double sigma = 1.0;   // seconds
  double tau = 0.0;     // seconds of exponential tail; 0 for a Gaussian
};

struct SyntheticRun {
  double interval = 0.05;  // seconds between samples
  double delay = 0.0;      // seconds of the first sample
  std::size_t samples = 0;
  double offset = 0.0;     // baseline: offset + slope·t + wave·sin(2π t / period)
  double slope = 0.0;
  double wave = 0.0;
  double period = 3600.0;
  double noise = 0.0;      // deviation of white noise
  std::uint64_t seed = 1;
};

// The peak's signal at time t (seconds).
double PeakValue(const SyntheticPeak& peak, double t);
// The time (seconds) of the peak's maximum, and its height there.
double PeakApex(const SyntheticPeak& peak);
double PeakHeight(const SyntheticPeak& peak);

std::vector<double> RenderSignal(const SyntheticRun& run, const std::vector<SyntheticPeak>& peaks);

// A gasoline-like run: one peak at each of `minutes`, widths growing with retention as on a
// temperature-programmed capillary column, areas spread over three decades (reproducible from
// `seed`), slightly tailing.
std::vector<SyntheticPeak> GasolinePeaks(const std::vector<double>& minutes, std::uint64_t seed);
