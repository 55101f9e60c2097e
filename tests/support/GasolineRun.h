#pragma once
// The gasoline-like run the peak integrator's tests and benchmark share.
#include <cstddef>
#include <vector>

#include "SyntheticChromatogram.h"

// Retention times (minutes) of a gasoline on the demo's column: the components of the product's
// GOST base and 150 further peaks spread between them, stretched to a three-hour run.
std::vector<double> GasolineMinutes();

// That run's baseline (offset 5, drift 0.001 per second, a wave of 2 over 3000 s) and noise
// (0.5), sampled every `interval` seconds.
SyntheticRun GasolineRun(double interval, std::size_t samples);
