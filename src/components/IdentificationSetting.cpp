#include "components/IdentificationSetting.h"

#include <cmath>

#include "plugin/SettingsStore.h"

namespace {

constexpr char16_t kSection[] = u"settings";
constexpr char16_t kByIndex[] = u"IdentifyByIndex";
constexpr char16_t kWindow[] = u"IndexWindow";
constexpr char16_t kMarkerAssay[] = u"MarkerAssay";

const std::int32_t kDefaultHundredths = static_cast<std::int32_t>(std::lround(kDefaultIndexWindow * 100.0));

// Whole hundredths within what the setting holds.
std::int32_t Hundredths(double window) {
  return static_cast<std::int32_t>(std::round(std::fmin(std::fmax(window, 0.0), 2.0e7) * 100.0));
}

}  // namespace

double KeptWindow(double window) { return Hundredths(window) / 100.0; }

IdentificationSetting ReadIdentificationSetting() {
  IdentificationSetting setting;
  setting.byIndex = plugin::ProfileGetInt(kSection, kByIndex, 0) != 0;
  const std::int32_t hundredths = plugin::ProfileGetInt(kSection, kWindow, kDefaultHundredths);
  setting.window = hundredths >= 0 ? hundredths / 100.0 : kDefaultIndexWindow;
  setting.markerAssay = static_cast<std::uint32_t>(plugin::ProfileGetInt(kSection, kMarkerAssay, 0));
  return setting;
}

bool WriteIdentificationSetting(const IdentificationSetting& setting) {
  bool stored = plugin::ProfileSetInt(kSection, kByIndex, setting.byIndex ? 1 : 0);
  stored = plugin::ProfileSetInt(kSection, kWindow, Hundredths(setting.window)) && stored;
  stored = plugin::ProfileSetInt(kSection, kMarkerAssay, static_cast<std::int32_t>(setting.markerAssay)) && stored;
  return stored;
}
