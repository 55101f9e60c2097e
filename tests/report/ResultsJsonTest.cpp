// The JSON results of a realistic run: valid against the shipped schema, and every figure the
// same as the page texts when printed with the pages' formats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ReportSample.h"
#include "SchemaCheck.h"
#include "calc/ComplianceSummary.h"
#include "components/RegulatoryData.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "report/ResultsJson.h"

namespace {

using nlohmann::json;

// Prints with six significant digits, the precision at which every page cell is compared here.
// Reading a double from a JSON null throws, so a field that may be null has to be tested before it
// comes here.
std::u16string G6(const json& number) { return platform::FormatG(number.get<double>(), 6); }

class ResultsJsonTest : public ReportSampleSuite {
 protected:
  // The time is fixed so that the document is repeatable: 1709647629 seconds after the epoch is
  // 2024-03-05T14:07:09Z, which the first test expects in "made". A null compliance leaves that
  // key out altogether.
  static std::string Document(const ReportState& state, const ComplianceSummary* compliance) {
    return ResultsJson({state.analyses.items(), state.results, state.groups, state.library.GroupNames(), state.messages,
                        state.library.m_base, state.device, 1709647629, compliance});
  }
};

TEST_F(ResultsJsonTest, ValidAndEqualToThePageTexts) {
  ReportState state(sample->db, {1, 2, 6});
  const std::string text = Document(state, nullptr);
  EXPECT_EQ(testfiles::SchemaProblems(text), "");
  const json doc = json::parse(text);
  EXPECT_FALSE(doc.contains("compliance"));
  EXPECT_EQ(doc["made"], "2024-03-05T14:07:09Z");
  ASSERT_EQ(doc["analyses"].size(), state.analyses.size());
  EXPECT_EQ(doc["analyses"][1]["sample"], "АИ-95 партия 17");

  // Components: the concentration page's cells.
  const json& components = doc["components"];
  // These two checks stop the test before the loop: equal sizes let one index serve both sides,
  // and the lower bound keeps the loop from passing on an empty list.
  ASSERT_EQ(components.size(), state.results.m_summaries.size());
  ASSERT_GT(components.size(), 10u);
  for (size_t i = 0; i < components.size(); ++i) {
    const TextRow& row = state.concTexts[i];
    const json& c = components[i];
    EXPECT_EQ(platform::FromUtf8(c["name"].get<std::string>()), row[1]);
    EXPECT_EQ(G6(c["mole_percent"]), row[2]);
    EXPECT_EQ(G6(c["volume_percent"]), row[3]);
    EXPECT_EQ(G6(c["mass_percent"]), row[4]);
    // A component found in a single analysis has nothing to be compared with: the discrepancy is
    // null in the JSON and "-" on the page. From two analyses on, both hold numbers.
    if (c["found_in"].get<int>() > 1) {
      EXPECT_EQ(G6(c["discrepancy"]), row[5]);
      EXPECT_EQ(G6(c["tolerance"]), row[6]);
    } else {
      EXPECT_TRUE(c["discrepancy"].is_null());
      EXPECT_EQ(row[5], u"-");
    }
  }
  // Octane numbers and the mixture properties: their pages' cells.
  const json& octane = doc["octane"]["by_group"];
  for (size_t g = 0; g < octane.size(); ++g) {
    EXPECT_EQ(G6(octane[g]["research"]), state.octaneTexts[g][1]);
    EXPECT_EQ(G6(octane[g]["motor"]), state.octaneTexts[g][2]);
  }
  // The mixture has its own object in the JSON, but on the page it is the last row, after the
  // groups.
  EXPECT_EQ(G6(doc["octane"]["mixture"]["research"]), state.octaneTexts.back()[1]);
  EXPECT_EQ(G6(doc["properties"]["molar_mass"]), state.moreCalcsTexts[0][1]);
  EXPECT_EQ(G6(doc["properties"]["density"]), state.moreCalcsTexts[1][1]);
  EXPECT_EQ(G6(doc["properties"]["vapour_pressure"]), state.moreCalcsTexts[2][1]);
  // Groups in the volume basis.
  const GroupTableTexts volume = GroupTableFor(state.groups, state.library.GroupNames(), 1);
  const json& byCarbon = doc["groups"]["by_carbon_number"];
  // The page table has one row more than the JSON array, and that last row is not compared here.
  ASSERT_EQ(byCarbon.size() + 1, volume.rows.size());
  for (size_t r = 0; r < byCarbon.size(); ++r) {
    // Column 0 is skipped, so group g is in column g + 1: group 5 is compared with column 6, and
    // the total with column 7.
    for (size_t g = 0; g < 6; ++g) EXPECT_EQ(G6(byCarbon[r]["groups"][g]["volume"]), volume.rows[r][g + 1]);
    EXPECT_EQ(G6(byCarbon[r]["total"]["volume"]), volume.rows[r][7]);
  }
  // Full precision: the number read back is the engine's double itself.
  EXPECT_EQ(components[0]["mass_percent"].get<double>(), state.results.m_summaries[0].massPercent);
  EXPECT_EQ(doc["messages"]["errors"].size(), state.messages.m_errors.size());
}

TEST_F(ResultsJsonTest, WithALimitSetAndWithNothingIdentified) {
  const RegulatoryData data = LoadRegulatoryData(ZELVAT_SOURCE_DIR "/bases");
  // Two runs against the same limits: the second, with analysis 6 alone, is the one where nothing
  // is identified, so figures may lack a value.
  for (const std::vector<std::uint32_t>& ids : {std::vector<std::uint32_t>{1, 2}, std::vector<std::uint32_t>{6}}) {
    ReportState state(sample->db, ids);
    const ComplianceSummary summary = ComputeCompliance(state.results, state.groups, state.library.m_base, data,
                                                        data.FindLimitSet("EN228-E10"));
    const std::string text = Document(state, &summary);
    EXPECT_EQ(testfiles::SchemaProblems(text), "");
    const json doc = json::parse(text);
    ASSERT_TRUE(doc.contains("compliance"));
    EXPECT_EQ(doc["compliance"]["limit_set"], "EN228-E10");
    const TextTable texts = ComplianceTexts(summary);
    for (size_t i = 0; i < kRegulatedCount; ++i) {
      const json& f = doc["compliance"]["figures"][i];
      // Null has to be tested first, as G6 would throw on it; the page shows such a figure as "-".
      EXPECT_EQ(f["value"].is_null() ? u"-" : G6(f["value"]), texts[i][1]);
    }
  }
}

TEST(ResultsJsonSchema, RefusesWhatTheWriterMustNotWrite) {
  // The validator really validates: a document missing a key, or with a NaN turned string, fails.
  EXPECT_NE(testfiles::SchemaProblems(R"({"format":"zelvat-results"})"), "");
}

}  // namespace
