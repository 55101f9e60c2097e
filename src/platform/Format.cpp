// printf-style formatting without the process locale: the decimal separator is always ".".
#include "platform/Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>

#include "platform/Numbers.h"

namespace platform {
namespace {

// One parsed conversion. Precision -1 means none was given, which differs from 0: "%f" writes six
// decimals, "%.0f" none.
struct Spec {
  bool leftAlign = false;
  bool zeroPad = false;
  bool plus = false;
  bool space = false;
  int width = 0;
  int precision = -1;
  char conversion = 0;
};

// Meant for ASCII, where one byte is one UTF-16 unit; the step through unsigned char keeps a
// higher byte from being sign-extended.
void AppendAscii(std::u16string& out, std::string_view s) {
  for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

// Fills `body` up to the width and never cuts it. Left alignment is tested first and so overrides
// zero padding. With width 5, "-42" becomes "-0042" when zero-padded, "-42  " when left-aligned
// and "  -42" otherwise.
void Pad(std::u16string& out, std::u16string_view body, const Spec& spec, bool numeric) {
  size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
  if (body.size() >= width) {
    out.append(body);
    return;
  }
  size_t fill = width - body.size();
  if (spec.leftAlign) {
    out.append(body);
    out.append(fill, u' ');
  } else if (spec.zeroPad && numeric) {
    // Zeros go after the sign.
    size_t signLen = (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) ? 1 : 0;
    out.append(body.substr(0, signLen));
    out.append(fill, u'0');
    out.append(body.substr(signLen));
  } else {
    out.append(fill, u' ');
    out.append(body);
  }
}

// A real argument loses its fraction towards zero (2.9 gives 2); infinities, NaN and text count as
// 0.
long long AsInteger(const FormatArg& a) {
  if (auto p = std::get_if<long long>(&a)) return *p;
  if (auto p = std::get_if<double>(&a)) {
    if (!std::isfinite(*p)) return 0;
    return static_cast<long long>(*p);
  }
  return 0;
}

double AsDouble(const FormatArg& a) {
  if (auto p = std::get_if<double>(&a)) return *p;
  if (auto p = std::get_if<long long>(&a)) return static_cast<double>(*p);
  return 0.0;
}

// Hexadecimal and unsigned conversions show a negative value as its 64-bit two's complement, so -1
// in "%x" is sixteen f's. The width is left to Pad.
std::string FormatInteger(long long v, const Spec& spec) {
  char buf[40];
  std::string s;
  if (spec.conversion == 'x' || spec.conversion == 'X') {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(v), 16);
    s.assign(buf, r.ptr);
    if (spec.conversion == 'X')
      for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else if (spec.conversion == 'u') {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(v));
    s.assign(buf, r.ptr);
  } else {
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.assign(buf, r.ptr);
  }
  // For integers the precision is the least number of digits, not counting the sign: "%.3d" of -5
  // gives "-005". As in printf, "%.0d" of 0 gives no digits at all.
  if (spec.precision >= 0) {
    bool neg = !s.empty() && s[0] == '-';
    std::string digits = neg ? s.substr(1) : s;
    if (spec.precision == 0 && v == 0) digits.clear();
    if (digits.size() < static_cast<size_t>(spec.precision))
      digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
    s = (neg ? "-" : "") + digits;
  }
  // Only the signed conversions take a plus or a space; a negative value already has its sign.
  if (v >= 0 && (spec.conversion == 'd' || spec.conversion == 'i')) {
    if (spec.plus) s.insert(0, 1, '+');
    else if (spec.space) s.insert(0, 1, ' ');
  }
  return s;
}

// "%.<decimals>f" of `v` for up to three decimals without printf's cost, where the rounding is
// plain; false where it is not (printf must then decide a near half).
bool QuickFixed(double v, int decimals, std::string& out) {
  static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0};
  if (decimals < 0 || decimals > 3) return false;
  const double scaled = std::fabs(v * kScale[decimals]);
  // Below 2^31 the product is within 2^-22 of the exact one: away from a half by more than that,
  // both round to the same integer, and printf rounds the exact one. NaN fails here too.
  if (!(scaled < 2147483648.0)) return false;
  // 12.3456 with two decimals scales to 1234.56: whole is 1234, the fraction 0.56 rounds it up to
  // 1235, and the digits become "12.35".
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  // The margin is wider than the 2^-22 (about 2.4e-7) the product may be off by. 0.125 with two
  // decimals scales to 12.5, so it is refused here and left to the slower path.
  if (!(std::fabs(fraction - 0.5) > 1e-6)) return false;
  auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);
  // Room enough: at most ten digits, a point and a sign.
  char text[32];
  char* end = text + sizeof text;
  char* p = end;
  // Digits are written backwards from the end of the buffer. The fixed count keeps zeros after the
  // point: 5 units with two decimals become "05", and the loop below adds the "0" before the
  // point.
  for (int d = 0; d < decimals; ++d, units /= 10) *--p = static_cast<char>('0' + units % 10);
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units > 0);
  if (std::signbit(v)) *--p = '-';  // printf writes "-0.00" for a small negative
  out.assign(p, end);
  return true;
}

