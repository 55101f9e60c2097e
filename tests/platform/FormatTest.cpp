// Tests of the locale-free formatting: printf's digits, templates, local time, round trips.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

using platform::Format;
using platform::FormatG;

TEST(Format, SignificantDigitsAsPrintfWritesThem) {
  struct Case {
    const char16_t* format;
    double value;
    const char16_t* expected;
  } cases[] = {
      {u"%.6g", 100.0 / 3, u"33.3333"},
      {u"%.6g", 1e-5, u"1e-05"},
      {u"%.6g", 0.0, u"0"},
      {u"%.6g", 123456789.0, u"1.23457e+08"},
      {u"%.6g", 95.0, u"95"},
      {u"%.6g", -0.25, u"-0.25"},
      {u"%.4g", 100.0 / 3, u"33.33"},
      {u"%.4g", 99.99999, u"100"},
      {u"%.4g", 12345.0, u"1.234e+04"},
      {u"%g", 0.0001, u"0.0001"},
      {u"%g", 0.00001234, u"1.234e-05"},
      {u"%g", 1.2345678, u"1.23457"},
      {u"%.3f", 12.3456, u"12.346"},
      {u"%.3f", 0.0, u"0.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.value), c.expected);
  EXPECT_EQ(FormatG(2.0 / 3), u"0.666667");
}

TEST(Format, IntegersStringsAndMixedTemplates) {
  EXPECT_EQ(Format(u"%d", 42), u"42");
  EXPECT_EQ(Format(u"%i", -7), u"-7");
  EXPECT_EQ(Format(u"%02d", 5), u"05");
  EXPECT_EQ(Format(u"%02d", 123), u"123");
  EXPECT_EQ(Format(u"%d_", 0), u"0_");
  EXPECT_EQ(Format(u"%d.%02d.%d", 5, 3, 2024), u"5.03.2024");
  EXPECT_EQ(Format(u"%04x%04x", 0x419, 0x4b0), u"041904b0");
  EXPECT_EQ(Format(u"%i.  Ошибка! \r\n\t%s\r\n", 1, u"текст"), u"1.  Ошибка! \r\n\tтекст\r\n");
  EXPECT_EQ(Format(u"----- Не определен %d -----", 2), u"----- Не определен 2 -----");
  EXPECT_EQ(Format(u"100%%"), u"100%");
  // A conversion without its argument reads nothing that is not there.
  EXPECT_EQ(Format(u"%d and %s"), u"0 and 0");
  // A number for %s, and the widest integers, as before.
  EXPECT_EQ(Format(u"%s|%s|%5s|%-3d|%d", 7, 0.5, u"ab", 4, INT64_MIN), u"7|0.5|   ab|4  |-9223372036854775808");
}

// Fixed-point numbers must carry printf's digits, whether written quickly or by the exact
// conversion: exact halves (1.125 at two decimals goes to even), values a rounding error off a
// half, signs of zero, flags, and what printf is left with. The C library's printf, in the "C" locale, is the reference.
TEST(Format, FixedAsPrintfWritesIt) {
  auto reference = [](const char* format, double v) {
    char text[512];
    std::snprintf(text, sizeof text, format, v);
    return platform::FromUtf8(text);
  };
  const double cases[] = {1.125, 0.125, 2.5, 3.5, -2.5, 1.005, 1.015, 0.0049999999999999, -0.001, -0.0, 0.0,
                          21474836.47, 21474836.475, 2147483.6475, 1e10, -1e12, 123.456, 0.5, 1.0 / 3,
                          std::nan(""), INFINITY, -INFINITY, 9.995, 99.995, 0.045, 1e-300};
  const char* formats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f"};
  const char16_t* formats16[] = {u"%.0f", u"%.1f", u"%.2f", u"%.3f", u"%.4f"};
  for (double v : cases)
    for (int d = 0; d <= 4; ++d) {
      if (std::isnan(v)) continue;  // printf spells NaN as it likes
      EXPECT_EQ(Format(formats16[d], v), reference(formats[d], v)) << v << " " << d;
    }
  EXPECT_EQ(Format(u"%+.1f|% .2f|%+.1f|%8.3f|%-7.1f|", 0.25, 1.5, -0.04, -2.0625, 3.0),
            reference("%+.1f|", 0.25) + reference("% .2f|", 1.5) + reference("%+.1f|", -0.04) + reference("%8.3f|", -2.0625) +
                reference("%-7.1f|", 3.0));
  std::mt19937_64 random(52714);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::pow(10.0, static_cast<double>(i % 12) - 3.0);
    // Every fourth an exact multiple of 1/1024 near a half of the last decimal.
    const double v = i % 4 ? unit(random) * scale : std::round(unit(random) * scale * 1024.0) / 1024.0;
    const int d = i % 5;
    ASSERT_EQ(Format(formats16[d], v), reference(formats[d], v)) << v << " " << d;
  }
}

TEST(Format, IndependentOfTheProcessLocale) {
  // Whatever locale a host sets, the decimal separator stays a point.
  const char* set = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
  if (!set) set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(Format(u"%.6g", 12.5), u"12.5");
  EXPECT_EQ(Format(u"%.3f", 1.5), u"1.500");
  std::setlocale(LC_NUMERIC, "C");
}

TEST(Format, LocalTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  // 2021-03-05 09:07:00 UTC
  EXPECT_EQ(platform::FormatLocalTime(1614935220, u"%d.%m.%y  %H:%M"), u"05.03.21  09:07");
  auto d = platform::ToLocalDate(1614935220);
  EXPECT_EQ(d.year, 2021);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 5);
}

