// Reads numbers with "." as the decimal separator, whatever the process locale says.
#include "platform/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {
namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. A
// no-break space is not among them, so a number behind one reads as 0 in the ParseLeading
// functions.
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::int32_t ParseLeadingInt(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  // The index moves past either sign, but only "-" sets the flag. A second sign is no digit, so
  // "--5" gives 0.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > 1LL << 40) value = 1LL << 40;  // keeps the clamp below exact without overflow
  }
  // The sign goes on before the clamp, while the value is still 64 bits wide: 2147483648 becomes
  // exactly the 32-bit minimum instead of being cut to 2147483647 first.
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

double ParseLeadingDouble(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  // Collects the accepted characters as plain ASCII for from_chars, which ignores the locale. A
  // "+" is left out because from_chars does not accept one.
  std::string s;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') s.push_back('-');
    ++i;
  }
  size_t mantissaDigits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) s.push_back(static_cast<char>(text[i]));
  if (i < text.size() && text[i] == u'.') {
    size_t fractionStart = i + 1;
    size_t j = fractionStart;
    while (j < text.size() && IsDigit(text[j])) ++j;
    // A "." needs a digit on at least one side: "5." and ".5" are numbers, while a lone "." leaves
    // the digit count at 0 and the result 0.
    if (mantissaDigits > 0 || j > fractionStart) {
      s.push_back('.');
      for (size_t k = fractionStart; k < j; ++k) s.push_back(static_cast<char>(text[k]));
      mantissaDigits += j - fractionStart;
      i = j;
    }
  }
  if (mantissaDigits == 0) return 0.0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent.push_back(static_cast<char>(text[j++]));
    size_t digitsStart = j;
    while (j < text.size() && IsDigit(text[j])) exponent.push_back(static_cast<char>(text[j++]));
    // The exponent joins the number only once it has a digit, so "2e" and "2e+" read as 2.
    if (j > digitsStart) s += exponent;
  }
  double value = 0.0;
  const char* first = s.data();
  if (*first == '-') ++first;  // from_chars takes no sign of its own for the leading "-" case below
  auto r = std::from_chars(first, s.data() + s.size(), value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the nearest finite value keeps pages free of inf.
    bool tiny = s.find("e-") != std::string::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::max();
  } else if (r.ec != std::errc()) {
    value = 0.0;
  }
  if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
  // The sign skipped before from_chars comes back last, so it also applies to a replaced value:
  // "-1e400" gives the lowest finite double.
  return s[0] == '-' ? -value : value;
}

// Blanks are trimmed at both ends, then everything after the sign must be digits. The output is
// written only on success, so a caller's earlier value survives a refusal.
bool ParseWholeInt(std::u16string_view text, std::int32_t& value) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  std::u16string_view t = text.substr(b, e - b);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  if (i >= t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (!IsDigit(t[i])) return false;
    v = v * 10 + (t[i] - u'0');
    // The limit lies beyond the 32-bit range for both signs, so no valid number is refused here,
    // and stopping early keeps a long run of digits from overflowing v.
    if (v > 1LL << 33) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace platform
