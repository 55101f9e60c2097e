// Conversions of UTF-16 text to and from UTF-8 and code page 1251, and comparison without case.
#include "platform/Text.h"

#include <unicode/ucnv.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <array>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace platform {

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  if (text.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // With no buffer this call only measures. ICU reports the missing room as
  // U_BUFFER_OVERFLOW_ERROR, which is the expected outcome and so is exempted from the failure
  // test below.
  u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return out;
  out.resize(static_cast<size_t>(length));
  // ICU functions do nothing when they are handed a failed status, so the overflow from measuring
  // has to be cleared before the real conversion.
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, &length, text.data(), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) out.clear();
  return out;
}

bool FromWellFormedUtf8(std::string_view text, std::u16string& out) {
  // ICU takes lengths as int32_t; a larger size would change its value in the cast, and -1 would
  // even mean zero-terminated text.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return false;
  out.resize(text.size());  // never more UTF-16 units than UTF-8 bytes
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0, substitutions = 0;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, &substitutions, &status);
  // Only replacements made by ICU are counted, so a genuine U+FFFD in the input is still accepted.
  if (U_FAILURE(status) || substitutions != 0) return false;
  out.resize(static_cast<size_t>(length));
  return true;
}

// Measures and then fills, like FromUtf8. A surrogate without its partner becomes U+FFFD, so such
// text does not come back unchanged from a round trip.
std::string ToUtf8(std::u16string_view text) {
  std::string out;
  if (text.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strToUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                     nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return out;
  out.resize(static_cast<size_t>(length));
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), length, &length, text.data(), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) out.clear();
  return out;
}

namespace {

// The code page is a fixed table of 256 characters; it is taken from ICU once and then
// used directly, which keeps reading a base file a plain table lookup per byte.
struct Cp1251Tables {
  // Indexed by the byte value; encode is the same mapping in the other direction.
  std::array<char16_t, 256> decode{};
  std::unordered_map<char16_t, unsigned char> encode;
};

const Cp1251Tables& Tables() {
  // Initialisation of a local static runs once even when several threads arrive together. If the
  // lambda throws, the tables stay unbuilt and the next call tries again.
  static const Cp1251Tables tables = [] {
    Cp1251Tables t;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("windows-1251", &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no converter for windows-1251");
    // An undefined byte is to come out as a substitution character instead of an error, which the
    // test in the loop recognises.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b);
      UChar out[4] = {};
      status = U_ZERO_ERROR;
      int32_t n = ucnv_toUChars(conv, out, 4, &in, 1, &status);
      // The one byte the code page leaves undefined (0x98) stands for U+0098, as the Windows
      // conversion does, so that every byte of a base file reads and writes back unchanged.
      bool defined = U_SUCCESS(status) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A;
      char16_t c = defined ? static_cast<char16_t>(out[0]) : static_cast<char16_t>(b);
      t.decode[static_cast<size_t>(b)] = c;
      t.encode.emplace(c, static_cast<unsigned char>(b));
    }
    ucnv_close(conv);
    return t;
  }();
  return tables;
}

}  // namespace

std::u16string FromCp1251(std::string_view bytes) {
  const auto& t = Tables();
  std::u16string out;
  out.reserve(bytes.size());
  // The cast matters where char is signed: byte 0xC0 would otherwise index at -64 instead of 192,
  // where U+0410 is found.
  for (char b : bytes) out.push_back(t.decode[static_cast<unsigned char>(b)]);
  return out;
}

bool ToCp1251(std::u16string_view text, std::string& out) {
  const auto& t = Tables();
  out.clear();
  out.reserve(text.size());
  for (char16_t c : text) {
    // ASCII has the same values in code page 1251, so these characters skip the hash lookup.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // The table holds single UTF-16 units and no surrogates, so a character outside the basic
    // plane fails at its first unit.
    auto it = t.encode.find(c);
    if (it == t.encode.end()) return false;
    out.push_back(static_cast<char>(it->second));
  }
  return true;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  // The order is that of the folded code units, not of an alphabet: U+0451 sorts after U+044F,
  // although its letter stands much earlier in the Russian alphabet.
  int r = u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                           reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                           U_FOLD_CASE_DEFAULT, &status);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return CompareNoCase(a, b) == 0; }

std::u16string FoldCase(std::u16string_view text) {
  std::u16string out;
  if (text.empty()) return out;
  // Folding can lengthen text: U+00DF becomes "ss", and some single units become three. Room for
  // three per unit lets one call do without measuring first.
  out.resize(text.size() * 3 + 4);
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                            reinterpret_cast<const UChar*>(text.data()),
                            static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return std::u16string(text);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace platform

namespace platform {

namespace {

// The length of the well-formed UTF-8 sequence at `at` and its code point; 0 when the bytes
// there are none.
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points past the
  // Unicode range. For the bytes D0 96 the lead leaves 0x10, and the loop makes it 0x10 << 6 |
  // 0x16 = 0x416.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
  else return 0;
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // kLeast is indexed by the sequence length. E0 80 AF decodes to 0x2F, below the 0x800 that three
  // bytes must reach, and is refused.
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

// Takes a decoded code point, not a raw byte: the second byte of D0 95 lies in the C1 range, but
// the character U+0415 is an ordinary letter.
bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

void AppendEscape(std::string& out, char32_t code, bool asByte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (code) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (asByte || code < 0x80) {
    out += "\\x";
    out += kHex[(code >> 4) & 0xF];
    out += kHex[code & 0xF];
    return;
  }
  // Four digits are enough, because the callers pass here either a control character, at most
  // U+2029, or a single UTF-16 unit.
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

}  // namespace

std::string EscapeControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
      if (IsControl(lead)) AppendEscape(out, lead, false);
      else out += static_cast<char>(lead);
      ++at;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = Utf8Sequence(utf8, at, code);
    if (length == 0) {
      AppendEscape(out, lead, true);
      // Only the offending byte is consumed, so the bytes after it are examined afresh: E2
      // followed by "A" gives \xe2 and then a plain A.
      ++at;
      continue;
    }
    if (IsControl(code)) AppendEscape(out, code, false);
    else out.append(utf8.substr(at, length));
    at += length;
  }
  return out;
}

std::u16string EscapeControls(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::string escape;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    // A complete surrogate pair is copied whole, and the index moves past its second half so that
    // the half is not then taken for a lone surrogate.
    if (high && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
      out += unit;
      out += text[++at];
      continue;
    }
    // A surrogate without its partner is no character: its unit is written out.
    if (!IsControl(unit) && !high && !low) {
      out += unit;
      continue;
    }
    escape.clear();
    AppendEscape(escape, unit, false);
    // The escape is pure ASCII, so widening it char by char to UTF-16 is exact.
    out.append(escape.begin(), escape.end());
  }
  return out;
}

}  // namespace platform
