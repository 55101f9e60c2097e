// The chromatogram a protocol draws: the signal of the analysis' file thinned without losing a
// peak, on the file's own time axis and in its own units, with the largest identified peaks named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FileBytes.h"
#include "ReportSample.h"
#include "host/writer/ChromatogramWriter.h"
#include "platform/Text.h"
#include "report/ChromatogramTrace.h"
#include "res/ResourceModule.h"

namespace {

TEST(ThinSignal, KeepsEveryExtremeInTimeOrderWithinItsBudget) {
  // A flat signal of 100 000 samples with one-sample spikes up and down: each must survive.
  std::vector<double> values(100'000, 10.0);
  const std::vector<std::size_t> spikes = {0, 17, 4'001, 50'000, 50'001, 99'999};
  for (std::size_t i = 0; i < spikes.size(); ++i) values[spikes[i]] = i % 2 ? -3.0 : 250.0 + static_cast<double>(i);
  for (std::size_t budget : {std::size_t{2}, std::size_t{601}, kTracePoints}) {
    SCOPED_TRACE(budget);
    const std::vector<TracePoint> points = ThinSignal(values, 1.5, 0.01, budget);
    EXPECT_LE(points.size(), budget);
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                               [](const TracePoint& a, const TracePoint& b) { return a.minutes < b.minutes; }));
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const TracePoint& a, const TracePoint& b) { return a.value < b.value; });
    EXPECT_EQ(low->value, -3.0);
    EXPECT_EQ(high->value, 254.0);
    if (budget < 600) continue;
    for (std::size_t s : spikes) {
      const double at = 1.5 + 0.01 * static_cast<double>(s);
      EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                              [&](const TracePoint& p) { return p.minutes == at && p.value == values[s]; }))
          << "spike at sample " << s;
    }
  }
  // A short signal is kept whole.
  const std::vector<double> few = {1.0, 2.0, 3.0};
  const std::vector<TracePoint> all = ThinSignal(few, 0.0, 0.5, 10);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].minutes, 1.0);
  EXPECT_EQ(all[2].value, 3.0);
}

class ChromatogramTraceTest : public ReportSampleSuite {};

TEST_F(ChromatogramTraceTest, TheAnalysisFileOnItsTimeAxisWithTheLargestIdentifiedPeaksNamed) {
  ReportState state(sample->db, {1, 2});
  const ChromatogramTrace trace = ReadChromatogramTrace(state.analyses[0], &state.results.m_analyses[0]);
  ASSERT_TRUE(trace.unreadable.empty()) << platform::ToUtf8(trace.unreadable);
  EXPECT_TRUE(trace.unit.empty());  // the host's own file names none
  // 70 minutes at 5 Hz from minute 0: 21 000 samples, thinned.
  EXPECT_EQ(trace.from, 0.0);
  EXPECT_DOUBLE_EQ(trace.to, 70.0);
  EXPECT_LE(trace.points.size(), kTracePoints);
  EXPECT_GT(trace.points.size(), kTracePoints / 2);
  EXPECT_EQ(trace.points.front().minutes, trace.from);
  for (const TracePoint& p : trace.points) {
    EXPECT_GE(p.value, trace.low);
    EXPECT_LE(p.value, trace.high);
  }

  // At most 20 names, in time order, each an identified peak's at its own time, the tallest among
  // them present; the unknown and the nameless peaks are never named.
  ASSERT_FALSE(trace.labels.empty());
  EXPECT_LE(trace.labels.size(), kTraceLabels);
  EXPECT_TRUE(std::is_sorted(trace.labels.begin(), trace.labels.end(),
                             [](const TraceLabel& a, const TraceLabel& b) { return a.minutes < b.minutes; }));
  const AnalysisResult& result = state.results.m_analyses[0];
  const PeakResult* largest = nullptr;
  for (const PeakResult& p : result.peaks)
    if (p.component && (!largest || p.area > largest->area)) largest = &p;
  ASSERT_NE(largest, nullptr);
  for (const TraceLabel& label : trace.labels) {
    const auto peak = std::find_if(result.peaks.begin(), result.peaks.end(),
                                   [&](const PeakResult& p) { return p.retentionTime == label.minutes; });
    ASSERT_NE(peak, result.peaks.end());
    EXPECT_NE(peak->component, nullptr);
    EXPECT_EQ(label.name, peak->name);
    EXPECT_EQ(label.area, peak->area);
    EXPECT_LE(label.top, trace.high);
    EXPECT_GT(label.top, trace.low);
  }
  EXPECT_TRUE(std::any_of(trace.labels.begin(), trace.labels.end(),
                          [&](const TraceLabel& l) { return l.name == largest->name; }));
  // The tallest peak's apex is the top of the whole signal (toluene, 12.5 %).
  EXPECT_EQ(std::max_element(trace.labels.begin(), trace.labels.end(),
                             [](const TraceLabel& a, const TraceLabel& b) { return a.top < b.top; })->top,
            trace.high);
  // Without results nothing is named.
  EXPECT_TRUE(ReadChromatogramTrace(state.analyses[0], nullptr).labels.empty());
}

