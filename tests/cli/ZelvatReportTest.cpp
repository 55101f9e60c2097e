// zelvat-report as a script or LIMS runs it: its usage contract, its exit status, its outputs,
// and the same document the module builds for the same analyses.
#include "AdditionalNames.h"
#include "FileBytes.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ReportSample.h"
#include "RunProcess.h"
#include "SchemaCheck.h"
#include "XmlTree.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "report/CXMLWrapper.h"
#include "report/HtmlToPdf.h"
#include "report/ReportOptions.h"

namespace fs = std::filesystem;

namespace {

using testfiles::ReadFile;

using testfiles::WriteFile;

fs::path ProductTemplate() { return fs::path(ZELVAT_SOURCE_DIR) / "templates" / "zelvat" / "Template_zelvat.xsl"; }

// Everything after the line of `reportdate`: the document but for the report's date.
std::string WithoutReportDate(const std::string& xml) {
  size_t at = xml.find("<reportdate>");
  size_t end = xml.find('\n', at);
  return at == std::string::npos || end == std::string::npos ? xml : xml.substr(0, at) + xml.substr(end);
}

class ZelvatReportTest : public ReportSampleSuite {
 protected:
  static void SetUpTestSuite() {
    WriteSample("lab");
    // The public documents folder with the GOST base only.
    fs::create_directories(data->path() / "public" / "Tarvel4" / "zelvat");
    fs::copy_file(GostBaseFile(), data->path() / "public" / "Tarvel4" / "zelvat" / "GASOLINE-GOST.csv");
  }
  ProcessResult Run(std::vector<std::string> arguments) {
    return RunProcess(ZELVAT_REPORT_EXE, arguments,
                      {"TARVEL_PUBLIC_DOCUMENTS=" + (data->path() / "public").string(),
                       "XDG_CONFIG_HOME=" + (data->path() / "config").string()});
  }
  std::vector<std::string> Base(const std::string& ids = "1,2,3") {
    return {"--db", sample->db.string(), "--ids", ids};
  }
  static void ExpectOneLineFailure(const ProcessResult& r) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err.rfind("zelvat-report: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Whatever a file, a base or a database said, nothing in it steers the terminal.
    EXPECT_EQ(std::count_if(r.err.begin(), r.err.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), 1)
        << r.err;
  }
  TempDir out;
};

TEST_F(ZelvatReportTest, UsageErrorsExitWithTwoAndTheUsageText) {
  const std::string db = sample->db.string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--ids", "1"},
      {"--db", db},
      {"--db", db, "--ids"},
      {"--db", db, "--ids", "1", "extra"},
      {"--db", db, "--ids", "1", "--colour", "red"},
      {"--db", db, "--ids", "1,,2"},
      {"--db", db, "--ids", "x"},
      {"--db", db, "--ids", "-1"},
      {"--db", db, "--ids", "4294967296"},
      {"--db", db, "--ids", ""},
      {"--db", db, "--db", db, "--ids", "1"},
      {"--db", db, "--ids", "1", "--standard", "iso"},
      {"--db", db, "--ids", "1", "--standard", "gost", "--base", db},
      {"--db", db, "--ids", "1", "--device", "3.5"},
      {"--db", db, "--ids", "1", "--sections", "files,tables"},
      {"--db", db, "--ids", "1", "--sections", "none,files"},
      {"--db", db, "--ids", "1", "--now", "2024-03-05 14:07:09"},
      {"--db", db, "--ids", "1", "--now", "2024-02-30T10:00:00"},
      {"--db", db, "--ids", "1", "--now", "2024-03-05T24:00:00"},
      {"--db", db, "--ids", "1", "--html", "-"},
      {"--db", db, "--ids", "1", "--xml", "-", "--messages", "-"},
      {"--db", db, "--ids", "1", "--xml", "a.out", "--html", "./a.out"},
      {"--db", db, "--ids", "1", "--pdf", "-"},
      {"--db", db, "--ids", "1", "--pdf", "a.pdf", "--html", "a.pdf"},
      {"--db", db, "--ids", "1", "--lang", "de"},
      {"--db", db, "--ids", "1", "--lang", "en", "--lang", "ru"},
      {"--db", db, "--ids", "1", "--full-precision=1"},
      {"--db", db, "--ids", "1", "--full-precision", "--full-precision"},
      {"--db", db, "--ids", "1", "--sections", "files,charts"},
      {"--db", db, "--ids", "1", "--", "extra"},
  };
  for (const auto& arguments : cases) {
    std::string line;
    for (const auto& a : arguments) line += a + " ";
    SCOPED_TRACE(line);
    ProcessResult r = Run(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err.rfind("zelvat-report: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage: zelvat-report --db FILE --ids ID[,ID...]"), std::string::npos) << r.err;
  }
  ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: zelvat-report"), std::string::npos);
  EXPECT_TRUE(help.err.empty());
  // Started without even its own name (argc 0).
  ProcessResult nameless = RunProcess(ZELVAT_REPORT_EXE, {}, {}, -1, false);
  EXPECT_EQ(nameless.status, 2);
  EXPECT_EQ(nameless.err.rfind("zelvat-report: --db is missing\n\nusage: zelvat-report", 0), 0u) << nameless.err;
}

