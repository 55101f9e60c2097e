// End to end: two parallel runs of a gasoline exported as AIA files → tarvel-import →
// zelvat-report. With a named peak table the report is the one the same peaks give when the
// demo writer puts them into the host.
#include <gtest/gtest.h>

#include <ctime>

#include "AiaDemoExport.h"
#include "FileBytes.h"
#include "ModuleLoader.h"
#include "../cli/RunProcess.h"
#include "host/DemoData.h"
#include "host/writer/ChromatogramWriter.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBase = fs::path(ZELVAT_BASES) / "GASOLINE-GOST.csv";

// What the import makes of an analysis, written by the demo writer instead.
HostAnalysis AsImported(HostAnalysis a, const fs::path& file) {
  a.id = 0;
  a.file = file;
  a.mixture.clear();
  a.atmPressure = a.airTemperature = 0.0;
  for (HostPeak& p : a.peaks) {
    p.time = p.time * 60.0 / 60.0;
    p.front = p.front * 60.0 / 60.0;
    p.back = p.back * 60.0 / 60.0;
  }
  return a;
}

TEST(AiaReportTest, ImportedParallelRunsGiveTheDemoWritersReport) {
  TempDir dir;
  const std::vector<HostAnalysis> demo = DemoAnalyses(ReadDemoBase(kBase), dir / "demo");
  const HostAnalysis& run1 = demo[0];
  const HostAnalysis& run2 = demo[1];
  ASSERT_EQ(run1.sample, run2.sample);

  fs::create_directories(dir / "aia");
  Export(run1, true, false).Write(dir / "aia" / "AI92_2417_1.cdf");
  Export(run2, true, true).Write(dir / "aia" / "AI92_2417_2.cdf");
  Export(run1, false, false).Write(dir / "aia" / "unnamed_1.cdf");
  Export(run2, false, false).Write(dir / "aia" / "unnamed_2.cdf");

  fs::create_directories(dir / "lab");
  ProcessResult import =
      RunProcess(TARVEL_IMPORT_EXE, {"--db", (dir / "lab" / "tarvel.db").string(), (dir / "aia" / "AI92_2417_1.cdf").string(),
                                     (dir / "aia" / "AI92_2417_2.cdf").string(), (dir / "aia" / "unnamed_1.cdf").string(),
                                     (dir / "aia" / "unnamed_2.cdf").string()});
  ASSERT_EQ(import.status, 0) << import.err;
  EXPECT_EQ(import.out, "1\n2\n3\n4\n");
  EXPECT_EQ(import.err, "");

  {
    fs::create_directories(dir / "reference" / "chromatograms");
    HostDatabaseWriter writer(dir / "reference" / "tarvel.db");
    writer.AddAnalysis(AsImported(run1, dir / "reference" / "chromatograms" / "AI92_2417_1.stg"));
    writer.AddAnalysis(AsImported(run2, dir / "reference" / "chromatograms" / "AI92_2417_2.stg"));
  }

  auto report = [&](const fs::path& db, const std::string& ids, const std::string& name) {
    fs::path xml = dir / (name + ".xml");
    ProcessResult r = RunProcess(ZELVAT_REPORT_EXE, {"--db", db.string(), "--ids", ids, "--base", kBase.string(),
                                                     "--now", "2025-03-11T09:00:00", "--xml", xml.string()},
                                 {"XDG_CONFIG_HOME=" + (dir / "config").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return testfiles::ReadFile(xml);
  };
  const std::string imported = report(dir / "lab" / "tarvel.db", "1,2", "imported");
  const std::string reference = report(dir / "reference" / "tarvel.db", "1,2", "reference");
  ASSERT_FALSE(imported.empty());
  EXPECT_NE(imported.find("Толуол"), std::string::npos);
  EXPECT_NE(imported.find("Иванова"), std::string::npos);
  EXPECT_EQ(imported, reference);

  // Without names the same runs import and report; no component is identified.
  const std::string unnamed = report(dir / "lab" / "tarvel.db", "3,4", "unnamed");
  EXPECT_FALSE(unnamed.empty());
  EXPECT_EQ(unnamed.find("Толуол"), std::string::npos);
}

}  // namespace