TEST_F(ChromatogramTraceTest, AnImportedFilesScaleUnitAndTimeAxis) {
  // As the importer writes a file: 32-bit steps read back by the passport's offset and step,
  // the first sample at minute 1.5, 2 samples a second, the detector's unit.
  ChromatogramContent content;
  Channel channel;
  channel.number = 1;
  channel.value1 = 1.5;
  channel.value2 = 2.0;
  channel.samples = {0, 10, 400, 10, 0, 0};
  content.channels.push_back(channel);
  content.passport.entries = {{u"signal_offset", u"", u"-2.5"}, {u"signal_step", u"", u"0.25"},
                              {u"detector_unit", u"", u"pA"}};
  TempDir dir;
  ChromatogramWriter::Write(dir / "imported.stg", content);
  Analysis analysis;
  analysis.fileName = platform::FromUtf8((dir / "imported.stg").string());
  const ChromatogramTrace trace = ReadChromatogramTrace(analysis, nullptr);
  ASSERT_TRUE(trace.unreadable.empty());
  EXPECT_EQ(trace.unit, u"pA");
  EXPECT_EQ(trace.from, 1.5);
  EXPECT_DOUBLE_EQ(trace.to, 1.5 + 6.0 / 120.0);
  EXPECT_EQ(trace.low, -2.5);
  EXPECT_EQ(trace.high, 97.5);
  ASSERT_EQ(trace.points.size(), 6u);
  EXPECT_DOUBLE_EQ(trace.points[2].minutes, 1.5 + 2.0 / 120.0);
  EXPECT_EQ(trace.points[2].value, 97.5);
}

TEST_F(ChromatogramTraceTest, AFileThatCannotBeDrawnSaysWhy) {
  TempDir dir;
  ChromatogramContent empty;  // a passport, no signal
  ChromatogramWriter::Write(dir / "empty.stg", empty);
  std::string bytes = testfiles::ReadFile(sample->db.parent_path() / "chromatograms" / "a1.stg");
  testfiles::WriteFile(dir / "cut.stg", bytes.substr(0, bytes.size() / 2));
  const struct {
    const char* file;
    int says;
  } cases[] = {
      {"missing.stg", res::IDS_TRACE_NOT_OPENED},
      {"cut.stg", res::IDS_TRACE_DAMAGED},
      {"empty.stg", res::IDS_TRACE_NO_SIGNAL},
      {"", res::IDS_TRACE_NOT_OPENED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Analysis analysis;
    if (*c.file) analysis.fileName = platform::FromUtf8((dir / c.file).string());
    const ChromatogramTrace trace = ReadChromatogramTrace(analysis, nullptr);
    EXPECT_EQ(trace.unreadable, res::LoadString(c.says));
    EXPECT_FALSE(trace.unreadable.empty());
    EXPECT_TRUE(trace.points.empty());
  }
}

}  // namespace
