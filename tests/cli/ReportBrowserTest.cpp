// The demo report in a real browser: the host's demo analyses, zelvat-report with the product's
// template, then headless Chromium. What the page shows must be what the engine computed, and
// the screenshot (kept in <build>/screenshots) must be a page a person can read.
#include "FileBytes.h"
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "ReportSample.h"
#include "RunProcess.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

using testfiles::ReadFile;

std::string U8(std::u16string_view s) { return platform::ToUtf8(s); }

// The text between two tags as the DOM dump writes it, "<td class="num">12.982</td>".
bool HasCell(const std::string& dom, const std::string& text) {
  return dom.find(">" + text + "</td>") != std::string::npos;
}

class ReportBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kChromium)) GTEST_SKIP() << "no " << kChromium << " (scripts/deps.sh installs chromium)";
    fs::create_directories(dir / "public" / "Tarvel4" / "zelvat");
    fs::copy_file(GostBaseFile(), dir / "public" / "Tarvel4" / "zelvat" / "GASOLINE-GOST.csv");
    ProcessResult demo = RunProcess(TARVEL_DEMO_DATA_EXE, {"--base", GostBaseFile().string(), "--out", (dir / "demo").string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    db = dir / "demo" / "tarvel.db";
  }
  ProcessResult Chromium(const std::vector<std::string>& what, const std::string& url) {
    TempDir profile;  // a fresh profile for every start
    std::vector<std::string> arguments = {"--headless",           "--no-sandbox",          "--disable-gpu",
                                          "--no-first-run",       "--disable-background-networking",
                                          "--disable-component-update", "--disable-sync",
                                          "--user-data-dir=" + profile.path().string()};
    arguments.insert(arguments.end(), what.begin(), what.end());
    arguments.push_back(url);
    return RunProcess(kChromium, arguments, {"HOME=" + profile.path().string()});
  }
  TempDir dir;
  fs::path db;
};

TEST_F(ReportBrowserTest, DemoReportShowsTheEnginesFigures) {
  // As scripts/demo makes it: the АИ-95 sample's two parallel chromatograms.
  fs::path report = dir / "Report_Zelvat_demo.html";
  ProcessResult made = RunProcess(ZELVAT_REPORT_EXE,
                                  {"--db", db.string(), "--ids", "3,4", "--standard", "gost", "--device", "1", "--html",
                                   report.string(), "--template", ZELVAT_SOURCE_DIR "/templates/zelvat/Template_zelvat.xsl"},
                                  {"TARVEL_PUBLIC_DOCUMENTS=" + (dir / "public").string()});
  ASSERT_EQ(made.status, 0) << made.err;

  ProcessResult dom = Chromium({"--dump-dom"}, "file://" + report.string());
  ASSERT_EQ(dom.status, 0) << dom.err;
  ASSERT_NE(dom.out.find("</html>"), std::string::npos) << dom.err;

  // The engine on the same analyses.
  ReportState state(db, {3, 4});
  ASSERT_EQ(state.analyses.size(), 2u);
  const std::string sample = U8(state.analyses[0].sample);
  ASSERT_FALSE(sample.empty());
  EXPECT_NE(dom.out.find("<td>" + sample + "</td>"), std::string::npos) << sample;
  // Group totals in mass per cent, rounded to 0.01 as the method reports them.
  ASSERT_EQ(state.groups.m_byGroup.size(), 6u);
  for (const auto& [group, triple] : state.groups.m_byGroup)
    EXPECT_TRUE(HasCell(dom.out, U8(platform::Format(u"%.2f", triple.mass)))) << group;
  // Octane numbers of the gasoline, research and motor, to 0.1.
  const OctanePair gasoline = state.results.m_octane.at(static_cast<int>(state.library.GroupNames().size()));
  EXPECT_TRUE(HasCell(dom.out, U8(platform::Format(u"%.1f", gasoline.research))));
  EXPECT_TRUE(HasCell(dom.out, U8(platform::Format(u"%.1f", gasoline.motor))));
  EXPECT_GT(gasoline.research, 85.0);
  EXPECT_LT(gasoline.research, 105.0);
  // The group chart is drawn, six bars; then both chromatograms, each in its frame.
  const size_t plots = dom.out.find("Графики хроматограмм");
  ASSERT_NE(plots, std::string::npos);
  size_t bars = 0, frames = 0;
  for (size_t at = dom.out.find("<rect"); at != std::string::npos; at = dom.out.find("<rect", at + 1))
    ++(at < plots ? bars : frames);
  EXPECT_EQ(bars, 6u);
  EXPECT_EQ(frames, 2u);
  EXPECT_NE(dom.out.find("Результат сходим"), std::string::npos);

  // The screenshot of the page as printed on A4, for a person to look at.
  fs::path shots = fs::path(ZELVAT_BINARY_DIR) / "screenshots";
  fs::create_directories(shots);
  fs::path png = shots / "zelvat-report-demo.png";
  fs::remove(png);
  ProcessResult shot = Chromium({"--hide-scrollbars", "--window-size=900,5600", "--screenshot=" + png.string()},
                                "file://" + report.string());
  ASSERT_EQ(shot.status, 0) << shot.err;
  ASSERT_TRUE(fs::exists(png));
  std::string bytes = ReadFile(png);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_GT(bytes.size(), 50'000u);  // a page of tables, not a blank one
}

// The demo protocol as PDF in both languages, its first and last pages as pictures for a person
// to look at (<build>/screenshots/zelvat-protocol-<lang>-<page>.png).
TEST_F(ReportBrowserTest, DemoProtocolAsPdfInBothLanguages) {
  if (!fs::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "no pdftoppm (scripts/deps.sh installs poppler-utils)";
  const fs::path shots = fs::path(ZELVAT_BINARY_DIR) / "screenshots";
  fs::create_directories(shots);
  for (const std::string lang : {"ru", "en"}) {
    SCOPED_TRACE(lang);
    const fs::path pdf = dir / ("protocol-" + lang + ".pdf"), html = dir / ("protocol-" + lang + ".html");
    ProcessResult made = RunProcess(ZELVAT_REPORT_EXE,
                                    {"--db", db.string(), "--ids", "3,4", "--standard", "gost", "--device", "1", "--lang",
                                     lang, "--pdf", pdf.string(), "--html", html.string()},
                                    {"TARVEL_PUBLIC_DOCUMENTS=" + (dir / "public").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    ProcessResult info = RunProcess("/usr/bin/pdfinfo", {pdf.string()});
    const size_t at = info.out.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info.out;
    const int pages = std::stoi(info.out.substr(at + 6));
    for (int page : {1, pages}) {
      const std::string stem = (shots / ("zelvat-protocol-" + lang + "-" + std::to_string(page))).string();
      fs::remove(stem + ".png");
      ProcessResult shot = RunProcess("/usr/bin/pdftoppm", {"-png", "-r", "80", "-singlefile", "-f", std::to_string(page),
                                                            "-l", std::to_string(page), pdf.string(), stem});
      ASSERT_EQ(shot.status, 0) << shot.err;
      EXPECT_GT(fs::file_size(stem + ".png"), 20'000u);
    }
    // The HTML as the browser shows it, for the same person.
    const fs::path png = shots / ("zelvat-protocol-" + lang + ".png");
    fs::remove(png);
    ASSERT_EQ(Chromium({"--hide-scrollbars", "--window-size=900,7000", "--screenshot=" + png.string()},
                       "file://" + html.string()).status, 0);
    EXPECT_TRUE(fs::exists(png));
  }
}

}  // namespace