std::string FormatReal(double v, const Spec& spec) {
  std::string quick;
  // Without a given precision QuickFixed gets -1 and refuses, so a plain "%f" goes on to the
  // general path with its six decimals.
  if ((spec.conversion == 'f' || spec.conversion == 'F') && QuickFixed(v, spec.precision, quick)) {
    if (!std::signbit(v)) {
      if (spec.plus) quick.insert(0, 1, '+');
      else if (spec.space) quick.insert(0, 1, ' ');
    }
    return quick;
  }
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[400];
  int precision = spec.precision < 0 ? 6 : spec.precision;
  std::chars_format fmt = std::chars_format::general;
  switch (spec.conversion) {
    case 'f': case 'F': fmt = std::chars_format::fixed; break;
    case 'e': case 'E': fmt = std::chars_format::scientific; break;
    default: fmt = std::chars_format::general; break;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
  std::string s(buf, r.ptr);
  if (spec.conversion == 'G' || spec.conversion == 'E')
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The sign bit is tested rather than v < 0, because negative zero already carries its "-".
  if (!std::signbit(v)) {
    if (spec.plus) s.insert(0, 1, '+');
    else if (spec.space) s.insert(0, 1, ' ');
  }
  return s;
}

}  // namespace

// Walks the format once, copying text and taking one argument per known conversion. Surplus
// arguments are ignored, and a missing one counts as the integer 0, so even "%s" then writes "0".
std::u16string FormatList(std::u16string_view format, std::initializer_list<FormatArg> args) {
  std::u16string out;
  out.reserve(format.size() + 16);
  auto next = args.begin();
  // Static, because `take` returns a reference to it.
  static const FormatArg kMissing = 0LL;
  auto take = [&]() -> const FormatArg& { return next != args.end() ? *next++ : kMissing; };

  for (size_t i = 0; i < format.size(); ++i) {
    char16_t c = format[i];
    if (c != u'%') {
      // The text up to the next conversion in one piece.
      const size_t end = std::min(format.find(u'%', i), format.size());
      out.append(format.substr(i, end - i));
      // One before the "%", since the loop's own increment follows.
      i = end - 1;
      continue;
    }
    // Kept so that an unfinished or unknown conversion can be copied out from its "%".
    size_t start = i;
    ++i;
    if (i >= format.size()) {
      out.push_back(u'%');
      break;
    }
    if (format[i] == u'%') {
      out.push_back(u'%');
      continue;
    }
    Spec spec;
    // Flags come before the width, so in "%05d" the 0 asks for zero padding and the 5 is the
    // width, while in "%10d" the 1 ends the flags and the width is 10.
    for (; i < format.size(); ++i) {
      char16_t f = format[i];
      if (f == u'-') spec.leftAlign = true;
      else if (f == u'0') spec.zeroPad = true;
      else if (f == u'+') spec.plus = true;
      else if (f == u' ') spec.space = true;
      else if (f == u'#') {}
      else break;
    }
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
      // Capped at every digit, so a long run of digits can neither overflow the int nor ask for
      // huge padding.
      spec.width = std::min(spec.width * 10 + (format[i] - u'0'), 4096);
      ++i;
    }
    if (i < format.size() && format[i] == u'.') {
      ++i;
      // A point without digits means precision 0: "%.f" of 2.6 gives "3".
      spec.precision = 0;
      while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
        spec.precision = std::min(spec.precision * 10 + (format[i] - u'0'), 300);
        ++i;
      }
    }
    // Length modifiers carry no meaning here: every integer argument is 64-bit.
    while (i < format.size() && (format[i] == u'l' || format[i] == u'h' || format[i] == u'I' ||
                                 format[i] == u'L' || format[i] == u'z' || format[i] == u'j'))
      ++i;
    // The format ended inside a conversion, so its beginning is written as plain text and no
    // argument is taken.
    if (i >= format.size()) {
      out.append(format.substr(start));
      break;
    }
    spec.conversion = static_cast<char>(format[i]);
    // The plain %d and %s of messages, written straight into the text.
    const bool plain = !spec.leftAlign && !spec.zeroPad && !spec.plus && !spec.space && spec.width == 0 &&
                       spec.precision < 0;
    if (plain && (spec.conversion == 'd' || spec.conversion == 'i')) {
      char digits[24];
      const auto written = std::to_chars(digits, digits + sizeof digits, AsInteger(take()));
      AppendAscii(out, std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
      continue;
    }
    // The argument is only looked at first; a number stays untaken and goes to the general "%s"
    // case below.
    if (plain && spec.conversion == 's' && next != args.end()) {
      if (auto p = std::get_if<std::u16string_view>(&*next)) {
        ++next;
        out.append(*p);
        continue;
      }
    }
    switch (spec.conversion) {
      case 'd': case 'i': case 'u': case 'x': case 'X': {
        std::u16string body;
        AppendAscii(body, FormatInteger(AsInteger(take()), spec));
        Spec padSpec = spec;
        // As in printf, a precision switches zero padding off for integers: "%05.3d" of 7 gives "
        // 007".
        if (spec.precision >= 0) padSpec.zeroPad = false;
        Pad(out, body, padSpec, true);
        break;
      }
      case 'g': case 'G': case 'e': case 'E': case 'f': case 'F': {
        std::u16string body;
        AppendAscii(body, FormatReal(AsDouble(take()), spec));
        Pad(out, body, spec, true);
        break;
      }
      case 's': case 'S': {
        // Numbers are accepted too: an integer in decimal, a real as "%g" with six significant
        // digits.
        const FormatArg& a = take();
        std::u16string body;
        if (auto p = std::get_if<std::u16string_view>(&a)) body = std::u16string(*p);
        else if (auto q = std::get_if<long long>(&a)) AppendAscii(body, std::to_string(*q));
        else AppendAscii(body, FormatReal(std::get<double>(a), Spec{.conversion = 'g'}));
        // For text the precision is the greatest length, in UTF-16 units: "%.3s" of "abcdef" gives
        // "abc".
        if (spec.precision >= 0 && body.size() > static_cast<size_t>(spec.precision))
          body.resize(static_cast<size_t>(spec.precision));
        Pad(out, body, spec, false);
        break;
      }
      default:
        // Unknown conversion: written as it stands, consuming nothing.
        out.append(format.substr(start, i - start + 1));
        break;
    }
  }
  return out;
}