// The base file's reals: "%g" whenever that is exact, so a value of six significant digits or
// fewer is written as it always was, else the fewest digits that read back to the same double.
TEST(Format, RoundTripIsGWhenExactElseTheFewestDigitsThatAre) {
  struct Case {
    double value;
    const char16_t* expected;
  } cases[] = {
      {0.0, u"0"},           {-0.0, u"-0"},           {1.5, u"1.5"},
      {0.0001, u"0.0001"},   {1e-5, u"1e-05"},        {123456, u"123456"},
      {1.02346, u"1.02346"}, {1.023456, u"1.023456"}, {1234567, u"1234567"},
      {0.1 + 0.2, u"0.30000000000000004"},           {1.0 / 3, u"0.3333333333333333"},
      {6.02214076e23, u"6.02214076e+23"},            {5e-324, u"4.94066e-324"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FormatGRoundTrip(c.value), c.expected) << c.value;

  // Any finite double, as bits: read back exactly, "%g" itself when that is exact, and no
  // shorter precision would do.
  std::mt19937_64 random(20240305);
  std::uniform_real_distribution<double> typed(-2000.0, 2000.0);
  std::uniform_int_distribution<int> decimals(0, 9);
  for (int i = 0; i < 20000; ++i) {
    double value = std::bit_cast<double>(random());
    if (i % 2) {  // as a laboratory types values: a few decimals
      const double scale = std::pow(10.0, decimals(random));
      value = std::round(typed(random) * scale) / scale;
    }
    if (!std::isfinite(value)) continue;
    const std::u16string text = platform::FormatGRoundTrip(value);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(platform::ParseLeadingDouble(text)), std::bit_cast<std::uint64_t>(value))
        << platform::ToUtf8(text);
    const std::u16string g = FormatG(value);
    if (platform::ParseLeadingDouble(g) == value) {
      ASSERT_EQ(text, g);
    } else {
      int digits = 7;
      while (FormatG(value, digits) != text) ++digits;
      ASSERT_NE(platform::ParseLeadingDouble(FormatG(value, digits - 1)), value) << platform::ToUtf8(text);
    }
  }
}