TEST_F(ZelvatReportTest, SameDocumentAsTheModuleBuilds) {
  ProcessResult r = Run({"--db", sample->db.string(), "--ids", "1,2,3,4,5,2", "--device", "7", "--now",
                         "2024-03-05T14:07:09", "--xml", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;

  // The module: the same analyses added, the same recalculation, the page texts as shown.
  ReportState state(sample->db, {1, 2, 3, 4, 5, 2});
  state.device = 7;
  CXMLWrapper xml;
  xml.Init();
  BuildReportDocument(xml, state.Sources(), ReportOptions{}, LocalMoment(2030, 12, 31, 23, 59, 59));
  std::string module = xml.ToUtf8();
  EXPECT_EQ(WithoutReportDate(r.out), WithoutReportDate(module));
  EXPECT_NE(r.out.find("<reportdate>5.03.2024</reportdate>"), std::string::npos);
  EXPECT_NE(module.find("<reportdate>31.12.2030</reportdate>"), std::string::npos);
  // Unknown, hidden and deleted analyses are skipped, a repeated one is loaded once.
  XmlDoc doc = ParseXml(r.out);
  auto files = ChildrenNamed(Child(xmlDocGetRootElement(doc.get()), "files"), "onefile");
  ASSERT_EQ(files.size(), 3u);
}

TEST_F(ZelvatReportTest, OrderDeviceSectionsAndMessages) {
  fs::path xmlFile = out / "report.xml";
  fs::path messages = out / "messages.txt";
  ProcessResult r = Run({"--db", sample->db.string(), "--ids", "2,1,99", "--device", "-3", "--sections", "files,vol,msgs",
                         "--xml", xmlFile.string(), "--messages", messages.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty());
  XmlDoc doc = ParseXml(ReadFile(xmlFile));
  ASSERT_TRUE(doc);
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"reportdate", "num_device", "name_an", "date_an", "place_an",
                                                         "num_device", "files", "conc_table", "operator_str"}));
  for (xmlNodePtr device : ChildrenNamed(root, "num_device")) EXPECT_EQ(Text(device), "-3");
  EXPECT_EQ(Text(Child(Child(root, "conc_table"), "header")), "Об%");
  // Numbered 1..n in the order given.
  auto files = ChildrenNamed(Child(root, "files"), "onefile");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(Text(Child(files[0], "filename")), "a2.stg");
  EXPECT_EQ(Text(Child(files[0], "num_an")), "1");
  EXPECT_EQ(Text(Child(files[1], "filename")), "a1.stg");
  EXPECT_EQ(Text(Child(root, "date_an")), "9.11.2023");  // the first analysis's, now analysis 2
  // The messages page text.
  ReportState state(sample->db, {2, 1});
  EXPECT_EQ(ReadFile(messages), platform::ToUtf8(state.messages.m_text));
  EXPECT_NE(ReadFile(messages).find("Информация!"), std::string::npos);

  r = Run({"--db", sample->db.string(), "--ids", "2", "--sections", "none", "--messages", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Для проверки метрологии необходимо минимум 2 хроматограммы!"), std::string::npos) << r.out;
}

TEST_F(ZelvatReportTest, HtmlThroughTheTemplate) {
  fs::path html = out / "Отчет.html";
  ProcessResult r = Run({"--db", sample->db.string(), "--ids", "1,2", "--html", html.string(), "--template",
                         ProductTemplate().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string page = ReadFile(html);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("АИ-95 партия 17"), std::string::npos);

  // Without --template it is looked up as the module does: here beside the command.
  fs::path lookedUp = out / "looked-up.html";
  r = Run({"--db", sample->db.string(), "--ids", "1,2", "--html", lookedUp.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(lookedUp), page);

  // The per-user template folder comes first.
  WriteFile(data->path() / "config" / "Brisolt" / "Tarvel4.conf",
            "[General]\nTemplatePath=" + (data->path() / "own").string() + "\n");
  WriteFile(data->path() / "own" / "zelvat" / "Template_zelvat.xsl",
            "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
            "<xsl:output method='text'/><xsl:template match='/'>own <xsl:value-of select='Document/name_an'/>"
            "</xsl:template></xsl:stylesheet>");
  r = Run({"--db", sample->db.string(), "--ids", "1,2", "--html", lookedUp.string()});
  fs::remove_all(data->path() / "config");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(lookedUp), "own АИ-95 партия 17");
}

TEST_F(ZelvatReportTest, NoTemplateFoundWritesNothing) {
  // A copy of the command in a folder without "Templates", and no per-user folder.
  fs::path lonely = out / "bin" / "zelvat-report";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(ZELVAT_REPORT_EXE, lonely);
  fs::path html = out / "report.html";
  ProcessResult r = RunProcess(lonely.string(), {"--db", sample->db.string(), "--ids", "1", "--html", html.string()},
                               {"TARVEL_PUBLIC_DOCUMENTS=" + (data->path() / "public").string(),
                                "XDG_CONFIG_HOME=" + (data->path() / "config").string()});
  ExpectOneLineFailure(r);
  EXPECT_NE(r.err.find("Не найден шаблон отчета"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(html));
}

TEST_F(ZelvatReportTest, BaseFromTheStandardOrNamed) {
  ProcessResult gost = Run({"--db", sample->db.string(), "--ids", "1", "--standard", "GOST", "--xml", "-", "--now",
                            "2024-03-05T14:07:09"});
  ProcessResult byDefault = Run({"--db", sample->db.string(), "--ids", "1", "--xml", "-", "--now", "2024-03-05T14:07:09"});
  ProcessResult named = Run({"--db", sample->db.string(), "--ids", "1", "--base", GostBaseFile().string(), "--xml", "-",
                             "--now", "2024-03-05T14:07:09"});
  ASSERT_EQ(gost.status, 0) << gost.err;
  EXPECT_EQ(byDefault.out, gost.out);
  EXPECT_EQ(named.out, gost.out);
  // No ASTM base in the public documents folder.
  ExpectOneLineFailure(Run({"--db", sample->db.string(), "--ids", "1", "--standard", "astm", "--xml", "-"}));
}

// Identification by name tries the bases' additional names for the peaks no record name finds:
// where those match no peak, every output is what the base without them gives, byte for byte,
// with names and with retention indices.
TEST_F(ZelvatReportTest, AdditionalNamesThatMatchNoPeakChangeNothing) {
  const std::string full = ReadFile(GostBaseFile());
  const std::string stripped = testfiles::WithoutAdditionalNames(full);
  ASSERT_NE(stripped, full);
  const fs::path without = out.path() / "without" / "GASOLINE-GOST.csv";
  testfiles::WriteFile(without, stripped);
  for (const std::vector<std::string>& identify :
       {std::vector<std::string>{}, std::vector<std::string>{"--identify", "index", "--markers", "1"}}) {
    for (const char* output : {"--xml", "--json", "--messages"}) {
      SCOPED_TRACE(std::string(output) + (identify.empty() ? "" : " by index"));
      auto run = [&](const fs::path& base) {
        std::vector<std::string> arguments = {"--db",  sample->db.string(),   "--ids", "1,2,3,6", "--base",
                                              base.string(), "--now", "2024-03-05T14:07:09", output, "-"};
        arguments.insert(arguments.end(), identify.begin(), identify.end());
        return Run(arguments);
      };
      const ProcessResult with = run(GostBaseFile()), plain = run(without);
      ASSERT_EQ(with.status, 0) << with.err;
      EXPECT_EQ(with.out, plain.out);
    }
  }
}

TEST_F(ZelvatReportTest, FailuresWriteNothing) {
  fs::path xmlFile = out / "report.xml";
  fs::path html = out / "report.html";
  WriteFile(out / "garbage.db", std::string(4096, 'x'));
  WriteFile(out / "broken.xsl", "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>");
  WriteFile(out / "reader.xsl", "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                "<xsl:template match='/'><xsl:copy-of select=\"document('/etc/passwd')\"/></xsl:template>"
                                "</xsl:stylesheet>");
  const std::string db = sample->db.string();
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"no database", {"--db", (out / "none.db").string(), "--ids", "1"}},
      {"not a database", {"--db", (out / "garbage.db").string(), "--ids", "1"}},
      {"no base", {"--db", db, "--ids", "1", "--base", (out / "none.csv").string()}},
      {"a base whose name steers the terminal", {"--db", db, "--ids", "1", "--base", (out / "x\n\x1b[2J.csv").string()}},
      {"not a base", {"--db", db, "--ids", "1", "--base", (out / "garbage.db").string()}},
      {"nothing loaded", {"--db", db, "--ids", "4,5,99"}},
      {"no template", {"--db", db, "--ids", "1", "--template", (out / "none.xsl").string()}},
      {"broken template", {"--db", db, "--ids", "1", "--template", (out / "broken.xsl").string()}},
      {"template reading a file", {"--db", db, "--ids", "1", "--template", (out / "reader.xsl").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = c.arguments;
    for (const std::string& extra : std::vector<std::string>{"--xml", xmlFile.string(), "--html", html.string(), "--messages", "-"})
      arguments.push_back(extra);
    ExpectOneLineFailure(Run(arguments));
    EXPECT_FALSE(fs::exists(xmlFile));
    EXPECT_FALSE(fs::exists(html));
  }

  // An output that cannot be written: the others are not left behind, an old one stays.
  WriteFile(xmlFile, "old");
  ExpectOneLineFailure(Run({"--db", db, "--ids", "1", "--messages", (out / "new.txt").string(), "--xml", xmlFile.string(),
                            "--html", (out / "missing" / "report.html").string(), "--template",
                            ProductTemplate().string()}));
  EXPECT_FALSE(fs::exists(out / "new.txt"));
  EXPECT_EQ(ReadFile(xmlFile), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 4);  // no temporary files
}

// Status 1 means that no output file was created or changed, also when the failure comes after
// some files already took their places: an output that is a folder, a standard output that
// takes nothing (a full device, a reader that went away).
TEST_F(ZelvatReportTest, AFailureAfterFilesWereInPlaceTakesThemAllBack) {
  const fs::path xmlFile = out / "report.xml", html = out / "report.html", text = out / "messages.txt";
  fs::create_directory(out / "folder");
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  int unread[2];
  ASSERT_EQ(::pipe2(unread, O_CLOEXEC), 0);
  ::close(unread[0]);
  const std::string tmpl = ProductTemplate().string();
  struct Case {
    const char* what;
    std::vector<std::string> outputs;
    int standardOutput;
  };
  const Case cases[] = {
      {"html into a folder",
       {"--xml", xmlFile.string(), "--messages", text.string(), "--html", (out / "folder").string(), "--template", tmpl},
       -1},
      {"standard output full", {"--xml", xmlFile.string(), "--html", html.string(), "--template", tmpl, "--messages", "-"},
       full},
      {"standard output unread",
       {"--messages", text.string(), "--html", html.string(), "--template", tmpl, "--xml", "-"},
       unread[1]},
  };
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  const fs::path files[] = {xmlFile, html, text};
  auto identity = [](const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = Base("1,2");
    arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
    auto run = [&] {
      return RunProcess(ZELVAT_REPORT_EXE, arguments,
                        {"TARVEL_PUBLIC_DOCUMENTS=" + (data->path() / "public").string(),
                         "XDG_CONFIG_HOME=" + (data->path() / "config").string()},
                        c.standardOutput);
    };

    // No outputs before: none after.
    for (const fs::path& file : files) fs::remove(file);
    ExpectOneLineFailure(run());
    for (const fs::path& file : files) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);

    // Old outputs: each of them back in its place, the very same file.
    std::vector<ino_t> before;
    for (const fs::path& file : files) {
      WriteFile(file, "old " + file.filename().string());
      fs::last_write_time(file, old);
      before.push_back(identity(file));
    }
    ExpectOneLineFailure(run());
    for (size_t i = 0; i < std::size(files); ++i) {
      EXPECT_EQ(ReadFile(files[i]), "old " + files[i].filename().string());
      EXPECT_EQ(fs::last_write_time(files[i]), old) << files[i];
      EXPECT_EQ(identity(files[i]), before[i]) << files[i];
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 4);
  }
  ::close(full);
  ::close(unread[1]);

  // The same outputs where they can go replace every old file and leave nothing else behind.
  ProcessResult r = Run({"--db", sample->db.string(), "--ids", "1,2", "--xml", xmlFile.string(), "--html",
                         html.string(), "--template", tmpl, "--messages", text.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const fs::path& file : files) EXPECT_NE(ReadFile(file), "old " + file.filename().string());
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 4);
}


// Analysis 6 names its peaks as no base does; analysis 1 names its n-paraffins as the GOST base.
TEST_F(ZelvatReportTest, IdentificationByRetentionIndex) {
  auto run = [&](std::vector<std::string> extra, const char* output = "--xml") {
    std::vector<std::string> arguments = Base("6");
    arguments.insert(arguments.end(), {"--now", "2024-03-05T14:07:09", output, "-"});
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Run(arguments);
  };
  const ProcessResult byName = run({});
  ASSERT_EQ(byName.status, 0) << byName.err;
  EXPECT_EQ(run({"--identify", "names"}).out, byName.out) << "by name is the default, byte for byte";
  EXPECT_EQ(byName.out.find("по индексу"), std::string::npos);

  const ProcessResult byIndex = run({"--identify", "index", "--markers", "1"});
  ASSERT_EQ(byIndex.status, 0) << byIndex.err;
  EXPECT_NE(byIndex.out.find("<name>н-Пентан (по индексу)</name>"), std::string::npos) << byIndex.out;
  const ProcessResult messages = run({"--identify", "index", "--markers", "1", "--index-window", "0.5"}, "--messages");
  ASSERT_EQ(messages.status, 0) << messages.err;
  EXPECT_NE(messages.out.find("Маркеры из анализа маркеров (id 1): C4, C5, C6, C7."), std::string::npos) << messages.out;
  // The window as the settings dialog reads it: a decimal comma, and whole hundredths.
  EXPECT_EQ(run({"--identify", "index", "--markers", "1", "--index-window", "0,5"}, "--messages").out, messages.out);
  EXPECT_EQ(run({"--identify", "index", "--markers", "1", "--index-window", "0.504"}, "--messages").out, messages.out);
  // The JSON results carry each peak identified by index: where, how far off, with what correction.
  const ProcessResult json = run({"--identify", "index", "--markers", "1"}, "--json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(testfiles::SchemaProblems(json.out), "");
  int matched = 0;
  const nlohmann::json results = nlohmann::json::parse(json.out);
  for (const nlohmann::json& component : results["components"]) {
    EXPECT_EQ(component["identified_by"] == "index", !component["index_matches"].empty());
    for (const nlohmann::json& m : component["index_matches"]) {
      ++matched;
      EXPECT_EQ(m["analysis"], 1);
      EXPECT_LE(std::fabs(m["deviation"].get<double>()), 1.5);
      EXPECT_NEAR(m["index"].get<double>() - m["deviation"].get<double>(), std::round(m["index"].get<double>() - m["deviation"].get<double>()), 1e-6)
          << "the base's indices are whole";
    }
  }
  EXPECT_GT(matched, 4);
  const ProcessResult noMarkers = run({"--identify", "index"}, "--messages");
  EXPECT_NE(noMarkers.out.find("Анализ 1: нет времен удерживания маркеров"), std::string::npos) << noMarkers.out;

  // A marker analysis that is not there, or has no n-paraffins named as the base names them.
  for (const char* id : {"99", "4", "6"}) {
    SCOPED_TRACE(id);
    const ProcessResult r = run({"--identify", "index", "--markers", id});
    ExpectOneLineFailure(r);
    EXPECT_NE(r.err.find(std::string("--markers ") + id), std::string::npos) << r.err;
  }
  for (std::vector<std::string> wrong : std::vector<std::vector<std::string>>{
           {"--identify", "fuzzy"},
           {"--identify", "index", "--index-window", "-1"},
           {"--identify", "index", "--index-window", "1000.01"},
           {"--identify", "index", "--index-window", "1e1"},
           {"--identify", "index", "--index-window", "nan"},
           {"--identify", "index", "--markers", "x"},
           {"--markers", "1"},
           {"--index-window", "2"},
           {"--identify", "index", "--markers", "1", "--marker-first-carbon", "0"},
           {"--identify", "index", "--markers", "1", "--marker-first-carbon", "101"},
           {"--identify", "index", "--markers", "1", "--marker-first-carbon", "5.0"},
           {"--identify", "index", "--marker-first-carbon", "5"}}) {
    const ProcessResult r = run(wrong);
    EXPECT_EQ(r.status, 2) << wrong[0] << " " << wrong[1];
  }
}

TEST_F(ZelvatReportTest, LimitsAndJsonResults) {
  // The limit sets beside the base, as a laboratory keeps them.
  const fs::path bases = fs::path(ZELVAT_SOURCE_DIR) / "bases";
  const fs::path lab = data->path() / "with-limits";
  fs::create_directories(lab);
  for (const char* name : {"GASOLINE-GOST.csv", "GASOLINE-REGULATED.json", "GASOLINE-LIMITS.json"})
    fs::copy_file(bases / name, lab / name, fs::copy_options::overwrite_existing);
  const std::vector<std::string> base = {"--base", (lab / "GASOLINE-GOST.csv").string()};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = Base("1,2");
    arguments.insert(arguments.end(), base.begin(), base.end());
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };

  // JSON on standard output, valid against the shipped schema; no compliance without --limits.
  ProcessResult plain = Run(with({"--json", "-"}));
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(testfiles::SchemaProblems(plain.out), "");
  nlohmann::json doc = nlohmann::json::parse(plain.out);
  EXPECT_FALSE(doc.contains("compliance"));
  EXPECT_EQ(doc["analyses"].size(), 2u);

  // With a limit set: the report section and the JSON summary, the same figures in both.
  const fs::path xml = out.path() / "r.xml", json = out.path() / "r.json";
  ProcessResult limited = Run(with({"--limits", "EN228-E10", "--xml", xml.string(), "--json", json.string()}));
  ASSERT_EQ(limited.status, 0) << limited.err;
  const std::string jsonText = ReadFile(json);
  EXPECT_EQ(testfiles::SchemaProblems(jsonText), "");
  doc = nlohmann::json::parse(jsonText);
  ASSERT_TRUE(doc.contains("compliance"));
  EXPECT_EQ(doc["compliance"]["limit_set"], "EN228-E10");
  XmlDoc report = ParseXml(ReadFile(xml));
  xmlNodePtr section = Child(xmlDocGetRootElement(report.get()), "compliance");
  ASSERT_NE(section, nullptr);
  const auto rows = ChildrenNamed(section, "row");
  ASSERT_EQ(rows.size(), doc["compliance"]["figures"].size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& value = doc["compliance"]["figures"][i]["value"];
    EXPECT_EQ(Text(Child(rows[i], "value")),
              value.is_null() ? "-" : platform::ToUtf8(platform::FormatG(value.get<double>(), 6)));
  }
  // Without the section the document is the one made without a limit set.
  const fs::path noSection = out.path() / "n.xml", noLimits = out.path() / "p.xml";
  ASSERT_EQ(Run(with({"--limits", "EN228-E10", "--sections", "files,mass", "--now", "2024-03-05T10:00:00", "--xml",
                      noSection.string()})).status, 0);
  ASSERT_EQ(Run(with({"--sections", "files,mass", "--now", "2024-03-05T10:00:00", "--xml", noLimits.string()})).status, 0);
  EXPECT_EQ(ReadFile(noSection), ReadFile(noLimits));

  // An unknown set: exit 2 with the names there are, nothing written.
  const fs::path never = out.path() / "never.json";
  ProcessResult unknown = Run(with({"--limits", "EN228", "--json", never.string()}));
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("EN228-E5, EN228-E10, TRCU013-K5"), std::string::npos) << unknown.err;
  EXPECT_FALSE(fs::exists(never));

  // Limit sets that cannot be read: one line, exit 1, nothing written (the public folder has
  // the base only, and the build tree has no shipped copy).
  ProcessResult missing = Run({"--db", sample->db.string(), "--ids", "1", "--limits", "EN228-E5", "--json", never.string()});
  ExpectOneLineFailure(missing);
  EXPECT_NE(missing.err.find("GASOLINE-REGULATED.json"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(never));

  // Two outputs on standard output, or on one file: usage errors.
  EXPECT_EQ(Run(with({"--json", "-", "--xml", "-"})).status, 2);
  EXPECT_EQ(Run(with({"--json", json.string(), "--xml", json.string()})).status, 2);
  // --json takes part in all-or-nothing: a JSON output that cannot be written leaves the XML
  // as it was.
  const std::string before = ReadFile(xml);
  ProcessResult folder = Run(with({"--xml", xml.string(), "--json", out.path().string()}));
  ExpectOneLineFailure(folder);
  EXPECT_EQ(ReadFile(xml), before);
}

// A gasoline 60 % of whose mass has no names passes the K5 limits on what is identified: no
// verdict is given, the figures keep their values, and one sentence with the identified share
// says why — on the report's limits, octane and property sections, in its conclusion, in the
// messages and the JSON. A threshold below the share gives the verdicts again.
TEST_F(ZelvatReportTest, NoVerdictWithoutIdentification) {
  const fs::path bases = fs::path(ZELVAT_SOURCE_DIR) / "bases";
  const fs::path lab = data->path() / "with-limits";
  fs::create_directories(lab);
  for (const char* name : {"GASOLINE-GOST.csv", "GASOLINE-REGULATED.json", "GASOLINE-LIMITS.json"})
    fs::copy_file(bases / name, lab / name, fs::copy_options::overwrite_existing);
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = {"--db", sample->db.string(), "--ids", "7", "--base",
                                          (lab / "GASOLINE-GOST.csv").string(), "--limits", "TRCU013-K5",
                                          "--now", "2024-03-05T14:07:09"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Run(arguments);
  };
  const ProcessResult json = run({"--json", "-"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(testfiles::SchemaProblems(json.out), "");
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  const nlohmann::json& compliance = doc["compliance"];
  const double share = compliance["identified_mass"].get<double>();
  EXPECT_GT(share, 30.0);
  EXPECT_LT(share, 45.0);
  EXPECT_EQ(compliance["min_identified"], 95.0);
  const std::string sentence = "Заключение о соответствии нормам не дается: идентифицировано лишь " +
                               platform::ToUtf8(platform::Format(u"%.2f", share)) +
                               " % массы пробы, меньше 95 %; рассчитанные показатели относятся только к "
                               "идентифицированной части.";
  EXPECT_EQ(compliance["no_verdict_reason"], sentence);
  int limited = 0;
  for (const nlohmann::json& figure : compliance["figures"]) {
    EXPECT_TRUE(figure["complies"].is_null());
    if (!figure["limit"].is_null()) {
      ++limited;
      EXPECT_FALSE(figure["value"].is_null());
    }
  }
  EXPECT_EQ(limited, 4);
  const auto& warnings = doc["messages"]["warnings"];
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), sentence), 1) << warnings.dump();

  // The report: the limits section, octane numbers and properties carry the sentence, the
  // conclusion gives its reason.
  const fs::path html = out.path() / "unnamed.html";
  ASSERT_EQ(run({"--html", html.string()}).status, 0);
  const std::string page = ReadFile(html);
  std::size_t count = 0;
  for (std::size_t at = page.find(sentence); at != std::string::npos; at = page.find(sentence, at + 1)) ++count;
  EXPECT_EQ(count, 3u);
  EXPECT_NE(page.find("Заключение о соответствии нормам «ТР ТС 013/2011, класс К5» не дается: идентифицировано лишь"),
            std::string::npos);
  EXPECT_EQ(page.find("соответствует нормам"), std::string::npos);

  // A threshold under the share: verdicts, all of them passed; no sentence anywhere.
  const ProcessResult lenient = run({"--json", "-", "--min-identified", "30"});
  ASSERT_EQ(lenient.status, 0) << lenient.err;
  const nlohmann::json passed = nlohmann::json::parse(lenient.out);
  EXPECT_TRUE(passed["compliance"]["no_verdict_reason"].is_null());
  for (const nlohmann::json& figure : passed["compliance"]["figures"])
    if (!figure["limit"].is_null()) EXPECT_EQ(figure["complies"], true);
  EXPECT_EQ(lenient.out.find("Заключение о соответствии нормам не дается"), std::string::npos);
  // The threshold as the settings read it; anything else is a usage error.
  EXPECT_EQ(run({"--json", "-", "--min-identified", "30,0"}).out, lenient.out);
  for (const char* wrong : {"-1", "100.5", "x", "5e1"}) EXPECT_EQ(run({"--min-identified", wrong}).status, 2) << wrong;
}

// A PDF tool's output, or why there is none.
ProcessResult Poppler(const char* tool, const std::vector<std::string>& arguments) {
  return RunProcess(std::string("/usr/bin/") + tool, arguments);
}

// The protocol as a laboratory files it: A4, the sample at the head and "Страница N из M" at the
// foot of every page, every font embedded, the text there to select and search.
TEST_F(ZelvatReportTest, PdfOfTheProtocol) {
  if (!FindPdfEngine()) GTEST_SKIP() << "no PDF engine (scripts/deps.sh installs chromium-headless-shell)";
  if (!fs::exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "no pdfinfo (scripts/deps.sh installs poppler-utils)";
  const fs::path pdf = out / "Протокол.pdf", html = out / "protocol.html";
  ProcessResult r = Run({"--db", sample->db.string(), "--ids", "1,2,3", "--pdf", pdf.string(), "--html", html.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;

  ProcessResult info = Poppler("pdfinfo", {pdf.string()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
  const size_t at = info.out.find("Pages:");
  ASSERT_NE(at, std::string::npos);
  const int pages = std::stoi(info.out.substr(at + 6));
  EXPECT_GE(pages, 3);

  // Every font embedded (DejaVu for the Cyrillic text), none a bitmap font.
  ProcessResult fonts = Poppler("pdffonts", {pdf.string()});
  ASSERT_EQ(fonts.status, 0) << fonts.err;
  std::istringstream lines(fonts.out);
  std::string line;
  int listed = 0;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 2 || line.empty()) continue;  // the heading and its rule
    ++listed;
    EXPECT_NE(line.find("TrueType"), std::string::npos) << line;
    EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << "embedded, subset, with Unicode: " << line;
  }
  EXPECT_GE(listed, 1);

  // Each page: the head with the sample and the date, its number of all.
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    ProcessResult text = Poppler("pdftotext", {"-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Проба: АИ-95 партия 17. Дата анализа: 9.11.2023"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Страница " + std::to_string(page) + " из " + std::to_string(pages)), std::string::npos);
  }
  // The text of the protocol, as the HTML has it: the figures rounded, the conclusion at the end.
  ProcessResult all = Poppler("pdftotext", {pdf.string(), "-"});
  ReportState state(sample->db, {1, 2, 3});
  EXPECT_NE(all.out.find("ПРОТОКОЛ АНАЛИЗА"), std::string::npos);
  EXPECT_NE(all.out.find("Хроматограмму показать нельзя: файл хроматограммы не найден или не открывается."),
            std::string::npos);
  EXPECT_NE(all.out.find("Идентифицировано " + platform::ToUtf8(platform::Format(u"%.2f", state.results.m_totals.known.mass)) +
                         " % массы пробы."),
            std::string::npos);
  EXPECT_NE(ReadFile(html).find("Графики хроматограмм"), std::string::npos);

  // Without the engine: one line, status 1, no file at all, the other outputs neither.
  const fs::path xml = out / "also.xml", second = out / "second.pdf";
  ProcessResult missing =
      RunProcess(ZELVAT_REPORT_EXE, {"--db", sample->db.string(), "--ids", "1", "--pdf", second.string(), "--xml", xml.string()},
                 {"TARVEL_PUBLIC_DOCUMENTS=" + (data->path() / "public").string(), "PATH=" + (out / "bin").string()});
  ExpectOneLineFailure(missing);
  EXPECT_EQ(missing.err,
            "zelvat-report: --pdf needs chromium-headless-shell or chromium (Debian packages of those names); neither is "
            "installed\n");
  EXPECT_FALSE(fs::exists(second));
  EXPECT_FALSE(fs::exists(xml));
}

// --lang en: the module's English tables make the document, the English template the protocol,
// the group names English where the report shows them; nothing else in the figures changes.
TEST_F(ZelvatReportTest, TheEnglishProtocol) {
  const fs::path xml = out / "en.xml", html = out / "en.html", ruXml = out / "ru.xml";
  ProcessResult r = Run({"--db", sample->db.string(), "--ids", "1,2", "--lang", "en", "--now", "2024-03-05T14:07:09",
                         "--xml", xml.string(), "--html", html.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Run({"--db", sample->db.string(), "--ids", "1,2", "--lang", "ru", "--now", "2024-03-05T14:07:09", "--xml",
                 ruXml.string()}).status, 0);
  XmlDoc en = ParseXml(ReadFile(xml)), ru = ParseXml(ReadFile(ruXml));
  xmlNodePtr enRoot = xmlDocGetRootElement(en.get()), ruRoot = xmlDocGetRootElement(ru.get());
  EXPECT_EQ(ChildNames(enRoot), ChildNames(ruRoot));
  EXPECT_EQ(Text(Child(Child(enRoot, "conc_table"), "header")), "Mass%");
  const auto octane = ChildrenNamed(Child(enRoot, "octane_table"), "row");
  std::vector<std::string> groups;
  for (xmlNodePtr row : octane) groups.push_back(Text(Child(row, "group_name")));
  EXPECT_EQ(groups, (std::vector<std::string>{"Paraffins", "Isoparaffins", "Aromatics", "Naphthenes", "Olefins",
                                              "Oxygenates", "Total"}));
  const auto ruOctane = ChildrenNamed(Child(ruRoot, "octane_table"), "row");
  ASSERT_EQ(ruOctane.size(), octane.size());
  for (size_t i = 0; i < octane.size(); ++i) EXPECT_EQ(Text(Child(octane[i], "oct")), Text(Child(ruOctane[i], "oct")));

  const std::string page = ReadFile(html);
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(page.find("TEST REPORT"), std::string::npos);
  EXPECT_NE(page.find("Page \" counter(page) \" of \" counter(pages)"), std::string::npos);
  EXPECT_NE(page.find("<h2>Conclusion</h2>"), std::string::npos);
  EXPECT_EQ(page.find("ПРОТОКОЛ"), std::string::npos);
}

// --full-precision prints the document's digits; by default the figures are rounded.
TEST_F(ZelvatReportTest, FullPrecisionAndTheNewSections) {
  const fs::path rounded = out / "rounded.html", full = out / "full.html", xml = out / "sections.xml";
  ASSERT_EQ(Run({"--db", sample->db.string(), "--ids", "1,2", "--sections", "more", "--html", rounded.string()}).status, 0);
  ASSERT_EQ(Run({"--db", sample->db.string(), "--ids", "1,2", "--sections", "more", "--full-precision", "--html",
                 full.string()}).status, 0);
  ReportState state(sample->db, {1, 2});
  const std::string density = platform::ToUtf8(state.moreCalcsTexts[1][1]);
  ASSERT_NE(density.find('.'), std::string::npos);
  EXPECT_NE(ReadFile(full).find(">" + density + "</td>"), std::string::npos);
  EXPECT_NE(ReadFile(rounded).find(">" + platform::ToUtf8(platform::Format(u"%.1f", state.results.m_density)) + "</td>"),
            std::string::npos);

  ASSERT_EQ(Run({"--db", sample->db.string(), "--ids", "1,2", "--sections", "chromatograms,conclusion", "--xml",
                 xml.string()}).status, 0);
  XmlDoc doc = ParseXml(ReadFile(xml));
  EXPECT_EQ(ChildNames(xmlDocGetRootElement(doc.get())),
            (std::vector<std::string>{"reportdate", "num_device", "name_an", "date_an", "place_an", "num_device",
                                      "operator_str", "chromatograms", "conclusion"}));
}

}  // namespace
