// End to end: two parallel runs of a gasoline exported as AIA files → tarvel-import →
// zelvat-report. With a named peak table the report is the one the same peaks give when the
// demo writer puts them into the host.
#include <gtest/gtest.h>

#include <ctime>

#include "AiaTestFile.h"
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

std::string Stamp(std::int64_t utc) {
  std::time_t t = static_cast<std::time_t>(utc);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S+0000", &tm);
  return text;
}

// The AIA export of a demo analysis: its signal, its peak table in seconds (names in UTF-8 or
// code page 1251 when `names`), its passport as global attributes.
AiaTestFile Export(const HostAnalysis& a, bool names, bool cp1251) {
  const double rate = a.sampleRateHz;
  const auto n = static_cast<std::size_t>(a.durationMinutes * 60.0 * rate);
  std::vector<double> signal;
  for (std::uint32_t s : ChromatogramWriter::GaussianSignal(a.peaks, 1, n, rate)) signal.push_back(s);
  std::vector<AiaTestPeak> peaks;
  for (const HostPeak& p : a.peaks) {
    std::string name = platform::ToUtf8(p.name);
    if (cp1251) platform::ToCp1251(p.name, name);
    peaks.push_back({p.time * 60.0, p.area, p.height, p.front * 60.0, p.back * 60.0, name});
  }
  AiaTestFile f = TypicalAia(signal, 1.0 / rate, 0.0, peaks, names);
  for (const char* v : {"peak_retention_time", "peak_height", "peak_start_time", "peak_end_time"}) f.Find(v)->type = NC_DOUBLE;
  if (names) {
    std::size_t width = 0;
    std::vector<std::string> rows;
    for (const AiaTestPeak& p : peaks) width = std::max(width, p.name.size()), rows.push_back(p.name);
    *f.Find("peak_name") = {"peak_name", NC_CHAR, {{"peak_number", peaks.size()}, {"_64_byte_string", width}}, {},
                            AiaNames(rows, width), {}};
  }
  f.Attribute("sample_name", platform::ToUtf8(a.sample)).Attribute("operator_name", platform::ToUtf8(a.operatorName));
  f.Attribute("dataset_origin", platform::ToUtf8(a.place)).Attribute("injection_date_time_stamp", Stamp(a.date));
  f.Attribute("retention_unit", "Seconds").Attribute("detector_name", "FID");
  return f;
}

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
