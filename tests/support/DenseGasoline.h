#pragma once
// A dense gasoline on a laboratory's own column, for identification by retention index: every
// record of a component base from n-butane to n-dodecane (of records at one index the first),
// amounts spread over three decades,
// peaks as narrow as a long capillary column gives them (half-width 1.7 s), sampled 20 times a
// second and integrated by the host's peak integrator, with no peak names. The column puts
// each compound off the base's index by a smooth bend between neighbouring n-paraffins plus a
// scatter of its own, as a column of another length, film or programme does; the n-paraffins
// stay where they are by definition. A named n-paraffin run of the same column comes with it.
#include <cstdint>
#include <map>
#include <vector>

#include "data/Analysis.h"

class CComponentLibrary;
class CalcResults;
struct Component;

struct DenseColumn {
  double bend = 2.0;      // largest smooth departure from the base between n-paraffins, index units
  double scatter = 0.3;   // largest departure of each compound of its own, index units
};
// The base's own indices: what the base was measured on.
inline constexpr DenseColumn kBaseColumn{0.0, 0.0};

struct DenseGasoline {
  Analysis analysis;  // number 1, peaks without names
  Analysis markers;   // the n-paraffins C4 … C12, named as the base names them
  // Per peak of `analysis`: the record that gave most of its area, or null.
  std::vector<const Component*> truth;
  // True mass per cent of the sample by the base's group (1 … 6).
  std::map<int, double> groupMass;
};

// Reproducible from `seed`; the library must outlive the result (truth points into it).
DenseGasoline MakeDenseGasoline(const CComponentLibrary& base, const DenseColumn& column, std::uint64_t seed);

// How the identification of analysis 1 of `results` fared against the truth.
struct DenseScore {
  double rightMass = 0.0;      // mass per cent of the sample on peaks given their true record
  double worstGroupError = 0.0;  // largest |group total − truth|, mass per cent
  int worstGroup = 0;
  // Largest |group total − what a right identification of the peaks gives|: the part of the
  // group error the identification answers for (compounds the column runs into one peak give
  // the rest).
  double worstPeakGroupError = 0.0;
  int peaks = 0;
  int identified = 0;
  int wrong = 0;               // peaks given another record than their own
};
DenseScore ScoreDenseGasoline(const DenseGasoline& gasoline, const CalcResults& results);
