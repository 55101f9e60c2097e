// One run of the module without any window: the analyses loaded from a host database written
// by the host-side writer, real base files in a public-documents folder of the test's own, the
// stand-in host's profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseFixture.h"
#include "HostDouble.h"
#include "ModuleLoader.h"
#include "ReportSample.h"
#include "components/BaseChoice.h"
#include "data/Handle.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "plugin/Shell.h"
#include "res/EnglishTables.h"
#include "res/ResourceModule.h"
#include "sdk/HostServiceTable.h"
#include "session/AnalysisSession.h"

namespace fs = std::filesystem;

namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin::TheShell() = plugin::Shell{};
    plugin::TheShell().host = host.Table();
    plugin::TheShell().profileRoot = plugin::kProfileRoot;
    if (const char* old = std::getenv("TARVEL_PUBLIC_DOCUMENTS")) savedDocuments = old;
    setenv("TARVEL_PUBLIC_DOCUMENTS", (dir.path() / "public").c_str(), 1);
    fs::create_directories(Gost().parent_path());
  }
  void TearDown() override {
    plugin::TheShell() = plugin::Shell{};
    if (savedDocuments.empty())
      unsetenv("TARVEL_PUBLIC_DOCUMENTS");
    else
      setenv("TARVEL_PUBLIC_DOCUMENTS", savedDocuments.c_str(), 1);
  }

  fs::path Gost() const { return dir.path() / "public" / "Tarvel4" / "zelvat" / "GASOLINE-GOST.csv"; }
  fs::path Astm() const { return dir.path() / "public" / "Tarvel4" / "zelvat" / "GASOLINE-ASTM.csv"; }
  std::int32_t& Setting() { return host.profile[u"plugins\\zelvat\\settings/SourceDateBase"]; }
  static std::string Line(const char* name) { return std::string(name) + ";;1;;0;0;0;0;0;0;0;0\r\n"; }
  // The product's two bases.
  void PutProductBases() {
    fs::copy_file(GostBaseFile(), Gost());
    fs::copy_file(GostBaseFile().parent_path() / "GASOLINE-ASTM.csv", Astm());
  }
  AnalysisSession::Added Add(std::vector<std::uint32_t> ids) {
    const std::u16string location = platform::FromUtf8(sample.db.string());
    DataBase::Handle handle(location.c_str());
    return session.AddAnalyses(handle, ids);
  }
  // A new run with the set-up the settings keep; how its base was read.
  BaseRead Start() { return session.Start(StoredRunSetup()).base.read; }
  std::vector<std::uint32_t> Ids() const {
    std::vector<std::uint32_t> ids;
    for (const Analysis& a : session.Analyses()) ids.push_back(a.id);
    return ids;
  }
  std::vector<std::int32_t> Numbers() const {
    std::vector<std::int32_t> numbers;
    for (const Analysis& a : session.Analyses()) numbers.push_back(a.number);
    return numbers;
  }

  HostDouble host;
  TempDir dir;
  std::string savedDocuments;
  ReportSample sample{dir.path()};
  AnalysisSession session;
};

TEST_F(SessionTest, ARunStartsWithTheStoredBaseAndNoAnalysis) {
  PutProductBases();
  Setting() = 1;
  const BaseRead read = Start();
  session.Recalculate();
  EXPECT_TRUE(read.Ok());
  EXPECT_EQ(read.file, Astm());
  EXPECT_EQ(session.Base(), kBaseAstm);
  EXPECT_TRUE(session.BaseLoaded());
  EXPECT_EQ(session.Library().m_components.size(), 215u);
  EXPECT_TRUE(session.Analyses().empty());
  EXPECT_EQ(session.Messages().m_errors, std::vector<std::u16string>{res::LoadString(res::IDS_NEED_ONE)});
  EXPECT_FALSE(session.NothingIdentified()) << "nothing is loaded, so nothing is missed";
}

TEST_F(SessionTest, AddingAndRemovingRenumbersAndRecalculates) {
  PutProductBases();
  Start();
  AnalysisSession::Added added = Add({3, 1, 4, 2});  // 4 is hidden
  EXPECT_EQ(added.loaded, 3);
  EXPECT_FALSE(added.databaseError);
  EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{3, 1, 2}));
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(session.Messages().m_errors.empty());
  EXPECT_FALSE(session.Results().m_summaries.empty());
  EXPECT_FALSE(session.ConcTexts().empty());
  EXPECT_EQ(session.Groups().m_results, &session.Results());

  // Only hidden and deleted ones: nothing counts, nothing is recalculated.
  session.Messages().m_text = u"not recalculated";
  EXPECT_EQ(Add({4, 5}).loaded, 0);
  EXPECT_EQ(session.Messages().m_text, u"not recalculated");
  // One already listed counts and recalculates, and stays listed once.
  EXPECT_EQ(Add({1}).loaded, 1);
  EXPECT_NE(session.Messages().m_text, u"not recalculated");
  EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{3, 1, 2}));

  const std::uint32_t first[] = {3};
  session.Remove(first);
  EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{1, 2}));

  session.RemoveAll();
  session.RemoveAll();
  EXPECT_TRUE(session.Analyses().empty());
  EXPECT_EQ(session.Messages().m_errors.size(), 1u) << "error 256 once, not twice";
}

