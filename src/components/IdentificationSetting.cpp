// How peaks are identified, read from and kept in the host's profile.
#include "components/IdentificationSetting.h"

#include <charconv>
#include <cmath>
#include <string>

#include "settings/SettingsStore.h"

namespace {

constexpr char16_t kSection[] = u"settings";
constexpr char16_t kByIndex[] = u"IdentifyByIndex";
constexpr char16_t kWindow[] = u"IndexWindow";
constexpr char16_t kMarkerAssay[] = u"MarkerAssay";
constexpr char16_t kMarkerFirstCarbon[] = u"MarkerFirstCarbon";

// 1.5 index units become 150; read back as the fallback for a missing value, that gives 1.5 again.
const std::int32_t kDefaultHundredths = static_cast<std::int32_t>(std::lround(kDefaultIndexWindow * 100.0));

// Whole hundredths within what the setting holds.
std::int32_t Hundredths(double window) {
  // Clamping comes before the cast because an out-of-range double has no defined int32 value:
  // 2.0e7 gives 2.0e9, still below 2147483647. fmax returns its other argument for a NaN, so a NaN
  // window becomes 0.
  return static_cast<std::int32_t>(std::round(std::fmin(std::fmax(window, 0.0), 2.0e7) * 100.0));
}

}  // namespace

double KeptWindow(double window) { return Hundredths(window) / 100.0; }

std::optional<double> ParseHundredths(std::u16string_view text, double largest) {
  const std::size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(u' ') + 1 - first);
  // Digits, one separator and nothing else: no sign, no exponent, no "nan".
  std::string ascii;
  for (char16_t c : text) {
    // Two separators, as in "1.2.3", pass this loop; from_chars then stops at the second one and
    // the end check below refuses the text.
    if (c == u',' || c == u'.') ascii += '.';
    else if (c >= u'0' && c <= u'9') ascii += static_cast<char>(c);
    else return std::nullopt;
  }
  double window = 0.0;
  auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), window);
  // The limit applies before rounding: with a largest of 1000, "1000.004" is refused although it
  // would round to 1000.
  if (error != std::errc() || end != ascii.data() + ascii.size() || !(window <= largest))
    return std::nullopt;
  return KeptWindow(window);
}

IdentificationSetting ReadIdentificationSetting() {
  IdentificationSetting setting;
  setting.byIndex = settings::ProfileGetInt(kSection, kByIndex, 0) != 0;
  const std::int32_t hundredths = settings::ProfileGetInt(kSection, kWindow, kDefaultHundredths);
  setting.window = hundredths >= 0 ? hundredths / 100.0 : kDefaultIndexWindow;
  setting.markerAssay = static_cast<std::uint32_t>(settings::ProfileGetInt(kSection, kMarkerAssay, 0));
  const std::int32_t first = settings::ProfileGetInt(kSection, kMarkerFirstCarbon, 0);
  // A stored value outside 1 to 100 counts as 0, so the peak names decide.
  setting.markerFirstCarbon = first > 0 && first <= kLargestFirstCarbon ? first : 0;
  return setting;
}

bool WriteIdentificationSetting(const IdentificationSetting& setting) {
  bool stored = settings::ProfileSetInt(kSection, kByIndex, setting.byIndex ? 1 : 0);
  // The store call stands before "&& stored" so that a failure of one value does not keep the
  // later ones from being written.
  stored = settings::ProfileSetInt(kSection, kWindow, Hundredths(setting.window)) && stored;
  stored = settings::ProfileSetInt(kSection, kMarkerAssay, static_cast<std::int32_t>(setting.markerAssay)) && stored;
  stored = settings::ProfileSetInt(kSection, kMarkerFirstCarbon, setting.markerFirstCarbon) && stored;
  return stored;
}
