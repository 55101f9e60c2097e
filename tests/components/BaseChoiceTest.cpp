// The choice of base: its setting, its files, the start-up load and the write back into the
// file the records came from. The host is the stand-in. (The policy of a change of base is the
// analysis session's, tested there.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BaseFixture.h"
#include "HostDouble.h"
#include "ModuleLoader.h"
#include "components/BaseChoice.h"
#include "components/CComponentLibrary.h"
#include "platform/FileError.h"
#include "plugin/Shell.h"
#include "sdk/HostServiceTable.h"

namespace fs = std::filesystem;

namespace {

class BaseChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin::TheShell() = plugin::Shell{};
    plugin::TheShell().host = host.Table();
    plugin::TheShell().profileRoot = plugin::kProfileRoot;
    const char* old = std::getenv("TARVEL_PUBLIC_DOCUMENTS");
    if (old) savedDocuments = old;
    setenv("TARVEL_PUBLIC_DOCUMENTS", documents.path().c_str(), 1);
    fs::create_directories(Folder());
  }
  void TearDown() override {
    plugin::TheShell() = plugin::Shell{};
    if (savedDocuments.empty())
      unsetenv("TARVEL_PUBLIC_DOCUMENTS");
    else
      setenv("TARVEL_PUBLIC_DOCUMENTS", savedDocuments.c_str(), 1);
  }
  fs::path Folder() const { return documents.path() / "Tarvel4" / "zelvat"; }
  fs::path Gost() const { return Folder() / "GASOLINE-GOST.csv"; }
  fs::path Astm() const { return Folder() / "GASOLINE-ASTM.csv"; }
  std::int32_t& Setting() { return host.profile[u"plugins\\zelvat\\settings/SourceDateBase"]; }
  static std::string Line(const char* name) { return std::string(name) + ";;1;;0;0;0;0;0;0;0;0\r\n"; }

  HostDouble host;
  TempDir documents;
  std::string savedDocuments;
  CComponentLibrary library;
};

TEST_F(BaseChoiceTest, FilesLieInTheDataFolder) {
  EXPECT_EQ(BaseFilePath(kBaseGost), Gost());
  EXPECT_EQ(BaseFilePath(kBaseAstm), Astm());
}

TEST_F(BaseChoiceTest, AnyNonzeroSettingSelectsAstm) {
  EXPECT_EQ(ReadBaseSetting(), kBaseGost);  // missing
  EXPECT_TRUE(WriteBaseSetting(kBaseAstm));
  EXPECT_EQ(Setting(), 1);
  EXPECT_EQ(ReadBaseSetting(), kBaseAstm);
  Setting() = 7;
  EXPECT_EQ(ReadBaseSetting(), kBaseAstm);
  Setting() = 0;
  EXPECT_EQ(ReadBaseSetting(), kBaseGost);
  Setting() = 1;
  host.offered.erase(TARVEL_SERVICE_PROFILE_GET_INT);  // the settings store cannot be reached
  EXPECT_EQ(ReadBaseSetting(), kBaseGost);
}

TEST_F(BaseChoiceTest, StartUpLoadsTheChosenBase) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), BaseHeader() + Line("A"));
  Setting() = 1;
  EXPECT_TRUE(LoadChosenBase(library));
  EXPECT_EQ(library.m_base, kBaseAstm);
  ASSERT_EQ(library.m_components.size(), 1u);
  EXPECT_EQ(library.m_components[0].name, u"A");

  fs::remove(Gost());
  Setting() = 0;
  CComponentLibrary fresh;
  EXPECT_THROW(LoadChosenBase(fresh), platform::FileError);
  EXPECT_TRUE(fresh.m_components.empty());
}

// The records go back only into the file they came from: neither the stored choice nor the
// base chosen since decides where.
TEST_F(BaseChoiceTest, RecordsAreWrittenBackIntoTheFileTheyCameFrom) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), BaseHeader() + Line("A"));
  ASSERT_TRUE(LoadChosenBase(library));
  EXPECT_EQ(library.FilePath(), Gost());
  library.m_components[0].name = u"G2";
  Setting() = 1;          // the choice stored meanwhile
  library.m_base = kBaseAstm;
  EXPECT_TRUE(SaveBaseBack(library));
  EXPECT_EQ(GetBytes(Gost()), BaseHeader() + Line("G2"));
  EXPECT_EQ(GetBytes(Astm()), BaseHeader() + Line("A"));
}

TEST_F(BaseChoiceTest, RecordsFromNoBaseTableAreWrittenNowhere) {
  EXPECT_FALSE(SaveBaseBack(library));  // nothing read yet

  const std::string ragged = BaseHeader() + "A;;1;;0;0\r\n";
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), ragged);
  ASSERT_TRUE(LoadChosenBase(library));
  EXPECT_FALSE(library.LoadBase(Astm()));
  EXPECT_FALSE(SaveBaseBack(library)) << "the header to write them under is the ragged file's";
  EXPECT_EQ(GetBytes(Gost()), BaseHeader() + Line("G"));
  EXPECT_EQ(GetBytes(Astm()), ragged);
}

}  // namespace
