// The gasoline-like run the peak integrator's tests and benchmark share.
#include "GasolineRun.h"

#include <cmath>

#include "host/DemoData.h"

// Builds a repeatable peak list and its run settings; the times come out unsorted, base components
// first.
std::vector<double> GasolineMinutes() {
  std::vector<double> minutes;
  for (const auto& [name, entry] : ReadDemoBase(ZELVAT_BASES "/GASOLINE-GOST.csv"))
    minutes.push_back(1.8 * DemoRetentionTime(entry.index));
  for (int k = 1; k <= 150; ++k) {
    // Fractional part of k times the constant, which scatters indices without a random generator:
    // k = 1 gives 0.618, index about 980; k = 2 gives 0.236, about 560.
    const double spread = k * 0.6180339887498949 - std::floor(k * 0.6180339887498949);
    minutes.push_back(1.8 * DemoRetentionTime(300.0 + 1100.0 * spread));
  }
  return minutes;
}

SyntheticRun GasolineRun(double interval, std::size_t samples) {
  SyntheticRun run;
  run.interval = interval;
  run.samples = samples;
  run.offset = 5.0;
  run.slope = 0.001;
  run.wave = 2.0;
  run.period = 3000.0;
  run.noise = 0.5;
  return run;
}
