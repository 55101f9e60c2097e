#pragma once
// Number reading with "." as the decimal separator, whatever the process locale says.
#include <cstdint>
#include <string_view>

namespace platform {

// Leading white space, an optional sign, decimal digits up to the first other character;
// no digits gives 0 ("C7" → 0, "7 " → 7). Values beyond 32 bits are clamped.
std::int32_t ParseLeadingInt(std::u16string_view text);

// Leading white space, an optional sign, digits with an optional "." and fraction, an optional
// exponent; reading stops at the first character that does not fit ("1,5" → 1); no number
// gives 0. Never yields NaN or infinity: an overflowing exponent gives the largest finite value.
double ParseLeadingDouble(std::u16string_view text);

// Whole text is a decimal integer (optional blanks around, optional sign), within 32 bits.
bool ParseWholeInt(std::u16string_view text, std::int32_t& value);

}  // namespace platform
