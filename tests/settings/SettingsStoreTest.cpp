// The settings store and the database location, against the stand-in host.
#include <gtest/gtest.h>

#include "HostDouble.h"
#include "plugin/DataBaseConnection.h"
#include "settings/SettingsStore.h"
#include "plugin/Shell.h"
#include "plugin/Startup.h"
#include "sdk/HostServiceTable.h"

using namespace plugin;
using namespace settings;

// Runs the settings store and startup code against an in-memory host whose service table is placed
// in the global shell. Each test starts from a fresh shell, so keys carry no root until the test
// sets one or CommandCallback does. Writes go through the store into the host's profile map, where
// tests can inspect them directly. The database connection is a separate singleton that the
// fixture does not reset.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset first: assigning a fresh Shell afterwards would wipe the host just set.
    TheShell() = Shell{};
    TheShell().host = host.Table();
  }
  // Runs before the host member is destroyed, so the shell lets go of it first.
  void TearDown() override { TheShell() = Shell{}; }
  HostDouble host;
};

TEST_F(SettingsStoreTest, KeyPathsWithAndWithoutTheRoot) {
  EXPECT_EQ(ProfileKeyPath(u"settings", u"num_device"), u"settings/num_device");
  TheShell().profileRoot = kProfileRoot;
  // The root goes straight before the section, while a slash separates section from key.
  EXPECT_EQ(ProfileKeyPath(u"settings", u"num_device"), u"plugins\\zelvat\\settings/num_device");
  EXPECT_EQ(ProfileKeyPath(u"TablesSettings\\Conc", u"0_id"), u"plugins\\zelvat\\TablesSettings\\Conc/0_id");
  EXPECT_EQ(ProfileSectionPath(u"TablesSettings\\Conc"), u"plugins\\zelvat\\TablesSettings\\Conc");
}

TEST_F(SettingsStoreTest, CommandSetsTheRootBeforeSettingsAreWritten) {
  ProfileSetInt(u"settings", u"num_device", 3);
  EXPECT_EQ(host.profile.count(u"settings/num_device"), 1u);
  // Running the command sets the root, so the second write lands under another key than the first.
  CommandCallback(nullptr);
  ProfileSetInt(u"settings", u"num_device", 4);
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/num_device"], 4);
  EXPECT_EQ(ProfileGetInt(u"settings", u"num_device", 0), 4);
  EXPECT_EQ(ProfileGetInt(u"settings", u"missing", 17), 17);
}

TEST_F(SettingsStoreTest, HostWithoutProfileServicesGivesDefaultsAndIsNotCalled) {
  host.offered.erase(TARVEL_SERVICE_PROFILE_GET_INT);
  host.offered.erase(TARVEL_SERVICE_PROFILE_SET_INT);
  host.offered.erase(TARVEL_SERVICE_PROFILE_DEL_KEY);
  // Seeded past the store, so reading 0 below proves the default was used, and the surviving 9
  // proves nothing was written or deleted.
  host.profile[u"settings/num_device"] = 9;
  EXPECT_EQ(ProfileGetInt(u"settings", u"num_device", 0), 0);
  EXPECT_FALSE(ProfileSetInt(u"settings", u"num_device", 5));
  ProfileDelKey(u"settings");
  EXPECT_TRUE(host.CallsOf("CallService").empty());
  EXPECT_EQ(host.profile[u"settings/num_device"], 9);
}

TEST_F(SettingsStoreTest, DelKeyRemovesTheWholeSection) {
  TheShell().profileRoot = kProfileRoot;
  ProfileSetInt(u"TablesSettings\\Conc", u"qtyCols", 2);
  ProfileSetInt(u"TablesSettings\\Conc", u"1_id", 1);
  // A sibling section sharing the TablesSettings prefix, to show that deletion stops at the
  // section's own keys.
  ProfileSetInt(u"TablesSettings\\Octane", u"qtyCols", 3);
  ProfileDelKey(u"TablesSettings\\Conc");
  EXPECT_EQ(ProfileGetInt(u"TablesSettings\\Conc", u"1_id", -5), -5);
  EXPECT_EQ(ProfileGetInt(u"TablesSettings\\Octane", u"qtyCols", 0), 3);
}

TEST_F(SettingsStoreTest, SecondStartupReplacesTheDatabaseLocation) {
  host.databaseUri = u"/data/first.db";
  StartupCallback();
  // Must be an ASSERT: the next line builds a string from this pointer, which null would break.
  ASSERT_NE(DataBaseConnection::Instance().Location(), nullptr);
  EXPECT_EQ(std::u16string(DataBaseConnection::Instance().Location()), u"/data/first.db");
  host.databaseUri = u"/data/second.db";
  StartupCallback();
  EXPECT_EQ(std::u16string(DataBaseConnection::Instance().Location()), u"/data/second.db");
  // A host without an answer leaves the stored location as it was.
  host.databaseUri.clear();
  StartupCallback();
  EXPECT_EQ(std::u16string(DataBaseConnection::Instance().Location()), u"/data/second.db");
  // Clears the singleton by hand, since it outlives this test.
  DataBaseConnection::Instance().SetLocation(nullptr);
  EXPECT_EQ(DataBaseConnection::Instance().Location(), nullptr);
}
