#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The three-letter abbreviated language name of a Windows language identifier (1033 → "ENU",
// 1049 → "RUS"); empty when the identifier is not known, as when the lookup fails.
std::u16string LanguageAbbreviation(std::uint16_t languageId);

// Whether `abbreviation` is one of the abbreviations above ("ENU", "RUS", …).
bool IsLanguageAbbreviation(std::u16string_view abbreviation);

}  // namespace platform
