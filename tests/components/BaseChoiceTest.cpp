// The choice of base: its setting, its files, and the library's moves at start-up, on a
// change of base and when the component editor closes. The host is the stand-in.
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
  host.offered.erase("Profile/GetInt");  // the settings store cannot be reached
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

TEST_F(BaseChoiceTest, ChoosingTheSameBaseNeitherSavesNorLoads) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  ASSERT_TRUE(LoadChosenBase(library));
  library.m_components[0].name = u"edited";
  EXPECT_FALSE(ChangeBase(library, kBaseGost));
  EXPECT_EQ(GetBytes(Gost()), BaseHeader() + Line("G"));
  EXPECT_EQ(library.m_components[0].name, u"edited");
}

TEST_F(BaseChoiceTest, SwitchingSavesIntoTheOldFileThenLoadsTheNewOne) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), BaseHeader() + Line("A"));
  ASSERT_TRUE(LoadChosenBase(library));
  library.m_components[0].name = u"G2";

  EXPECT_TRUE(ChangeBase(library, kBaseAstm));
  EXPECT_EQ(library.m_base, kBaseAstm);
  EXPECT_EQ(GetBytes(Gost()), BaseHeader() + Line("G2"));
  EXPECT_EQ(library.m_components[0].name, u"A");

  library.m_components[0].name = u"A2";
  EXPECT_TRUE(ChangeBase(library, kBaseGost));
  EXPECT_EQ(GetBytes(Astm()), BaseHeader() + Line("A2"));
  EXPECT_EQ(library.m_components[0].name, u"G2");
}

// A ragged new base keeps the old records in use; they are never written into the ragged file,
// and switching back still works.
TEST_F(BaseChoiceTest, ARaggedBaseIsNeitherUsedNorOverwritten) {
  const std::string ragged = BaseHeader() + "A;;1;;0;0\r\n";
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), ragged);
  ASSERT_TRUE(LoadChosenBase(library));
  EXPECT_TRUE(ChangeBase(library, kBaseAstm));
  EXPECT_EQ(library.m_components[0].name, u"G");

  Setting() = 1;
  EXPECT_THROW(SaveChosenBase(library), platform::FileError);  // the editor closing
  EXPECT_EQ(GetBytes(Astm()), ragged);

  EXPECT_TRUE(ChangeBase(library, kBaseGost));
  EXPECT_EQ(GetBytes(Astm()), ragged);
  EXPECT_EQ(library.m_components[0].name, u"G");
  EXPECT_TRUE(library.HasBaseTable());
}

TEST_F(BaseChoiceTest, AFailedSaveOfTheOldBaseStillSwitchesAndSaysSo) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), BaseHeader() + Line("A"));
  ASSERT_TRUE(LoadChosenBase(library));
  fs::remove(Gost());
  EXPECT_THROW(ChangeBase(library, kBaseAstm), platform::FileError);
  EXPECT_EQ(library.m_base, kBaseAstm);
  EXPECT_EQ(library.m_components[0].name, u"A");
  EXPECT_FALSE(fs::exists(Gost()));
}

TEST_F(BaseChoiceTest, ClosingTheEditorWritesIntoTheFileOfTheStoredChoice) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  ASSERT_TRUE(LoadChosenBase(library));
  library.m_components[0].name = u"G2";
  SaveChosenBase(library);
  EXPECT_EQ(library.m_base, kBaseGost);
  EXPECT_EQ(GetBytes(Gost()), BaseHeader() + Line("G2"));
}

}  // namespace
