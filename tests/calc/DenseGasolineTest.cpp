// Identification by retention index on a dense gasoline whose column is not the base's: every
// base record from n-butane to n-dodecane, integrated from its signal, no peak names, a named
// n-paraffin run. At least 97 % of the mass must land on the right record and every group
// total lie within 0.5 mass % of the truth; on the base's own indices every peak must be
// identified as the compound that gave it.
#include <gtest/gtest.h>

#include <cstdio>

#include "CalcFixtures.h"
#include "DenseGasoline.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

using namespace calctest;

namespace {

const std::string kSource = ZELVAT_SOURCE_DIR;

struct Outcome {
  DenseScore score;
  int references = 0;
};

Outcome Identify(const CComponentLibrary& base, const DenseColumn& column, std::uint64_t seed) {
  const DenseGasoline g = MakeDenseGasoline(base, column, seed);
  AnalysisList list;
  list.push_back(g.analysis);
  Engine engine;
  engine.messages.Clear();
  engine.results.Recalculate(list, base, engine.messages,
                             {IdentificationMode::NamesThenIndex, kDefaultIndexWindow, &g.markers});
  Outcome outcome{ScoreDenseGasoline(g, engine.results)};
  for (const PeakResult& p : engine.results.m_analyses[0].peaks) outcome.references += p.reference;
  // The information page: each peak found by index within the window of its record, the
  // references marked.
  const std::optional<ComponentInfoTexts> info = ComponentInfoFor(engine.results, 1);
  int marked = 0;
  for (std::size_t r = 0; r + 4 < info->rows.size(); ++r) {
    const TextRow& row = info->rows[r];
    marked += row[10] == u"опорный";
    if (row[7] != u"по индексу") continue;
    EXPECT_LE(std::fabs(platform::ParseLeadingDouble(row[9])), kDefaultIndexWindow) << platform::ToUtf8(row[9]);
  }
  EXPECT_EQ(marked, outcome.references);
  return outcome;
}

class DenseGasolineTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DenseGasolineTest, TheRetunedIndexFindsTheMassOnTheLaboratorysColumn) {
  CComponentLibrary base;
  ASSERT_TRUE(base.LoadBase(kSource + "/bases/" + GetParam()));
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const Outcome own = Identify(base, kBaseColumn, seed);
    const Outcome lab = Identify(base, DenseColumn{}, seed);
    std::printf("%s, seed %d: the base's column %.2f %% right (%d of %d peaks wrong); the laboratory's column "
                "%.2f %% right (%d of %d peaks wrong), worst group total off by %.3f mass %% (%.3f by the "
                "identification), %d references\n",
                GetParam(), static_cast<int>(seed), own.score.rightMass, own.score.wrong, own.score.peaks,
                lab.score.rightMass, lab.score.wrong, lab.score.peaks, lab.score.worstGroupError,
                lab.score.worstPeakGroupError, lab.references);
    EXPECT_GE(lab.score.rightMass, 97.0);
    EXPECT_LE(lab.score.worstGroupError, 0.5);
    EXPECT_LE(lab.score.worstPeakGroupError, 0.5);
    EXPECT_GT(lab.references, lab.score.peaks / 2);
    EXPECT_EQ(own.score.wrong, 0);
    EXPECT_EQ(own.score.identified, own.score.peaks);
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, DenseGasolineTest, ::testing::Values("GASOLINE-GOST.csv", "GASOLINE-ASTM.csv"),
                         [](const auto& info) { return std::string(info.param).substr(9, 4); });

}  // namespace