TEST_F(SessionTest, AStoppedOrFailedLoadKeepsWhatLoadedBefore) {
  PutProductBases();
  Start();
  const std::u16string location = platform::FromUtf8(sample.db.string());
  DataBase::Handle handle(location.c_str());
  const std::uint32_t ids[] = {1, 2, 3};
  AnalysisSession::Added added = session.AddAnalyses(handle, ids, [](std::size_t done) { return done < 2; });
  EXPECT_EQ(added.loaded, 2);
  EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(SessionTest, TheReportReadsTheSessionsTexts) {
  PutProductBases();
  Start();
  Add({1, 2});
  const ReportSources sources = session.Report(17);
  EXPECT_EQ(sources.device, 17);
  EXPECT_EQ(&sources.analyses, &session.Analyses().items());
  EXPECT_EQ(&sources.concTexts, &session.ConcTexts());
  EXPECT_EQ(&sources.octaneTexts, &session.OctaneTexts());
  EXPECT_EQ(&sources.moreCalcsTexts, &session.MoreCalcsTexts());
  EXPECT_EQ(&sources.groups, &session.Groups());
  EXPECT_EQ(&sources.results, &session.Results());
  EXPECT_EQ(&sources.errors, &session.Messages().m_errors);
}

// With the English tables the groups are shown in English; the base keeps its Russian names
// and the figures do not move.
TEST_F(SessionTest, GroupNamesShownInTheModulesLanguage) {
  PutProductBases();
  Start();
  Add({1, 2});
  const TextTable russian = session.OctaneTexts();
  res::SetCurrent(&res::EnglishTables());
  session.Recalculate();
  const TextTable english = session.OctaneTexts();
  const std::vector<std::u16string> stored = session.Library().GroupNames();
  res::SetCurrent(nullptr);
  ASSERT_EQ(english.size(), 7u);
  ASSERT_EQ(russian.size(), 7u);
  const std::vector<std::u16string> shown = {u"Paraffins", u"Isoparaffins", u"Aromatics", u"Naphthenes",
                                             u"Olefins",   u"Oxygenates",   u"Total"};
  for (std::size_t i = 0; i < english.size(); ++i) {
    EXPECT_EQ(english[i][0], shown[i]);
    EXPECT_EQ(english[i][1], russian[i][1]);
    EXPECT_EQ(english[i][2], russian[i][2]);
  }
  EXPECT_EQ(russian[2][0], u"Ароматика");
  EXPECT_EQ(stored[3], u"Ароматика");
  for (const Component& c : session.Library().m_components)
    if (c.group == 3) EXPECT_EQ(platform::FoldCase(c.groupName), platform::FoldCase(u"Ароматика"));
}

TEST_F(SessionTest, ABaseWithoutThePeakNamesIsSaidToIdentifyNothing) {
  PutProductBases();
  Start();
  Add({1, 2});
  EXPECT_FALSE(session.NothingIdentified());
  // The product's ASTM base gives the Russian names beside its own: the run is identified.
  ASSERT_TRUE(session.ChangeBase(kBaseAstm, false).read.Ok());
  EXPECT_FALSE(session.NothingIdentified());
  // A base of English names only finds none of the Russian peak names.
  ASSERT_TRUE(session.ChangeBase(kBaseGost, false).read.Ok());
  PutBytes(Astm(), BaseHeader() + Line("Propane") + Line("Benzene"));
  const BaseChange change = session.ChangeBase(kBaseAstm, false);
  EXPECT_TRUE(change.read.Ok());
  EXPECT_TRUE(session.NothingIdentified()) << "Russian peak names, English base";
  EXPECT_TRUE(session.Results().m_summaries.empty());
}

TEST_F(SessionTest, ChoosingTheSameBaseNeitherSavesNorLoads) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  ASSERT_TRUE(Start().Ok());
  session.Library().m_components[0].name = u"edited";
  session.Messages().m_text = u"not recalculated";
  const BaseChange change = session.ChangeBase(kBaseGost, false);
  EXPECT_TRUE(change.unchanged);
  EXPECT_EQ(GetBytes(Gost()), BaseHeader() + Line("G"));
  EXPECT_EQ(session.Library().m_components[0].name, u"edited");
  EXPECT_EQ(session.Messages().m_text, u"not recalculated");
}

