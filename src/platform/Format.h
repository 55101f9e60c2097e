#pragma once
// printf-style formatting of the formats the module uses, independent of any process locale:
// the decimal separator is always ".". Supported: %d %i %u %x %g %G %e %f %s %% with the flags
// "-" and "0", a width and a precision ("%.6g", "%.3f", "%02d", "%-5s").
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

using FormatArg = std::variant<long long, double, std::u16string_view>;

std::u16string FormatList(std::u16string_view format, std::initializer_list<FormatArg> args);

namespace detail {
inline FormatArg ToArg(int v) { return static_cast<long long>(v); }
inline FormatArg ToArg(unsigned v) { return static_cast<long long>(v); }
inline FormatArg ToArg(long v) { return static_cast<long long>(v); }
inline FormatArg ToArg(long long v) { return v; }
inline FormatArg ToArg(unsigned long v) { return static_cast<long long>(v); }
inline FormatArg ToArg(unsigned long long v) { return static_cast<long long>(v); }
inline FormatArg ToArg(double v) { return v; }
inline FormatArg ToArg(std::u16string_view v) { return v; }
inline FormatArg ToArg(const std::u16string& v) { return std::u16string_view(v); }
inline FormatArg ToArg(const char16_t* v) { return std::u16string_view(v ? v : u""); }
}  // namespace detail

// Format(u"%.6g", 1.0 / 3) == u"0.333333"; arguments of the wrong kind for a conversion are
// converted (an integer for %g, a number for %s), so a format never reads what is not there.
template <class... Args>
std::u16string Format(std::u16string_view format, const Args&... args) {
  return FormatList(format, {detail::ToArg(args)...});
}

// The number alone, as "%.<precision>g" prints it.
std::u16string FormatG(double value, int precision = 6);

// "%g" when that reads back (ParseLeadingDouble) as the very same double, else the fewest more
// digits that do ("%.7g" … "%.17g"): 1.5 gives "1.5", 1.023456 gives "1.023456", 0.1 + 0.2 gives
// "0.30000000000000004". A value nothing reads back as (NaN, infinity) gets "%.17g".
std::u16string FormatGRoundTrip(double value);

// strftime of the numeric fields (%d %m %y %Y %H %M %S, %% ) of a time in local time.
std::u16string FormatLocalTime(std::int64_t secondsSince1970, std::u16string_view format);

struct LocalDate {
  int year, month, day, hour, minute, second;
};
LocalDate ToLocalDate(std::int64_t secondsSince1970);

}  // namespace platform
