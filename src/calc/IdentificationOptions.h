#pragma once
// How the engine identifies peaks: by their names only, or by name and then, for the peaks a
// name does not identify, by linear retention index against the base's "Индекс" column.
#include <cstdint>

#include "components/IdentificationSetting.h"

struct Analysis;

enum class IdentificationMode : std::int32_t {
  Names = 0,           // a peak counts only when its name finds a base record
  NamesThenIndex = 1,  // … and a peak no name identifies takes the record of nearest index
};

struct IdentificationOptions {
  IdentificationMode mode = IdentificationMode::Names;
  // Largest difference, in index units, between a peak's index and the record it takes
  // (the default is justified beside the setting).
  double window = kDefaultIndexWindow;
  // The analysis whose n-paraffin peaks, found by name, give the marker times for every
  // analysis with fewer than two of its own (a daily n-paraffin standard, say); none: such
  // analyses stay identified by name. The caller keeps it alive across Recalculate.
  const Analysis* markerAnalysis = nullptr;
  // The carbon number of the marker analysis's first n-paraffin, for a marker analysis whose
  // peaks carry no names; 0: its n-paraffins are found by their names.
  std::int32_t markerFirstCarbon = 0;
};
