// TARVEL_SERVICE_OPEN_ASSAY_FILE: the chromatogram viewer on the demo's files and on damaged ones.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <fstream>

#include "HostTestSupport.h"
#include "data/CTarvelFile4.h"
#include "host/ChromatogramPlot.h"
#include "host/ChromatogramViewer.h"
#include "host/HostServices.h"
#include "host/HostWindow.h"
#include "host/TarvelHost.h"
#include "host/writer/ChromatogramWriter.h"
#include "sdk/HostServiceTable.h"

namespace {

// The service takes the path as a pointer to NUL-terminated UTF-16 text. The viewer is not
// returned but found among the window's children, where the newest comes last.
ChromatogramViewer* OpenThroughTheService(TarvelHost& host, const std::filesystem::path& file) {
  std::u16string name = Q(file).toStdU16String();
  EXPECT_NE(HostServices::Table()->CallService(TARVEL_SERVICE_OPEN_ASSAY_FILE, 0, reinterpret_cast<std::intptr_t>(name.c_str())), 0);
  QList<ChromatogramViewer*> viewers = host.Window()->findChildren<ChromatogramViewer*>();
  return viewers.isEmpty() ? nullptr : viewers.last();
}

// One channel with the same level throughout. The tests below pass the samples per second as
// `value2`.
Channel FlatChannel(std::size_t samples, std::uint32_t level, double value1, double value2) {
  Channel channel;
  channel.number = 1;
  channel.samples.assign(samples, level);
  channel.value1 = value1;
  channel.value2 = value2;
  return channel;
}

class Viewer : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir / "plugins"); }
  TempDir dir;
};

TEST_F(Viewer, ShowsTheDemoChromatogramOnItsTimeAxisWithPassportAndPeaks) {
  WriteDemo(dir);
  TarvelHost host(OptionsIn(dir, dir / "plugins"));
  ChromatogramViewer* viewer = OpenThroughTheService(host, dir / "demo" / "chromatograms" / "AI95_0388_1.stg");
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(viewer->IsRead()) << viewer->Reason().toStdString();
  EXPECT_TRUE(viewer->isVisible());
  ChromatogramPlot* plot = viewer->Plot();
  EXPECT_DOUBLE_EQ(plot->RunStart(), 0.0);
  // The axis is in minutes: 120 000 / 20 = 6000 seconds, which is 100.
  EXPECT_NEAR(plot->RunEnd(), 100.0, 0.01);  // 120 000 samples at 20 per second

  viewer->resize(1320, 680);
  // The new size has to reach the layout before the picture is taken.
  QCoreApplication::processEvents();
  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-chromatogram.png")));
  plot->SetTimeRange(8.0, 24.0);  // C5 to C7, where the names crowd
  EXPECT_DOUBLE_EQ(plot->TimeFrom(), 8.0);
  EXPECT_DOUBLE_EQ(plot->TimeTo(), 24.0);
  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-chromatogram-zoom.png")));
}

TEST_F(Viewer, AFileThatCannotBeReadShowsTheReasonInstead) {
  // A good file is written first and read back as bytes, so that the damaged ones can be cut from
  // it at chosen places.
  std::filesystem::path good = dir / "good.stg";
  ChromatogramContent content;
  content.channels.push_back(FlatChannel(200, 1000, 0.0, 20.0));
  ChromatogramWriter::Write(good, content);
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    std::int32_t result;
  };
  // The 200 samples take 800 bytes and begin after the first 16 + 32 = 48. Cut at 400, the file
  // holds 352 of those bytes, so the samples are incomplete; cut at 848, it has them all but ends
  // where the XML should begin.
  const Case cases[] = {
      {"missing.stg", {}, CTarvelFile4::kOpenFailed},
      {"text.stg", "Just some text, not a chromatogram", CTarvelFile4::kBadSignature},
      {"cut.stg", bytes.substr(0, 400), CTarvelFile4::kSamplesIncomplete},
      {"noxml.stg", bytes.substr(0, 16 + 32 + 800), CTarvelFile4::kBadXml},
  };
  TarvelHost host(OptionsIn(dir, dir / "plugins"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    ChromatogramViewer* viewer = OpenThroughTheService(host, dir / c.name);
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->IsRead());
    // The result code must survive the way from the reader to the window: the reason shown is the
    // text for that very code.
    EXPECT_EQ(viewer->Reason(), ChromatogramViewer::ReasonText(c.result));
    EXPECT_FALSE(viewer->Reason().isEmpty());
    viewer->close();  // deletes itself
    // Closing only posts the deletion, and no event loop runs here to carry it out. Without this
    // the closed viewer would remain a child of the window beside the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ChromatogramViewer* viewer = OpenThroughTheService(host, dir / "missing.stg");
  EXPECT_TRUE(viewer->grab().save(Q(ScreenshotFolder() / "tarvel-chromatogram-unreadable.png")));
}

TEST_F(Viewer, ABlockWithoutAUsableRateIsSpreadOverTheRunLength) {
  ChromatogramContent content;
  // The only usable measure of time in these files, and so the expected end of the axis.
  content.passport.duration = 50.0;
  const double nan = std::nan("");
  // Zero, negative, NaN and infinite: dividing by any of them gives no usable time. The 3000
  // samples must then be spread over 50 minutes, 60 to the minute.
  for (double rate : {0.0, -3.0, nan, HUGE_VAL}) {
    Channel channel = FlatChannel(3000, 500, nan, rate);
    // Lies halfway along the run, so painting also has to place a peak and its name on the
    // replaced time scale.
    PeakTableItem peak;
    peak.time = 25.0;
    peak.name = u"Толуол";
    channel.table.push_back(peak);
    content.channels = {channel};
    ChromatogramWriter::Write(dir / "odd.stg", content);
    // Built directly, with no host or service, and destroyed at the end of each pass.
    ChromatogramViewer viewer(Q(dir / "odd.stg"));
    ASSERT_TRUE(viewer.IsRead());
    EXPECT_DOUBLE_EQ(viewer.Plot()->RunStart(), 0.0);
    EXPECT_NEAR(viewer.Plot()->RunEnd(), 50.0, 0.1) << rate;
    viewer.resize(800, 400);
    EXPECT_FALSE(viewer.grab().isNull());  // painting meets no NaN
  }
}

}  // namespace
