// The report action: options from the settings, the output chosen by mode, the template found
// in the per-user folder or beside the host's executable, nothing written on any failure.
#include "FileBytes.h"
#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "HostDouble.h"
#include "ReportSample.h"
#include "XmlTree.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "settings/SettingsStore.h"
#include "plugin/Shell.h"
#include "report/HtmlToPdf.h"
#include "report/MakeReport.h"
#include "report/ReportFiles.h"
#include "report/ReportOptions.h"
#include "report/ReportTemplate.h"
#include "res/EnglishTables.h"
#include "res/ResourceModule.h"

namespace fs = std::filesystem;

namespace {

// The per-user settings live in a folder of the test's own, set before Qt first looks.
struct ConfigHome {
  // Members are initialised before the constructor body runs, so the folder behind dir exists by
  // the time its path is exported. The last argument 1 replaces a value inherited from the
  // environment, which keeps the developer's own settings out of the tests.
  ConfigHome() { setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1); }
  TempDir dir;
};
// A function-local static is built on the first call, so the variable is set once per process
// whichever caller comes first, and dir lives until the process exits.
const ConfigHome& TheConfigHome() {
  static ConfigHome home;
  return home;
}
// A namespace-scope reference is initialised during static initialisation, ahead of the test
// bodies. Nothing reads it, hence maybe_unused; its initialiser is wanted for the side effect
// alone.
[[maybe_unused]] const ConfigHome& kConfigHomeAtStart = TheConfigHome();

using testfiles::ReadFile;

using testfiles::WriteFile;

// A template that writes the report document itself, tagged with where the template lay.
std::string CopyingTemplate(const std::string& tag) {
  // The tag is pasted unescaped into an attribute of a literal result element. It must therefore
  // hold no quote, ampersand or angle bracket, and no braces, which XSLT would evaluate as an
  // expression.
  return "<?xml version='1.0' encoding='UTF-8'?>"
         "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
         "<xsl:output method='xml' encoding='UTF-8'/>"
         "<xsl:template match='/'><report from='" + tag + "'><xsl:copy-of select='Document'/></report></xsl:template>"
         "</xsl:stylesheet>";
}

// An invalid QVariant removes the key, while a null QString is still a valid variant and is
// stored, so "no value" and "empty value" are two different cases. The value goes under the
// organisation and application names given here, which the code under test has to share to find
// it.
void SetTemplatePath(const QVariant& value) {
  QSettings settings(QStringLiteral("Brisolt"), QStringLiteral("Tarvel4"));
  if (value.isValid()) settings.setValue(QStringLiteral("TemplatePath"), value);
  else settings.remove(QStringLiteral("TemplatePath"));
  // Writes the change out before the function returns, so that a QSettings object made later sees
  // it.
  settings.sync();
}

// Runs MakeReport with its dialogs, viewer and clock replaced by seams. Each replaced dialog or
// viewer call appends a line to events, so a test can compare what the user would have seen, and
// in which order, with one vector. The templates lie in real folders, which is why both SetUp and
// TearDown clear them.
class MakeReportTest : public ReportSampleSuite {
 protected:
  // Starts from no per-user value and no template beside the executable; a test writes the
  // templates it needs. The shell is reset first and then given this fixture's host double, whose
  // profile map is where the stored options end up.
  void SetUp() override {
    TheConfigHome();
    plugin::TheShell() = plugin::Shell{};
    plugin::TheShell().host = host.Table();
    plugin::TheShell().profileRoot = plugin::kProfileRoot;
    SetTemplatePath(QVariant());
    fs::remove_all(HostTemplates());
    // Moves temporary files into a folder of the fixture's own, so a test can list exactly what a
    // run left there.
    setenv("TMPDIR", temporary.path().c_str(), 1);
    // The lambda captures the fixture and reads chosen when the dialog is asked for, so a test may
    // change the answer between two calls. An empty optional stands for a cancelled dialog.
    seams.chooseSavePath = [this](const std::u16string& name) -> std::optional<fs::path> {
      events.push_back("save dialog " + platform::ToUtf8(name));
      return chosen;
    };
    seams.showError = [this](const std::u16string& text, const std::u16string& caption) {
      events.push_back("message " + platform::ToUtf8(text) + " / " + platform::ToUtf8(caption));
    };
    seams.openInViewer = [this](const fs::path& file) {
      events.push_back("open " + file.string());
      return viewerStarts;
    };
    // A fixed clock makes the names and dates exact: 1 January 2025, 09:05:03 gives the suggested
    // name Report_Zelvat_1012025_090503, day 1 without a leading zero, month 01, then the year and
    // the time.
    seams.now = [] { return LocalMoment(2025, 1, 1, 9, 5, 3); };
  }
  // GoogleTest calls this after a failed assertion too. The template folders lie by the executable
  // rather than in a TempDir, so what stayed there would be found by the next test. The shell is
  // reset because the host double it was given is destroyed with the fixture.
  void TearDown() override {
    SetTemplatePath(QVariant());
    fs::remove_all(HostTemplates());
    fs::remove_all(SharedTemplateFolder());
    unsetenv("TMPDIR");
    plugin::TheShell() = plugin::Shell{};
  }
  // The host's "Templates" folder: beside the running executable.
  static fs::path HostTemplates() { return platform::ExecutablePath().parent_path() / "Templates"; }
  // The part of the path that is the same under each template folder; the tests append it to the
  // per-user, the host's and the shared folder alike.
  static fs::path RelativeTemplate() { return fs::path("zelvat") / "Template_zelvat.xsl"; }

