#include <gtest/gtest.h>

#include "CalcFixtures.h"

using namespace calctest;

TEST(ComponentInfo, PeaksOfTheChosenAnalysisThenTheSums) {
  const CComponentLibrary lib = Library({{.name = u"Толуол", .group = 3, .carbon = 7}});
  AnalysisList analyses = Analyses({{{u"X", 1}}, {{u"толуол", 25}, {u"Y", 25}, {u"", 50}}});
  // Retention times 1.5, -1 (left out of the table, not out of the sums), 2.25.
  analyses[1].peaks[0].time = 1.5;
  analyses[1].peaks[1].time = -1.0;
  analyses[1].peaks[2].time = 2.25;
  Engine run;
  run.Recalculate(analyses, lib);

  const std::optional<ComponentInfoTexts> info = ComponentInfoFor(run.results, 2);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->sampleName, u"Проба 2");
  const TextTable expected{
      {u"1", u"толуол", u"Ароматика", u"7", u"1.500", u"25", u"25"},
      {u"2", u"----- Не определен 1 -----", u"", u"", u"2.250", u"50", u"50"},
      TextRow(7),
      {u"", u"Известные компоненты, сумма:", u"", u"", u"", u"", u"25"},
      {u"", u"Неизвестные компоненты, сумма:", u"", u"", u"", u"", u"75"},
      {u"", u"Все компоненты, сумма:", u"", u"", u"", u"", u"100"},
  };
  EXPECT_EQ(info->rows, expected);
  EXPECT_EQ(info->unidentified, (std::vector<bool>{false, true, false, false, false, false}));

  EXPECT_FALSE(ComponentInfoFor(run.results, 3).has_value());
  EXPECT_FALSE(ComponentInfoFor(run.results, 0).has_value());
}

TEST(ComponentInfo, FourSignificantDigitsForMassAndThreeDecimalsForTime) {
  const CComponentLibrary lib = Library({{.name = u"A", .group = 1, .carbon = 5}});
  AnalysisList analyses = Analyses({{{u"A", 2}, {u"B", 1}}});
  analyses[0].peaks[0].time = 12.34567;
  analyses[0].peaks[0].area = 123456.789;
  analyses[0].peaks[1].area = 61728.3945;
  Engine run;
  run.Recalculate(analyses, lib);
  const std::optional<ComponentInfoTexts> info = ComponentInfoFor(run.results, 1);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->rows[0], (TextRow{u"1", u"A", u"Парафины", u"5", u"12.346", u"123457", u"66.67"}));
  EXPECT_EQ(info->rows[1][6], u"33.33");
  EXPECT_EQ(info->rows.back()[6], u"100");
}
