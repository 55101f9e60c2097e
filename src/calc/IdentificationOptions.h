#pragma once
// How the engine identifies peaks: by their names only, or by name and then, for the peaks a
// name does not identify, by linear retention index against the base's "Индекс" column.
#include <cstdint>

struct Analysis;

enum class IdentificationMode : std::int32_t {
  Names = 0,           // a peak counts only when its name finds a base record
  NamesThenIndex = 1,  // … and a peak no name identifies takes the record of nearest index
};

// Half the median spacing of neighbouring indices in both shipped bases (3 units): a peak is
// taken only when it lies nearer to a record than the midpoint to a typical neighbour. Further
// out it lies in a gap the base leaves open, where an unlisted compound is likelier than a
// listed one misplaced; the nearest-record rule already separates records 1 unit apart.
inline constexpr double kDefaultIndexWindow = 1.5;

struct IdentificationOptions {
  IdentificationMode mode = IdentificationMode::Names;
  // Largest difference, in index units, between a peak's index and the record it takes.
  double window = kDefaultIndexWindow;
  // The analysis whose n-paraffin peaks, found by name, give the marker times for every
  // analysis with fewer than two of its own (a daily n-paraffin standard, say); none: such
  // analyses stay identified by name. The caller keeps it alive across Recalculate.
  const Analysis* markerAnalysis = nullptr;
};
