#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "platform/Format.h"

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
