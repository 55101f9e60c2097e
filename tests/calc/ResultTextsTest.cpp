// Tests of the component information page's texts: rows, digits, identification and index columns.
#include <gtest/gtest.h>

#include "CalcFixtures.h"

using namespace calctest;

// The areas add up to 100, so each is also its mass per cent. The unknown sum is 25 + 50 = 75,
// which shows that Y still counts although its row is missing.
TEST(ComponentInfo, PeaksOfTheChosenAnalysisThenTheSums) {
  const CComponentLibrary lib = Library({{.name = u"Толуол", .group = 3, .carbon = 7}});
  AnalysisList analyses = Analyses({{{u"X", 1}}, {{u"толуол", 25}, {u"Y", 25}, {u"", 50}}});
  // Retention times 1.5, -1 (left out of the table, not out of the sums), 2.25.
  analyses[1].peaks[0].time = 1.5;
  analyses[1].peaks[1].time = -1.0;
  analyses[1].peaks[2].time = 2.25;
  Engine run;
  run.Recalculate(analyses, lib);

  // Analyses are chosen by a number counted from 1; 0 and 3 lie outside the two there are and give
  // no texts.
  const std::optional<ComponentInfoTexts> info = ComponentInfoFor(run.results, 2);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->sampleName, u"Проба 2");
  // Rows are numbered as shown, so the third peak gets number 2. An identified peak keeps its own
  // spelling, "толуол", not the record's "Толуол".
  const TextTable expected{
      {u"1", u"толуол", u"Ароматика", u"7", u"1.500", u"25", u"25", u"по имени", u"", u"", u""},
      {u"2", u"----- Не определен 1 -----", u"", u"", u"2.250", u"50", u"50", u"", u"", u"", u""},
      TextRow(11),
      {u"", u"Известные компоненты, сумма:", u"", u"", u"", u"", u"25", u"", u"", u"", u""},
      {u"", u"Неизвестные компоненты, сумма:", u"", u"", u"", u"", u"75", u"", u"", u"", u""},
      {u"", u"Все компоненты, сумма:", u"", u"", u"", u"", u"100", u"", u"", u"", u""},
  };
  EXPECT_EQ(info->rows, expected);
  // One flag for each row, including the blank row and the three sums, which are never marked.
  EXPECT_EQ(info->unidentified, (std::vector<bool>{false, true, false, false, false, false}));

  EXPECT_FALSE(ComponentInfoFor(run.results, 3).has_value());
  EXPECT_FALSE(ComponentInfoFor(run.results, 0).has_value());
}

TEST(ComponentInfo, FourSignificantDigitsForMassAndThreeDecimalsForTime) {
  const CComponentLibrary lib = Library({{.name = u"A", .group = 1, .carbon = 5}});
  AnalysisList analyses = Analyses({{{u"A", 2}, {u"B", 1}}});
  analyses[0].peaks[0].time = 12.34567;
  // The areas replace the 2 and 1 given above but keep their ratio, so the shares stay 66.67 and
  // 33.33. The area itself is shown to six significant digits, 123457.
  analyses[0].peaks[0].area = 123456.789;
  analyses[0].peaks[1].area = 61728.3945;
  Engine run;
  run.Recalculate(analyses, lib);
  const std::optional<ComponentInfoTexts> info = ComponentInfoFor(run.results, 1);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->rows[0], (TextRow{u"1", u"A", u"Парафины", u"5", u"12.346", u"123457", u"66.67", u"по имени", u"", u"", u""}));
  EXPECT_EQ(info->rows[1][6], u"33.33");
  // Trailing zeros are dropped: the sum reads 100, not 100.0.
  EXPECT_EQ(info->rows.back()[6], u"100");
}

// With identification by index: how each peak was found and its index ("%.1f", for every peak
// the markers reach); on the concentration page the components found by index are marked.
TEST(ComponentInfo, IdentificationAndIndexColumns) {
  CComponentLibrary lib = Library({{.name = u"C5", .group = 1, .carbon = 5},
                                   {.name = u"C6", .group = 1, .carbon = 6},
                                   {.name = u"Бензол", .group = 3, .carbon = 6}});
  // C5 and C6 get 100 times their carbon number and act as the markers; Бензол lies halfway
  // between them.
  lib.m_components[0].index = 500;
  lib.m_components[1].index = 600;
  lib.m_components[2].index = 550;
  // Times 1, 2, 3, 4: C5, C6, a nameless peak, an unknown name.
  AnalysisList analyses = Analyses({{{u"C5", 10}, {u"C6", 10}, {u"", 10}, {u"X", 10}}});
  // This moves the nameless peak between the markers at times 1 and 2: 500 + 100 * 0.4999 =
  // 549.99. That shows as 550.0, with a deviation of -0.01 from the record's 550. The peak stays
  // third in the table although it now elutes before C6.
  analyses[0].peaks[2].time = 1.4999;
  Engine run;
  run.messages.Clear();
  run.results.Recalculate(analyses, lib, run.messages, {IdentificationMode::NamesThenIndex});
  const std::optional<ComponentInfoTexts> info = ComponentInfoFor(run.results, 1);
  ASSERT_TRUE(info.has_value());
  // The last four columns only. A peak found by name gets its index too, but no deviation.
  EXPECT_EQ(TextRow(info->rows[0].begin() + 7, info->rows[0].end()), (TextRow{u"по имени", u"500.0", u"", u""}));
  EXPECT_EQ(info->rows[2],
            (TextRow{u"3", u"Бензол", u"Ароматика", u"6", u"1.500", u"10", u"25", u"по индексу", u"550.0", u"-0.01", u""}));
  EXPECT_EQ(TextRow(info->rows[3].begin() + 7, info->rows[3].end()), (TextRow{u"", u"", u"", u""}))
      << "700: beyond reach";

  // The information page names the method in a column of its own, while here it is appended to the
  // component's name; C5, found by name, stays bare.
  const TextTable conc = ConcentrationTexts(run.results);
  EXPECT_EQ(conc[0][1], u"C5");
  EXPECT_EQ(conc[2][1], u"Бензол (по индексу)");
}
