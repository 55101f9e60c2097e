#pragma once
// How peaks are identified, kept in the host's profile beside the base choice (section
// "settings", every value a 32-bit integer): "IdentifyByIndex" 0 by name, 1 by name then by
// retention index; "IndexWindow" the window in hundredths of an index unit; "MarkerAssay" the
// assay id of the marker analysis, 0 for none.
#include <cstdint>

// Half the median spacing of neighbouring indices in both shipped bases (3 units): a peak is
// taken only when it lies nearer to a record than the midpoint to a typical neighbour. Further
// out it lies in a gap the base leaves open, where an unlisted compound is likelier than a
// listed one misplaced; the nearest-record rule already separates records 1 unit apart.
inline constexpr double kDefaultIndexWindow = 1.5;

struct IdentificationSetting {
  bool byIndex = false;
  double window = kDefaultIndexWindow;  // index units, 0 or more
  std::uint32_t markerAssay = 0;        // 0: no marker analysis
};

// `window` as the setting keeps it, in whole hundredths: what a run uses, so that a restart,
// reading the kept value, gives the same results.
double KeptWindow(double window);

// Missing values, a negative window, or no settings store give the defaults.
IdentificationSetting ReadIdentificationSetting();
// Stores all three; false when any could not be stored.
bool WriteIdentificationSetting(const IdentificationSetting& setting);
