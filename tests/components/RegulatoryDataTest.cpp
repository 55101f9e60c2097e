// The data files of the regulatory summary: the shipped ones name real base records, and a
// damaged file is refused with a line that says which file and what is wrong.
#include <gtest/gtest.h>

#include "components/CComponentLibrary.h"
#include "components/RegulatoryData.h"

namespace {

// Loads the shipped regulatory data from the bases folder and checks it against the two component
// bases and a table of expected limits, then hands damaged texts to the parser and expects a
// refusal. LoadRegulatoryData takes a folder, while ParseRegulatoryData takes the two texts and
// the labels its messages use for them, so damage is tested without files. Both report failure by
// throwing RegulatoryDataError, and the tests look for a fragment of its message.
const std::string kBases = ZELVAT_BASES_DIR;

TEST(RegulatoryData, ShippedMembersAreRecordsOfBothBases) {
  const RegulatoryData data = LoadRegulatoryData(kBases);
  ASSERT_EQ(data.members.size(), 13u);
  EXPECT_EQ(data.members[0].quantity, Regulated::kBenzene);
  // The index picks both the base file and the spelling: 0 goes with the GOST base and names[0], 1
  // with the ASTM base and names[1]. A member has to be found in both.
  for (int base : {0, 1}) {
    CComponentLibrary library;
    ASSERT_TRUE(library.LoadBase(kBases + (base ? "/GASOLINE-ASTM.csv" : "/GASOLINE-GOST.csv")));
    int oxygenates = 0;
    // Group 6 marks an oxygenate record; the comparison adds 0 or 1. The 12 found here and the
    // benzene entry account for the 13 members asserted above.
    for (const Component& c : library.m_components) oxygenates += c.group == 6;
    EXPECT_EQ(oxygenates, 12) << "every oxygenate of the base is named in the data";
    for (const RegulatedMember& m : data.members) {
      const Component* c = library.FindByName(m.names[static_cast<size_t>(base)]);
      ASSERT_NE(c, nullptr) << base;
      // Checks both directions: an oxygenate class on a record outside group 6 fails, and so does
      // benzene naming a record inside it.
      EXPECT_EQ(c->group == 6, IsOxygenateClass(m.quantity));
    }
  }
}

TEST(RegulatoryData, ShippedLimitSets) {
  const RegulatoryData data = LoadRegulatoryData(kBases);
  ASSERT_EQ(data.limitSets.size(), 3u);
  const LimitSet* e5 = data.FindLimitSet("EN228-E5");
  const LimitSet* e10 = data.FindLimitSet("EN228-E10");
  const LimitSet* k5 = data.FindLimitSet("TRCU013-K5");
  // Must stop the test here, because an unknown name gives a null pointer and the lines below
  // dereference all three.
  ASSERT_TRUE(e5 && e10 && k5);
  EXPECT_EQ(e5->limits.size(), kRegulatedCount);
  EXPECT_EQ(e10->limits.size(), kRegulatedCount);
  EXPECT_EQ(k5->limits.size(), 4u);
  // In each pair the E5 maximum comes first and the E10 maximum second: oxygen is 2.7 in E5 and
  // 3.7 in E10.
  const std::map<Regulated, std::array<double, 2>> expected = {
      {Regulated::kBenzene, {1.0, 1.0}},        {Regulated::kAromatics, {35.0, 35.0}},
      {Regulated::kOlefins, {18.0, 18.0}},      {Regulated::kOxygen, {2.7, 3.7}},
      {Regulated::kMethanol, {3.0, 3.0}},       {Regulated::kEthanol, {5.0, 10.0}},
      {Regulated::kIsopropanol, {10.0, 12.0}},  {Regulated::kTertButanol, {7.0, 15.0}},
      {Regulated::kIsobutanol, {10.0, 15.0}},   {Regulated::kEthers, {15.0, 22.0}},
      {Regulated::kOtherOxygenates, {10.0, 15.0}}};
  for (const auto& [q, limits] : expected) {
    EXPECT_EQ(e5->limits.at(q).max, limits[0]) << RegulatedKey(q);
    EXPECT_EQ(e10->limits.at(q).max, limits[1]) << RegulatedKey(q);
    EXPECT_FALSE(e5->limits.at(q).source.empty());
  }
  EXPECT_EQ(k5->limits.at(Regulated::kOxygen).max, 2.7);
  // A lookup needs the whole name; the prefix that two of the sets share finds neither.
  EXPECT_EQ(data.FindLimitSet("EN228"), nullptr);
}

TEST(RegulatoryData, DamagedFilesAreRefusedWithTheirReason) {
  const std::string members = R"({"benzene":[{"gost":"Бензол","astm":"Benzene"}],"oxygenates":[]})";
  const std::string sets = R"({"limit_sets":[]})";
  struct Case {
    std::string regulated, limits, reason;
  };
  // A case damages one text and leaves the other valid, so the reason can only come from the
  // damaged one. Entries and unnamed limit sets are counted from 1 in the messages.
  const std::vector<Case> cases = {
      {"not json", sets, "R: not a JSON document"},
      {"[1]", sets, "R: the document is not an object"},
      {R"({"oxygenates":[]})", sets, "\"benzene\" is missing"},
      {R"({"benzene":[{"gost":"Бензол"}],"oxygenates":[]})", sets, "benzene entry 1: \"astm\" is missing"},
      {R"({"benzene":[],"oxygenates":[{"class":"ketones","oxygen_atoms":1,"gost":"a","astm":"a"}]})", sets,
       "\"ketones\" is not an oxygenate class"},
      {R"({"benzene":[],"oxygenates":[{"class":"benzene","oxygen_atoms":1,"gost":"a","astm":"a"}]})", sets,
       "\"benzene\" is not an oxygenate class"},
      {R"({"benzene":[],"oxygenates":[{"class":"ethanol","oxygen_atoms":0,"gost":"a","astm":"a"}]})", sets,
       "\"oxygen_atoms\" must be a whole number"},
      {R"({"benzene":[],"oxygenates":[{"class":"ethanol","oxygen_atoms":1.5,"gost":"a","astm":"a"}]})", sets,
       "\"oxygen_atoms\" must be a whole number"},
      {members, R"({"limit_sets":[{"name":"A","limits":{"benzen":{"max":1}}}]})",
       "L: limit set \"A\": \"benzen\" is not a quantity"},
      {members, R"({"limit_sets":[{"name":"A","limits":{"benzene":{"max":-1}}}]})", "\"max\" must be a number"},
      {members, R"({"limit_sets":[{"name":"A","limits":{"benzene":{"max":"1"}}}]})", "\"max\" must be a number"},
      {members, R"({"limit_sets":[{"name":"A","limits":{}},{"name":"A","limits":{}}]})", "\"A\" is given twice"},
      {members, R"({"limit_sets":[{"limits":{}}]})", "limit set 1: \"name\" is missing"},
  };
  for (const Case& c : cases) {
    try {
      ParseRegulatoryData(c.regulated, c.limits, "R", "L");
      // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so an accepted
      // input does not hide the cases after it.
      ADD_FAILURE() << "accepted: " << c.reason;
    } catch (const RegulatoryDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  // Comments are allowed, and a title defaults to the name.
  const RegulatoryData data = ParseRegulatoryData(
      members, "// our own\n{\"limit_sets\":[{\"name\":\"Lab\",\"limits\":{\"oxygen\":{\"max\":2}}}]}");
  ASSERT_EQ(data.limitSets.size(), 1u);
  EXPECT_EQ(data.limitSets[0].title, "Lab");
}

TEST(RegulatoryData, AMissingFileIsNamed) {
  try {
    LoadRegulatoryData("/nonexistent-folder");
    FAIL();
  } catch (const RegulatoryDataError& e) {
    // With the whole folder absent, the message has to give the full path, folder included, of the
    // regulated file.
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/GASOLINE-REGULATED.json"), std::string::npos) << e.what();
  }
}

}  // namespace
