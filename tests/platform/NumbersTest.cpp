// Tests of the locale-free number reading.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Numbers.h"

using namespace platform;

// Feeds literal UTF-16 strings to the number readers. The leading readers skip blanks, stop at the
// first character that cannot continue the number and give 0 when none starts the text; the whole
// reader returns success apart from the value. Integers beyond the int range saturate here, so
// 99999999999 gives 2147483647.
TEST(Numbers, LeadingIntegerAsTheBaseFileReadsIt) {
  struct Case {
    const char16_t* text;
    int expected;
  } cases[] = {{u"7", 7}, {u"  -12x", -12}, {u"+3", 3}, {u"C7", 0}, {u"", 0},
               {u"1,5", 1}, {u"99999999999", 2147483647}, {u"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.expected);
}

TEST(Numbers, LeadingRealUsesThePointAlways) {
  struct Case {
    const char16_t* text;
    double expected;
  } cases[] = {{u"1.5", 1.5},   {u"1,5", 1.0},    {u"  -0.25", -0.25}, {u".5", 0.5},
               {u"5.", 5.0},    {u"1e3", 1000.0}, {u"1e", 1.0},        {u"2.5E-2x", 0.025},
               {u"abc", 0.0},   {u"", 0.0},       {u"-", 0.0},         {u".", 0.0},
               {u"0.7000", 0.7}, {u"inf", 0.0},   {u"nan", 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.text), c.expected);
  // Overflow must still give a finite number; the test leaves open which one, while underflow must
  // give exactly 0.
  EXPECT_TRUE(std::isfinite(ParseLeadingDouble(u"1e999")));
  EXPECT_EQ(ParseLeadingDouble(u"1e-999"), 0.0);
}

TEST(Numbers, WholeInteger) {
  std::int32_t v = 99;
  EXPECT_TRUE(ParseWholeInt(u" 12 ", v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(ParseWholeInt(u"-3", v));
  EXPECT_EQ(v, -3);
  // 99 is a sentinel: none of the four refusals below may write to v.
  v = 99;
  EXPECT_FALSE(ParseWholeInt(u"1.5", v));
  EXPECT_FALSE(ParseWholeInt(u"", v));
  EXPECT_FALSE(ParseWholeInt(u"abc", v));
  EXPECT_FALSE(ParseWholeInt(u"99999999999", v));
  EXPECT_EQ(v, 99);
}