  // Tells which template made a report by the attribute that CopyingTemplate writes. Output that
  // does not parse gives "<no report>", and a root without the attribute gives an empty string, so
  // the two failures look different in a test log.
  std::string ReportFrom(const fs::path& report) {
    XmlDoc doc = ParseXml(ReadFile(report));
    if (!doc) return "<no report>";
    // xmlGetProp returns a copy that the caller owns, so it is turned into a std::string before
    // xmlFree releases it.
    xmlChar* from = xmlGetProp(xmlDocGetRootElement(doc.get()), BAD_CAST "from");
    std::string tag = from ? reinterpret_cast<const char*>(from) : "";
    xmlFree(from);
    return tag;
  }

  HostDouble host;
  // Three separate folders, for per-user templates, for TMPDIR and for saved reports, so that a
  // check that one is empty is not disturbed by files meant for another.
  TempDir user, temporary, outputs;
  ReportSeams seams;
  // Grows through a whole test; a test with several runs clears it between them.
  std::vector<std::string> events;
  std::optional<fs::path> chosen;
  bool viewerStarts = true;
};

// Both folders hold the template from the start, so each expected path shows which folder won and
// not merely which one had the file.
TEST_F(MakeReportTest, TemplateLookupOrder) {
  WriteFile(HostTemplates() / RelativeTemplate(), CopyingTemplate("host"));
  WriteFile(user / "lab" / RelativeTemplate(), CopyingTemplate("user"));
  struct Case {
    const char* what;
    QVariant value;
    std::optional<fs::path> expected;
  };
  // The per-user folder wins only when it holds the template; otherwise the search goes on to the
  // host's folder. The last case stores a list whose first entry is a usable folder, and that
  // entry must still not be picked up.
  const Case cases[] = {
      {"no per-user value", QVariant(), HostTemplates() / RelativeTemplate()},
      {"per-user folder", QString::fromStdString((user / "lab").string()), user / "lab" / RelativeTemplate()},
      {"per-user folder with separator", QString::fromStdString((user / "lab").string() + "/"),
       user / "lab" / RelativeTemplate()},
      {"per-user folder without the template", QString::fromStdString(user.path().string()),
       HostTemplates() / RelativeTemplate()},
      {"empty per-user value", QString(), HostTemplates() / RelativeTemplate()},
      {"per-user value that is not a plain string",
       QStringList{QString::fromStdString((user / "lab").string()), QStringLiteral("x")},
       HostTemplates() / RelativeTemplate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTemplatePath(c.value);
    EXPECT_EQ(FindReportTemplate(seams.showError), c.expected);
  }
  // Falling back from an unusable per-user value is silent; a message is due only when no folder
  // has the template.
  EXPECT_TRUE(events.empty());

  // The installation's shared folder (<prefix>/share/zelvat/Templates beside <prefix>/bin)
  // comes after the folder beside the host, and after the per-user folder.
  ASSERT_EQ(SharedTemplateFolder(), (platform::ExecutablePath().parent_path() / "../share/zelvat/Templates").lexically_normal());
  WriteFile(SharedTemplateFolder() / RelativeTemplate(), CopyingTemplate("shared"));
  SetTemplatePath(QVariant());
  EXPECT_EQ(FindReportTemplate(seams.showError), HostTemplates() / RelativeTemplate());
  // With the host's folder gone, the same search moves on to the shared one, which shows that it
  // was skipped above because of its rank and not because it could not be found.
  fs::remove_all(HostTemplates());
  EXPECT_EQ(FindReportTemplate(seams.showError), SharedTemplateFolder() / RelativeTemplate());
  SetTemplatePath(QString::fromStdString((user / "lab").string()));
  EXPECT_EQ(FindReportTemplate(seams.showError), user / "lab" / RelativeTemplate());
  EXPECT_TRUE(events.empty());

  // A folder with the template's name is not a template.
  fs::remove_all(SharedTemplateFolder());
  // create_directories makes a folder at the very path where the template file is expected. The
  // user folder has its copy only under "lab" and the shared folder has just been removed, so
  // nothing else can satisfy the search.
  fs::create_directories(HostTemplates() / RelativeTemplate());
  SetTemplatePath(QString::fromStdString(user.path().string()));
  EXPECT_EQ(FindReportTemplate(seams.showError), std::nullopt);
  EXPECT_EQ(events, std::vector<std::string>{"message Не найден шаблон отчета / Ошибка"});
}

// The whole path of a saved report: the dialog gives the file, the template transforms the
// document, and the returned path is the file written. Comparing the full event list also shows
// that no viewer is opened and no message appears in this mode.
TEST_F(MakeReportTest, SaveModeWritesTheChosenFileThroughTheTemplate) {
  WriteFile(HostTemplates() / RelativeTemplate(), CopyingTemplate("host"));
  ReportState state(sample->db, {1, 2});
  chosen = outputs / "Отчет по пробе.html";
  fs::path written = MakeReport(kReportSave, state.Sources(), seams);
  EXPECT_EQ(written, *chosen);
  // The default name and the report's date come from one moment.
  EXPECT_EQ(events, std::vector<std::string>{"save dialog Report_Zelvat_1012025_090503"});
  EXPECT_EQ(ReportFrom(*chosen), "host");
  // The template copies the document under its own root, so Document is a child of the root here.
  // The name comes from analysis 2, since the sample name of analysis 1 is empty.
  XmlDoc doc = ParseXml(ReadFile(*chosen));
  xmlNodePtr document = Child(xmlDocGetRootElement(doc.get()), "Document");
  EXPECT_EQ(Text(Child(document, "reportdate")), "1.01.2025");
  EXPECT_EQ(Text(Child(document, "name_an")), "АИ-95 партия 17");
}

// MakeReport takes no options argument, so the only way for this choice to reach the document is
// through the host's profile.
TEST_F(MakeReportTest, OptionsComeFromTheSettings) {
  WriteFile(HostTemplates() / RelativeTemplate(), CopyingTemplate("host"));
  ReportState state(sample->db, {1, 2});
  // Without an error there would be no message section whatever the option says. With one present,
  // its absence below is due to m_f_msgs being 0.
  state.messages.AddError(u"Ошибка данных");
  ReportOptions stored;
  // Clears each switch first, so that the octane table is the one optional section left in the
  // expected list.
  for (std::int32_t* field : stored.Fields()) *field = 0;
  stored.m_f_octane = 1;
  ASSERT_TRUE(stored.SaveOptions());
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_octane"], 1);
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_msgs"], 0);
  chosen = outputs / "report.html";
  MakeReport(kReportSave, state.Sources(), seams);
  XmlDoc doc = ParseXml(ReadFile(*chosen));
  EXPECT_EQ(ChildNames(Child(xmlDocGetRootElement(doc.get()), "Document")),
            (std::vector<std::string>{"reportdate", "num_device", "name_an", "date_an", "place_an", "num_device",
                                      "octane_table", "operator_str"}));
}

TEST_F(MakeReportTest, OpenModeWritesBesideItsPlaceholderAndOpensIt) {
  WriteFile(HostTemplates() / RelativeTemplate(), CopyingTemplate("host"));
  ReportState state(sample->db, {1});
  fs::path written = MakeReport(kReportOpen, state.Sources(), seams);
  ASSERT_FALSE(written.empty());
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(temporary.path())) files.push_back(entry.path());
  // directory_iterator gives no order. A name that is a prefix of another sorts before it, so the
  // placeholder comes first and its ".html" companion second.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  // The placeholder stays, empty; the report is its name with ".html".
  EXPECT_EQ(files[0].filename().string().rfind("brs", 0), 0u);
  EXPECT_EQ(fs::file_size(files[0]), 0u);
  EXPECT_EQ(files[1], fs::path(files[0].string() + ".html"));
  EXPECT_EQ(written, files[1]);
  EXPECT_EQ(ReportFrom(files[1]), "host");
  EXPECT_EQ(events, std::vector<std::string>{"open " + files[1].string()});

  // A viewer that does not start: the report is there, and the user is told.
  events.clear();
  // The second run makes its own pair of files, so from here on the test follows the returned path
  // and no longer lists the folder. A viewer that fails does not undo the report: the path still
  // comes back.
  viewerStarts = false;
  written = MakeReport(kReportOpen, state.Sources(), seams);
  ASSERT_FALSE(written.empty());
  EXPECT_TRUE(fs::exists(written));
  // The first event is the attempt to open the file, the second the message about it.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], "message Отчет " + written.string() +
                           " записан, но программу просмотра HTML запустить не удалось. / Ошибка");

  // No temporary folder: no report, and the folder is named.
  events.clear();
  // A path inside the fixture's folder that was not created, so making the placeholder must fail.
  // TearDown unsets the variable, so it is not restored here.
  setenv("TMPDIR", (temporary / "missing").c_str(), 1);
  EXPECT_TRUE(MakeReport(kReportOpen, state.Sources(), seams).empty());
  EXPECT_EQ(events, std::vector<std::string>{"message Не удалось создать временный файл для отчета в папке " +
                                             (temporary / "missing").string() + ". / Ошибка"});
}