std::u16string FormatG(double value, int precision) {
  Spec spec;
  spec.conversion = 'g';
  spec.precision = precision;
  std::u16string out;
  AppendAscii(out, FormatReal(value, spec));
  return out;
}

// Tries more digits until the text reads back as the same value; 17 are enough for any finite
// double. 1234567 fails with six digits ("1.23457e+06") and succeeds with seven. NaN equals
// nothing, so it runs through all passes and returns the last text.
std::u16string FormatGRoundTrip(double value) {
  std::u16string text;
  for (int precision = 6; precision <= 17; ++precision) {
    text = FormatG(value, precision);
    if (ParseLeadingDouble(text) == value) break;
  }
  return text;
}

LocalDate ToLocalDate(std::int64_t secondsSince1970) {
  std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm tm{};
  // A time the system cannot break down gives the start of 1970 instead of an error.
  if (!localtime_r(&t, &tm)) return LocalDate{1970, 1, 1, 0, 0, 0};
  // struct tm counts years from 1900 and months from 0.
  return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::u16string FormatLocalTime(std::int64_t secondsSince1970, std::u16string_view format) {
  LocalDate d = ToLocalDate(secondsSince1970);
  std::u16string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // A "%" at the very end has no letter after it and is written as it is.
    if (format[i] != u'%' || i + 1 >= format.size()) {
      out.push_back(format[i]);
      continue;
    }
    char16_t f = format[++i];
    switch (f) {
      case u'd': out += Format(u"%02d", d.day); break;
      case u'm': out += Format(u"%02d", d.month); break;
      // The second remainder keeps years before 0 within 00 to 99: -5 gives 95, as 2026 gives 26.
      case u'y': out += Format(u"%02d", ((d.year % 100) + 100) % 100); break;
      case u'Y': out += Format(u"%d", d.year); break;
      case u'H': out += Format(u"%02d", d.hour); break;
      case u'M': out += Format(u"%02d", d.minute); break;
      case u'S': out += Format(u"%02d", d.second); break;
      case u'%': out.push_back(u'%'); break;
      // An unknown letter stays in the text together with its "%".
      default: out.push_back(u'%'); out.push_back(f); break;
    }
  }
  return out;
}

}  // namespace platform
