// Printing the protocol to PDF: the engine's outcomes as the report action sees them, and nothing
// left behind in the temporary folder whatever happens.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "TempDir.h"
#include "report/HtmlToPdf.h"

namespace fs = std::filesystem;

namespace {

class HtmlToPdfTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TMPDIR", temporary.path().c_str(), 1); }
  void TearDown() override {
    unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "the engine's private folder is removed";
  }
  TempDir temporary;
};

const std::string kPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><style>@page { size: A4; }</style></head>"
    "<body><p>Проба АИ-95</p></body></html>";

TEST_F(HtmlToPdfTest, AnEngineThatMakesNoPdfIsSaidSo) {
  struct Case {
    const char* engine;
    const char* says;
  };
  const Case cases[] = {
      {"/nonexistent/chromium", "/nonexistent/chromium does not start: No such file or directory"},
      {"/bin/false", "/bin/false made no PDF (exit status 1)"},
      {"/bin/true", "/bin/true made no PDF (exit status 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    try {
      HtmlToPdf(c.engine, kPage);
      ADD_FAILURE() << "printed";
    } catch (const ReportError& e) {
      EXPECT_STREQ(e.what(), c.says);
    }
  }
}

TEST_F(HtmlToPdfTest, TheEngineFoundOnThePathPrintsThePage) {
  const std::optional<fs::path> engine = FindPdfEngine();
  if (!engine) GTEST_SKIP() << "no PDF engine (scripts/deps.sh installs chromium-headless-shell)";
  EXPECT_TRUE(engine->filename() == "chromium-headless-shell" || engine->filename() == "chromium");
  std::string pdf = HtmlToPdf(*engine, kPage);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);

  // A temporary folder whose name a URL must escape.
  const fs::path odd = temporary.path() / "папка #1 100%";
  fs::create_directories(odd);
  setenv("TMPDIR", odd.c_str(), 1);
  pdf = HtmlToPdf(*engine, kPage);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(fs::is_empty(odd));
  fs::remove(odd);
  setenv("TMPDIR", temporary.path().c_str(), 1);

  // A host that lets the system reap its children still gets its PDF.
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &saved);
  try {
    pdf = HtmlToPdf(*engine, kPage);
  } catch (const ReportError& e) {
    pdf = e.what();
  }
  sigaction(SIGCHLD, &saved, nullptr);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);

  // The PATH decides, and a PATH without an engine finds none.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (temporary.path() / "nothing").c_str(), 1);
  EXPECT_EQ(FindPdfEngine(), std::nullopt);
  setenv("PATH", path.c_str(), 1);
}

TEST(PdfPath, ByItsExtensionInAnyCase) {
  EXPECT_TRUE(IsPdfPath("/lab/Отчет.pdf"));
  EXPECT_TRUE(IsPdfPath("report.PDF"));
  EXPECT_FALSE(IsPdfPath("report.html"));
  EXPECT_FALSE(IsPdfPath("pdf"));
  EXPECT_FALSE(IsPdfPath("report.pdf.html"));
}

}  // namespace