// Fixes the order of the steps as well: in save mode the user picks a file before the template is
// looked for, and in open mode the placeholder is made before it. Moving the lookup to the front
// would change both results.
TEST_F(MakeReportTest, NoTemplateShowsTheMessageAfterTheSaveDialogAndWritesNothing) {
  ReportState state(sample->db, {1, 2});
  chosen = outputs / "report.html";
  EXPECT_TRUE(MakeReport(kReportSave, state.Sources(), seams).empty());
  EXPECT_EQ(events, (std::vector<std::string>{"save dialog Report_Zelvat_1012025_090503",
                                              "message Не найден шаблон отчета / Ошибка"}));
  EXPECT_TRUE(fs::is_empty(outputs.path()));

  events.clear();
  EXPECT_TRUE(MakeReport(kReportOpen, state.Sources(), seams).empty());
  EXPECT_EQ(events, std::vector<std::string>{"message Не найден шаблон отчета / Ошибка"});
  // Only the placeholder was made.
  ASSERT_EQ(std::distance(fs::directory_iterator(temporary.path()), fs::directory_iterator()), 1);
}

// An empty returned path does not by itself mean an error. These are the outcomes where the user
// must not see a message.
TEST_F(MakeReportTest, SilentOutcomes) {
  ReportState state(sample->db, {1, 2});
  struct Case {
    const char* what;
    int mode;
    std::optional<fs::path> chosen;
  };
  // Mode 2 is neither save nor open. It is given a usable path on purpose, so that the empty
  // output folder shows the mode was what kept the file from being written.
  const Case cases[] = {
      {"save dialog cancelled", kReportSave, std::nullopt},
      {"build only", 2, outputs / "report.html"},
  };
  WriteFile(HostTemplates() / RelativeTemplate(), CopyingTemplate("host"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chosen = c.chosen;
    events.clear();
    EXPECT_TRUE(MakeReport(c.mode, state.Sources(), seams).empty());
    // The save dialog may be logged in the cancelled case, so only entries that begin with
    // "message" are ruled out.
    for (const std::string& e : events) EXPECT_EQ(e.rfind("message", 0), std::string::npos) << e;
    EXPECT_TRUE(fs::is_empty(outputs.path()));
  }

  // No analyses: nothing at all happens.
  ReportState empty(sample->db, {});
  // With no analyses the run ends before the dialog and before the placeholder. The last check
  // also covers the two cases above, as they share the temporary folder.
  events.clear();
  EXPECT_TRUE(MakeReport(kReportSave, empty.Sources(), seams).empty());
  EXPECT_TRUE(MakeReport(kReportOpen, empty.Sources(), seams).empty());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(fs::is_empty(temporary.path()));
}

// A report that cannot be written says why, naming the file, and leaves nothing behind.
TEST_F(MakeReportTest, AReportThatCannotBeWrittenSaysWhy) {
  ReportState state(sample->db, {1, 2});
  struct Case {
    const char* what;
    fs::path chosen;
    std::string templateText;
    const char* reason;
  };
  // One case fails on the template's own text, the other on opening the output. The reason column
  // holds just a fragment, because the full wording may come from a library or the system.
  const Case cases[] = {
      {"template not well-formed", outputs / "report.html", "<xsl:stylesheet", "not well-formed XML"},
      {"output folder missing", outputs / "missing" / "report.html", CopyingTemplate("host"), "report.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(HostTemplates() / RelativeTemplate(), c.templateText);
    chosen = c.chosen;
    events.clear();
    EXPECT_TRUE(MakeReport(kReportSave, state.Sources(), seams).empty());
    ASSERT_EQ(events.size(), 2u);
    // The start and the end of the message are compared exactly and the reason in between only by
    // its fragment.
    const std::string expected = "message Не удалось записать отчет " + c.chosen.string() + ":\n";
    EXPECT_EQ(events[1].rfind(expected, 0), 0u) << events[1];
    EXPECT_NE(events[1].find(c.reason), std::string::npos) << events[1];
    EXPECT_TRUE(events[1].ends_with(" / Ошибка")) << events[1];
    // In the second case this also shows that the missing folder was not created to make the path
    // work.
    EXPECT_TRUE(fs::is_empty(outputs.path()));
  }
}

TEST_F(MakeReportTest, OptionsDefaultToOnAndRoundTrip) {
  ReportOptions options;
  // Starts from 5, a value that is neither default, so a field that LoadOptions forgot to set
  // would be noticed. The host double is new for this test and its profile holds no options yet.
  for (std::int32_t* field : options.Fields()) *field = 5;
  options.LoadOptions();
  // Every section on; the figures rounded.
  for (std::int32_t* field : options.Fields())
    if (field != &options.m_f_fullPrecision) EXPECT_EQ(*field, 1);
  EXPECT_EQ(options.m_f_fullPrecision, 0);
  options.m_f_tableVol = 0;
  options.m_f_msgs = 0;
  ASSERT_TRUE(options.SaveOptions());
  // A second object can know the zeros only from the profile; m_f_files was left at its default
  // and must come back as 1.
  ReportOptions again;
  again.LoadOptions();
  EXPECT_EQ(again.m_f_tableVol, 0);
  EXPECT_EQ(again.m_f_msgs, 0);
  EXPECT_EQ(again.m_f_files, 1);
  // Saving writes the fields left at their defaults as well as the two changed, twelve entries in
  // all. A new option changes this number.
  EXPECT_EQ(host.profile.size(), 12u);
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_fullPrecision"], 0);
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_conclusion"], 1);
  EXPECT_EQ(host.profile[u"plugins\\zelvat\\settings/m_f_chromatograms"], 1);
  EXPECT_EQ(host.profile.count(u"plugins\\zelvat\\settings/m_f_compliance"), 1u);
  EXPECT_EQ(host.profile.count(u"plugins\\zelvat\\settings/m_f_moreCalcs"), 1u);
}

// With the module's English tables the English template comes first, wherever it lies; the
// default template serves when no folder has it.
TEST_F(MakeReportTest, TheTemplateOfTheModulesLanguage) {
  const fs::path english = fs::path("zelvat") / "Template_zelvat_en.xsl";
  WriteFile(user / "lab" / RelativeTemplate(), CopyingTemplate("user"));
  SetTemplatePath(QString::fromStdString((user / "lab").string()));
  // Puts the default tables back when the scope ends, even if it is left by an exception;
  // otherwise later tests in the process would run in English.
  struct EnglishTablesInUse {
    EnglishTablesInUse() { res::SetCurrent(&res::EnglishTables()); }
    ~EnglishTablesInUse() { res::SetCurrent(nullptr); }
  };
  {
    EnglishTablesInUse inEnglish;
    EXPECT_EQ(FindReportTemplate(seams.showError), user / "lab" / RelativeTemplate());
    // Language outranks folder: the English file in the host's folder now beats the default
    // template in the per-user folder, although that folder is searched first.
    WriteFile(HostTemplates() / english, CopyingTemplate("host, English"));
    EXPECT_EQ(FindReportTemplate(seams.showError), HostTemplates() / english);
  }
  // Out of the scope the default tables are back, and the English file, still on disk, is no
  // longer chosen.
  EXPECT_EQ(FindReportTemplate(seams.showError), user / "lab" / RelativeTemplate());
  EXPECT_TRUE(events.empty());
}

// "Полная точность" reaches the template as its parameter full-precision.
TEST_F(MakeReportTest, FullPrecisionIsTheTemplatesParameter) {
  // The parameter's own default is "unset", so a run that passed nothing would show that word
  // instead of 0 or 1. The braces in the attribute make XSLT insert the parameter's value.
  WriteFile(HostTemplates() / RelativeTemplate(),
            "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
            "<xsl:param name='full-precision' select='\"unset\"'/>"
            "<xsl:template match='/'><report from='{$full-precision}'/></xsl:template></xsl:stylesheet>");
  ReportState state(sample->db, {1});
  chosen = outputs / "report.html";
  MakeReport(kReportSave, state.Sources(), seams);
  EXPECT_EQ(ReportFrom(*chosen), "0");
  ReportOptions options;
  // Loads before saving so that the other options keep their values; SaveOptions writes them all.
  options.LoadOptions();
  options.m_f_fullPrecision = 1;
  ASSERT_TRUE(options.SaveOptions());
  MakeReport(kReportSave, state.Sources(), seams);
  EXPECT_EQ(ReportFrom(*chosen), "1");
}

// Saved under a name ending in .pdf, the report is the product's protocol printed to PDF; without
// the engine nothing is written and the message names what is missing.
TEST_F(MakeReportTest, SavedAsPdf) {
  // copy_file does not create missing folders, so the target folder has to exist first.
  fs::create_directories(HostTemplates() / "zelvat");
  fs::copy_file(fs::path(ZELVAT_SOURCE_DIR) / "templates" / "zelvat" / "Template_zelvat.xsl",
                HostTemplates() / RelativeTemplate());
  ReportState state(sample->db, {1, 2});
  // Copied into a string at once, because setenv may invalidate the pointer that getenv returned.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The capital extension shows that the choice of PDF ignores case on the way through MakeReport
  // too.
  chosen = outputs / "Отчет.PDF";
  setenv("PATH", (user / "no-programs").c_str(), 1);
  EXPECT_TRUE(MakeReport(kReportSave, state.Sources(), seams).empty());
  // Restored before the checks, so that a failing one cannot leave the process without its PATH
  // and the engine search below sees the real one.
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"save dialog Report_Zelvat_1012025_090503",
                                              "message Для отчета в PDF нужна одна из программ chromium-headless-shell, chromium; ни одна не установлена. / Ошибка"}));
  EXPECT_TRUE(fs::is_empty(outputs.path()));

  // The part without an engine has already been checked by now, so a machine that has none still
  // runs half of this test.
  if (!FindPdfEngine()) GTEST_SKIP() << "no chromium on the PATH (scripts/deps.sh installs it)";
  events.clear();
  EXPECT_EQ(MakeReport(kReportSave, state.Sources(), seams), *chosen);
  EXPECT_EQ(events, std::vector<std::string>{"save dialog Report_Zelvat_1012025_090503"});
  // rfind with position 0 can match only at the very start, so this tests for the prefix without
  // searching the whole file.
  EXPECT_EQ(ReadFile(*chosen).rfind("%PDF-", 0), 0u);
  // The engine's private folder is gone.
  for (const auto& entry : fs::directory_iterator(temporary.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("zelvat-pdf-", 0), std::string::npos) << entry.path();
}

}  // namespace
