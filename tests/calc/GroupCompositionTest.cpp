// Tests of the group composition in each basis, its totals, and a run with nothing identified.
#include <gtest/gtest.h>

#include "CalcFixtures.h"
#include "calc/GroupComposition.h"

using namespace calctest;

namespace {

const TextRow kHeader{u"Cn\\ Группы", u"Парафины", u"Изопарафины", u"Ароматика",
                      u"Нафтены",     u"Олефины",  u"Оксигенаты",  u"Сумма"};

// P5 paraffin C5, A7 aromatic C7, Z7 groupless C7, Z9 groupless C9 at 40, 50, 3 and 7 mass %.
// Densities 0.5, 1, 1, 1 → v = 80, 50, 3, 7 of V = 140. Molar masses 40, 50, 3, 7 → m = 1 each.
CComponentLibrary FourComponents() {
  return Library({{.name = u"P5", .group = 1, .carbon = 5, .density = 0.5, .molar = 40},
                  {.name = u"A7", .group = 3, .carbon = 7, .density = 1.0, .molar = 50},
                  {.name = u"Z7", .group = 0, .carbon = 7, .density = 1.0, .molar = 3},
                  {.name = u"Z9", .group = 0, .carbon = 9, .density = 1.0, .molar = 7}});
}

}  // namespace

TEST(GroupComposition, TablesInEachBasis) {
  const CComponentLibrary lib = FourComponents();
  Engine run;
  // A7 comes first in the peaks: rows are still by ascending carbon number.
  run.Recalculate(Analyses({{{u"A7", 50}, {u"Z9", 7}, {u"P5", 40}, {u"Z7", 3}}}), lib);
  GroupComposition groups;
  groups.ComputeGroups(run.results);
  ASSERT_EQ(groups.m_results, &run.results);
  EXPECT_EQ(groups.m_byGroup.size(), 6u);
  ASSERT_EQ(groups.m_byCarbonGroup.size(), 3u);
  for (const auto& [carbon, inner] : groups.m_byCarbonGroup) EXPECT_EQ(inner.size(), 6u) << carbon;

  struct Case {
    int basis;
    TextTable rows;
  };
  const Case cases[] = {
      {0,
       {{u"C5", u"40", u"0", u"0", u"0", u"0", u"0", u"40"},
        {u"C7", u"0", u"0", u"50", u"0", u"0", u"0", u"53"},  // the groupless 3 % only in the row total
        {u"C9", u"0", u"0", u"0", u"0", u"0", u"0", u"7"},   // present through a groupless component only
        {u"Сумма", u"40", u"0", u"50", u"0", u"0", u"0", u"100"}}},
      {1,
       {{u"C5", u"57.1429", u"0", u"0", u"0", u"0", u"0", u"57.1429"},
        {u"C7", u"0", u"0", u"35.7143", u"0", u"0", u"0", u"37.8571"},
        {u"C9", u"0", u"0", u"0", u"0", u"0", u"0", u"5"},
        {u"Сумма", u"57.1429", u"0", u"35.7143", u"0", u"0", u"0", u"100"}}},
      {2,
       {{u"C5", u"25", u"0", u"0", u"0", u"0", u"0", u"25"},
        {u"C7", u"0", u"0", u"25", u"0", u"0", u"0", u"50"},
        {u"C9", u"0", u"0", u"0", u"0", u"0", u"0", u"25"},
        {u"Сумма", u"25", u"0", u"25", u"0", u"0", u"0", u"100"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.basis);
    const GroupTableTexts table = GroupTableFor(groups, lib.GroupNames(), c.basis);
    EXPECT_EQ(table.header, kHeader);
    EXPECT_EQ(table.rows, c.rows);
  }
}

TEST(GroupComposition, GrandTotalHasFourDigits) {
  // A: 2/3 of the mass; the unknown third is in no group table.
  const CComponentLibrary lib = Library({{.name = u"A", .group = 1, .carbon = 6}});
  Engine run;
  run.Recalculate(Analyses({{{u"A", 2}, {u"X", 1}}}), lib);
  GroupComposition groups;
  groups.ComputeGroups(run.results);
  const GroupTableTexts table = GroupTableFor(groups, lib.GroupNames(), 0);
  EXPECT_EQ(table.rows, (TextTable{{u"C6", u"66.6667", u"0", u"0", u"0", u"0", u"0", u"66.6667"},
                                   {u"Сумма", u"66.6667", u"0", u"0", u"0", u"0", u"0", u"66.67"}}));
}

TEST(GroupComposition, NothingIdentifiedClearsEverything) {
  const CComponentLibrary lib = FourComponents();
  Engine run;
  GroupComposition groups;
  run.Recalculate(Analyses({{{u"A7", 1}}}), lib);
  groups.ComputeGroups(run.results);
  ASSERT_NE(groups.m_results, nullptr);

  run.Recalculate(Analyses({{{u"X", 1}}}), lib);
  groups.ComputeGroups(run.results);
  EXPECT_EQ(groups.m_results, nullptr);
  EXPECT_TRUE(groups.m_byCarbon.empty());
  EXPECT_TRUE(groups.m_byGroup.empty());
  EXPECT_TRUE(groups.m_byCarbonGroup.empty());
  const GroupTableTexts table = GroupTableFor(groups, lib.GroupNames(), 1);
  EXPECT_EQ(table.header, kHeader);
  EXPECT_TRUE(table.rows.empty());
}