TEST_F(SessionTest, SwitchingSavesIntoTheOldFileThenLoadsTheNewOne) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), BaseHeader() + Line("A"));
  ASSERT_TRUE(Start().Ok());
  session.Library().m_components[0].name = u"G2";

  BaseChange change = session.ChangeBase(kBaseAstm, false);
  EXPECT_FALSE(change.unchanged);
  EXPECT_EQ(change.save.outcome, BaseWrite::kWritten);
  EXPECT_TRUE(change.read.Ok());
  EXPECT_EQ(session.Base(), kBaseAstm);
  EXPECT_EQ(GetBytes(Gost()), BaseHeader() + Line("G2"));
  EXPECT_EQ(session.Library().m_components[0].name, u"A");

  session.Library().m_components[0].name = u"A2";
  change = session.ChangeBase(kBaseGost, false);
  EXPECT_TRUE(change.read.Ok());
  EXPECT_EQ(GetBytes(Astm()), BaseHeader() + Line("A2"));
  EXPECT_EQ(session.Library().m_components[0].name, u"G2");
}

// A ragged new base keeps the old records in use; they are never written into the ragged file,
// and switching back still works.
TEST_F(SessionTest, ARaggedBaseIsNeitherUsedNorOverwritten) {
  const std::string ragged = BaseHeader() + "A;;1;;0;0\r\n";
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), ragged);
  ASSERT_TRUE(Start().Ok());
  BaseChange change = session.ChangeBase(kBaseAstm, false);
  EXPECT_EQ(change.read.outcome, BaseRead::kNotABase);
  EXPECT_FALSE(session.BaseLoaded());
  EXPECT_EQ(session.Library().m_components[0].name, u"G");

  EXPECT_EQ(session.WriteBaseBack().outcome, BaseWrite::kNoFile);  // the editor closing
  EXPECT_EQ(GetBytes(Astm()), ragged);

  change = session.ChangeBase(kBaseGost, false);
  EXPECT_TRUE(change.read.Ok());
  EXPECT_EQ(GetBytes(Astm()), ragged);
  EXPECT_EQ(session.Library().m_components[0].name, u"G");
  EXPECT_TRUE(session.BaseLoaded());
}

TEST_F(SessionTest, AFailedSaveOfTheOldBaseStillSwitchesAndSaysSo) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  PutBytes(Astm(), BaseHeader() + Line("A"));
  ASSERT_TRUE(Start().Ok());
  session.Library().m_components[0].name = u"G2";
  fs::remove(Gost());
  const BaseChange change = session.ChangeBase(kBaseAstm, false);
  EXPECT_EQ(change.save.outcome, BaseWrite::kFailed);
  EXPECT_EQ(change.save.file, Gost());
  EXPECT_FALSE(change.save.reason.empty());
  EXPECT_TRUE(change.read.Ok());
  EXPECT_EQ(session.Base(), kBaseAstm);
  EXPECT_EQ(session.Library().m_components[0].name, u"A");
  EXPECT_FALSE(fs::exists(Gost()));
}

// A host that cannot keep the choice: the base is switched for the run, and the records are
// written back into the file they came from, never into the file of the stored choice.
TEST_F(SessionTest, TheRecordsGoBackIntoTheirOwnFileWhateverTheStoredChoice) {
  PutProductBases();
  host.offered.erase(TARVEL_SERVICE_PROFILE_SET_INT);
  ASSERT_TRUE(Start().Ok());
  EXPECT_FALSE(WriteBaseSetting(kBaseAstm));
  ASSERT_TRUE(session.ChangeBase(kBaseAstm, false).read.Ok());
  ASSERT_EQ(session.Library().m_components.size(), 215u);
  const std::string gost = GetBytes(Gost());

  session.ComponentsEdited(false);  // the editor closed with OK and no change
  EXPECT_EQ(session.WriteBaseBack().file, Astm());
  EXPECT_EQ(GetBytes(Gost()), gost) << "the 215 ASTM records must not land in the GOST file";
  EXPECT_EQ(session.Base(), kBaseAstm);
}

