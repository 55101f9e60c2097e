#pragma once
// An integration method: the integrator's parameters and timed events under a name, kept by the
// laboratory as a small JSON text file and recorded with every analysis it integrated.
//
//   {
//     "name": "ДУА 100 м",
//     "min_height": 0, "min_area": 0, "peak_width": 0, "skim_ratio": 10,
//     "events": [
//       { "event": "inhibit", "from": 0, "to": 6.2 },
//       { "event": "force_baseline", "at": 30.5 },
//       { "event": "valley_to_valley", "from": 40, "to": 55 },
//       { "event": "negative_peaks", "from": 90, "to": 95 }
//     ]
//   }
//
// Heights in signal units, areas in signal units × seconds, the width in seconds, event times
// in minutes; a parameter left out (or 0) keeps the integrator's default. Comments are allowed.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/import/PeakIntegrator.h"
#include "host/writer/HostPeak.h"

struct IntegrationMethod {
  std::u16string name;  // empty: the parameters were given without a method file
  IntegratorOptions options;
};

// The method a file holds; its name when the file gives none is the file's stem. Throws
// AiaError (both languages) naming the file and the first thing wrong in it.
IntegrationMethod ReadIntegrationMethod(const std::filesystem::path& file);
// The same from the text itself; `source` names it in messages.
IntegrationMethod ParseIntegrationMethod(std::string_view text, const std::string& source);

// The method as JSON text, every parameter and event written out: what is recorded with the
// analyses it integrated, and read back by ParseIntegrationMethod as the same method.
std::string IntegrationMethodJson(const IntegrationMethod& method);


// The peaks the method finds in `signal` (sampled every `intervalSeconds` from `delaySeconds`),
// as the host stores them on `channel`: unnamed, with their baseline codes and levels. A peak
// without a finite time or area is left out.
std::vector<HostPeak> IntegrateWith(const IntegrationMethod& method, std::span<const double> signal,
                                    double intervalSeconds, double delaySeconds, std::int32_t channel);
