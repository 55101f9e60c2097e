#pragma once
// How peaks are identified, kept in the host's profile beside the base choice (section
// "settings", every value a 32-bit integer): "IdentifyByIndex" 0 by name, 1 by name then by
// retention index; "IndexWindow" the window in hundredths of an index unit; "MarkerAssay" the
// assay id of the marker analysis, 0 for none; "MarkerFirstCarbon" the carbon number of the
// marker analysis's first n-paraffin, 0 to take it from the peak names.
#include <cstdint>
#include <optional>
#include <string_view>

// Half the median spacing of neighbouring indices in both shipped bases (3 units): a peak is
// taken only when it lies nearer to a record than the midpoint to a typical neighbour. Further
// out it lies in a gap the base leaves open, where an unlisted compound is likelier than a
// listed one misplaced; the nearest-record rule already separates records 1 unit apart.
inline constexpr double kDefaultIndexWindow = 1.5;
// A window wider than this is no identification any more.
inline constexpr double kLargestIndexWindow = 1000.0;
// The heaviest n-paraffin a marker series may start with.
inline constexpr std::int32_t kLargestFirstCarbon = 100;

struct IdentificationSetting {
  bool byIndex = false;
  double window = kDefaultIndexWindow;  // index units, 0 or more
  std::uint32_t markerAssay = 0;        // 0: no marker analysis
  std::int32_t markerFirstCarbon = 0;   // 0: from the names of the marker analysis's peaks
};

// `window` as the setting keeps it, in whole hundredths: what a run uses, so that a restart,
// reading the kept value, gives the same results.
double KeptWindow(double window);

// A figure as a person or a script writes it: blanks around, "." or "," before the decimals,
// from 0 to `largest`; in whole hundredths, as the settings keep it. Nothing for any other text.
std::optional<double> ParseHundredths(std::u16string_view text, double largest);
// The window so written, from 0 to 1000 index units (KeptWindow).
inline std::optional<double> ParseIndexWindow(std::u16string_view text) {
  return ParseHundredths(text, kLargestIndexWindow);
}

// Missing values, a negative window, or no settings store give the defaults.
IdentificationSetting ReadIdentificationSetting();
// Stores every value; false when any could not be stored.
bool WriteIdentificationSetting(const IdentificationSetting& setting);
