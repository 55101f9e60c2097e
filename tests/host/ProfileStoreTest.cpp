// The host's profile: key paths exactly as the modules build them, kept in an INI file.
#include <gtest/gtest.h>

#include <fstream>

#include "HostTestSupport.h"
#include "host/HostServices.h"
#include "host/ProfileStore.h"
#include "host/TarvelHost.h"
#include "sdk/HostServiceTable.h"

namespace {

// The five paths cover what the encoding must carry: both separators in one path, letters outside
// ASCII, a literal dot, space and "%2F", a lone "/" and an empty path. The dot matters because the
// encoding uses it as its own escape: "\" is stored as ".5C" and "/" as ".2F", so a dot in the key
// has to come back as a dot.
TEST(ProfileStore, KeyPathsSurviveTheirEncodingUnchanged) {
  for (std::u16string path : {std::u16string(u"plugins\\zelvat\\settings/num_device"),
                              std::u16string(u"plugins\\zelvat\\TablesSettings\\Conc/0_id"),
                              std::u16string(u"раздел\\подраздел/ключ.1 %2F"), std::u16string(u"/"), std::u16string()}) {
    QString encoded = ProfileStore::EncodeKey(path);
    EXPECT_FALSE(encoded.contains(QLatin1Char('/')) || encoded.contains(QLatin1Char('\\')));
    EXPECT_EQ(ProfileStore::DecodeKey(encoded).toStdU16String(), path);
  }
}

TEST(ProfileStore, ValuesSurviveARestart) {
  TempDir dir;
  QString file = Q(dir / "config" / "Brisolt" / "Tarvel4-profile.ini");  // the folders do not exist yet
  {
    // The block ends this store's life before the second one opens the file, so the values below
    // can only come from disk.
    ProfileStore profile(file);
    EXPECT_TRUE(profile.SetInt(u"plugins\\zelvat\\settings/num_device", 12));
    // A stored 0 has to be told apart from a missing key, which is why the reads check the answer
    // of GetInt as well as the value.
    EXPECT_TRUE(profile.SetInt(u"plugins\\zelvat\\settings/m_f_octane", 0));
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    EXPECT_TRUE(profile.SetInt(u"plugins\\zelvat\\TablesSettings\\Conc/0_width", -2147483647 - 1));
  }
  ProfileStore again(file);
  std::int32_t value = 0;
  ASSERT_TRUE(again.GetInt(u"plugins\\zelvat\\settings/num_device", value));
  EXPECT_EQ(value, 12);
  ASSERT_TRUE(again.GetInt(u"plugins\\zelvat\\settings/m_f_octane", value));
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(again.GetInt(u"plugins\\zelvat\\TablesSettings\\Conc/0_width", value));
  EXPECT_EQ(value, INT32_MIN);
  // 77 is a marker: a read that finds nothing must answer false and leave the caller's variable as
  // it was.
  value = 77;
  EXPECT_FALSE(again.GetInt(u"plugins\\zelvat\\settings/never_written", value));
  EXPECT_FALSE(again.GetInt(u"plugins/zelvat/settings/num_device", value));  // "/" and "\" are not the same
  EXPECT_EQ(value, 77);
}

TEST(ProfileStore, DelKeyRemovesTheSectionAndItsSubSectionsOnly) {
  TempDir dir;
  ProfileStore profile(Q(dir / "profile.ini"));
  const std::u16string conc = u"plugins\\zelvat\\TablesSettings\\Conc";
  for (const char16_t* key : {u"/qtyCols", u"/0_id", u"/5_visible", u"\\Deeper/x"}) profile.SetInt(conc + key, 1);
  // "ConcX" begins with the same letters as "Conc" but is another section, so a removal by bare
  // text prefix would wrongly take it too.
  profile.SetInt(u"plugins\\zelvat\\TablesSettings\\ConcX/0_id", 2);
  profile.SetInt(u"plugins\\zelvat\\TablesSettings\\Octane/0_id", 3);
  profile.SetInt(u"plugins\\zelvat\\settings/num_device", 4);

  profile.DelKey(conc);
  // The first store is still alive when the second reads the same file, so the removal has to be
  // on disk by now.
  ASSERT_TRUE(profile.Flush());
  ProfileStore reread(Q(dir / "profile.ini"));
  std::int32_t value = 0;
  for (const char16_t* key : {u"/qtyCols", u"/0_id", u"/5_visible", u"\\Deeper/x"})
    EXPECT_FALSE(reread.GetInt(conc + key, value));
  EXPECT_TRUE(reread.GetInt(u"plugins\\zelvat\\TablesSettings\\ConcX/0_id", value));
  EXPECT_TRUE(reread.GetInt(u"plugins\\zelvat\\TablesSettings\\Octane/0_id", value));
  EXPECT_TRUE(reread.GetInt(u"plugins\\zelvat\\settings/num_device", value));
}

TEST(ProfileStore, AValueThatIsNoIntegerReadsAsMissing) {
  TempDir dir;
  std::filesystem::path file = dir / "profile.ini";
  {
    // One good value is written first, so the file has the store's own layout and the raw lines
    // appended below land after it.
    ProfileStore profile(Q(file));
    profile.SetInt(u"a\\b/good", 5);
  }
  {
    std::ofstream out(file, std::ios::app);
    // The keys are in encoded form: "a.5Cb.2Ftext" is a\b/text. 99999999999 is a number but
    // exceeds the 32-bit limit of 2147483647, so it must read as missing and not be cut down to
    // fit.
    out << "a.5Cb.2Ftext=abc\na.5Cb.2Fhuge=99999999999\n";
  }
  ProfileStore profile(Q(file));
  std::int32_t value = 0;
  EXPECT_TRUE(profile.GetInt(u"a\\b/good", value));
  EXPECT_FALSE(profile.GetInt(u"a\\b/text", value));
  EXPECT_FALSE(profile.GetInt(u"a\\b/huge", value));
}

TEST(ProfileStore, AProfileThatCannotBeWrittenAnswersNotStored) {
  TempDir dir;
  { std::ofstream(dir / "blocker") << "a file where the profile's folder should be"; }
  // The parent of the profile is an ordinary file, so no folder can be made there. SetInt must
  // report this at once, without waiting for a flush.
  ProfileStore profile(Q(dir / "blocker" / "profile.ini"));
  EXPECT_FALSE(profile.SetInt(u"plugins\\zelvat\\settings/num_device", 1));
}

TEST(ProfileStore, ThroughTheServiceTableAcrossTwoRunsOfTheHost) {
  TempDir dir;
  std::filesystem::create_directories(dir / "plugins");
  // The table is fetched before a host exists and the same pointer serves both runs. The hosts
  // live one after the other: the first is destroyed at the end of its block, before the second is
  // built.
  const HostServiceTable* table = HostServices::Table();
  const char16_t* key = u"plugins\\zelvat\\settings/num_device";
  {
    TarvelHost host(OptionsIn(dir, dir / "plugins"));
    std::int32_t value = 31;
    // The value travels as a pointer to a 32-bit integer, not as the number itself, and a non-zero
    // answer means stored.
    EXPECT_NE(table->CallService(TARVEL_SERVICE_PROFILE_SET_INT, reinterpret_cast<std::intptr_t>(key), reinterpret_cast<std::intptr_t>(&value)), 0);
  }
  TarvelHost host(OptionsIn(dir, dir / "plugins"));
  std::int32_t value = 0;
  ASSERT_NE(table->CallService(TARVEL_SERVICE_PROFILE_GET_INT, reinterpret_cast<std::intptr_t>(key), reinterpret_cast<std::intptr_t>(&value)), 0);
  EXPECT_EQ(value, 31);
  // The deletion takes the section's path without the "/name" part, and the key read before must
  // then answer 0.
  table->CallService(TARVEL_SERVICE_PROFILE_DEL_KEY, reinterpret_cast<std::intptr_t>(u"plugins\\zelvat\\settings"), 0);
  EXPECT_EQ(table->CallService(TARVEL_SERVICE_PROFILE_GET_INT, reinterpret_cast<std::intptr_t>(key), reinterpret_cast<std::intptr_t>(&value)), 0);
}

}  // namespace
