// Tests of the repeatability rule: the tolerance by the mean and the verdict.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/JudgeRepeatability.h"

TEST(JudgeRepeatability, ToleranceByMeanAndVerdict) {
  struct Case {
    double mean, min, max;
    double tolerance;
    bool conforms;
  };
  const Case cases[] = {
      {0.985, 0.95, 1.02, 0.1, true},     // mean just below 1
      {1.025, 0.95, 1.10, 0.4, true},     // mean just above 1
      {1.0, 0.96, 1.04, 0.1, true},       // 1.0 belongs to the first row
      {10.0, 9.9, 10.1, 0.4, true},       // 10.0 to the second
      {45.0, 44.5, 45.5, 1.2, true},      // 45.0 to the third
      {45.0000001, 45.0, 45.0, -1.0, false},
      {50.25, 50.0, 50.5, -1.0, false},
      {0.05, 0.0, 0.1, 0.1, true},        // discrepancy exactly equal to the tolerance conforms
      {0.05, 0.0, 0.1000001, 0.1, false},
      {std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0, -1.0, false},  // never conforms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mean);
    RepeatabilityVerdict v = JudgeRepeatability(c.mean, c.min, c.max);
    EXPECT_DOUBLE_EQ(v.discrepancy, c.max - c.min);
    EXPECT_EQ(v.tolerance, c.tolerance);
    EXPECT_EQ(v.conforms, c.conforms);
  }
}