// Edits made while the chosen base could not be read live only in memory: loading the base
// again must not drop them unasked.
TEST_F(SessionTest, EditsNoFileHoldsAreNeverDroppedUnasked) {
  ASSERT_EQ(Start().outcome, BaseRead::kUnreadable);
  EXPECT_FALSE(session.BaseLoaded());
  Component added;
  added.id = 1;
  added.name = u"Новый компонент";
  session.Library().m_components.push_back(added);
  session.ComponentsEdited(true);
  EXPECT_EQ(session.WriteBaseBack().outcome, BaseWrite::kNoFile);
  EXPECT_TRUE(session.HasUnsavedEdits());

  // The file is mended and the base chosen again.
  PutBytes(Gost(), BaseHeader() + Line("G"));
  BaseChange change = session.ChangeBase(kBaseGost, false);
  EXPECT_TRUE(change.editsAtRisk);
  ASSERT_EQ(session.Library().m_components.size(), 1u);
  EXPECT_EQ(session.Library().m_components[0].name, u"Новый компонент");
  // A new window keeps them as well.
  Start();
  ASSERT_EQ(session.Library().m_components.size(), 1u);

  change = session.ChangeBase(kBaseGost, true);  // the user agreed
  EXPECT_FALSE(change.editsAtRisk);
  EXPECT_TRUE(change.read.Ok());
  EXPECT_EQ(session.Library().m_components[0].name, u"G");
  EXPECT_FALSE(session.HasUnsavedEdits());
}

// Records of a base that was read stay tied to its file even after another base could not be
// read: edits go there, and nothing is at risk.
TEST_F(SessionTest, EditsAfterAFailedSwitchGoIntoTheFileTheRecordsCameFrom) {
  PutBytes(Gost(), BaseHeader() + Line("G"));
  ASSERT_TRUE(Start().Ok());
  EXPECT_EQ(session.ChangeBase(kBaseAstm, false).read.outcome, BaseRead::kUnreadable);
  EXPECT_EQ(session.Base(), kBaseAstm);
  session.Library().m_components[0].name = u"G2";
  session.ComponentsEdited(true);
  const BaseWrite write = session.WriteBaseBack();
  EXPECT_EQ(write.outcome, BaseWrite::kWritten);
  EXPECT_EQ(write.file, Gost());
  EXPECT_EQ(GetBytes(Gost()), BaseHeader() + Line("G2"));
  EXPECT_FALSE(fs::exists(Astm()));
  EXPECT_FALSE(session.HasUnsavedEdits());
}


// Analysis 6 names its peaks as no base does; analysis 1 names its n-paraffins as GOST does.
TEST_F(SessionTest, IdentificationByIndexWithAMarkerAnalysis) {
  PutProductBases();
  RunSetup setup = StoredRunSetup();
  setup.identification = IdentificationMode::NamesThenIndex;
  setup.database = platform::FromUtf8(sample.db.string());
  struct Case {
    std::uint32_t id;
    MarkerLoad load;
    bool used;
    bool warned;
  };
  const Case cases[] = {{99, MarkerLoad::kNotFound, false, true},
                        {6, MarkerLoad::kNoMarkers, true, true},
                        {1, MarkerLoad::kLoaded, true, false},
                        {0, MarkerLoad::kNone, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    setup.markerAssay = c.id;
    const SetupOutcome outcome = session.Start(setup);
    EXPECT_EQ(outcome.markers, c.load);
    EXPECT_EQ(session.Markers(), c.load);
    EXPECT_EQ(session.Identification().markerAnalysis != nullptr, c.used);
    if (c.used) EXPECT_EQ(session.Identification().markerAnalysis->id, c.id);
    // The run says so among its warnings, the same sentence every recalculation.
    EXPECT_EQ(session.MarkerProblem().has_value(), c.warned);
    if (c.warned) {
      EXPECT_NE(std::find(session.Messages().m_warnings.begin(), session.Messages().m_warnings.end(),
                          *session.MarkerProblem()),
                session.Messages().m_warnings.end());
      EXPECT_NE(session.MarkerProblem()->find(platform::Format(u"(id %d)", static_cast<int>(c.id))), std::u16string::npos);
    }
  }
  setup.markerAssay = 1;
  session.Start(setup);
  Add({6});
  EXPECT_FALSE(session.NothingIdentified());
  int marked = 0;
  for (const TextRow& row : session.ConcTexts())
    marked += row.size() > 1 && row[1].find(u" (по индексу)") != std::u16string::npos;
  EXPECT_GT(marked, 4);

  // Back to names: the marker analysis goes, and the analyses stay.
  setup.identification = IdentificationMode::Names;
  session.Apply(setup, false);
  EXPECT_EQ(session.Analyses().size(), 1u);
  EXPECT_TRUE(session.NothingIdentified());
  EXPECT_EQ(session.Identification().markerAnalysis, nullptr);
  EXPECT_EQ(session.Markers(), MarkerLoad::kNone);

  // A database that cannot be opened is said, not thrown.
  setup.identification = IdentificationMode::NamesThenIndex;
  setup.database = platform::FromUtf8((dir.path() / "no-such-folder" / "tarvel.db").string());
  const SetupOutcome unreadable = session.Apply(setup, false);
  EXPECT_EQ(unreadable.markers, MarkerLoad::kUnreadable);
  EXPECT_FALSE(unreadable.markerError.empty());
}

}  // namespace
