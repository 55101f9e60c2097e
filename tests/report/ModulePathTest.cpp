// The report as the module makes it, from its analysis session whose texts the result pages
// show, is the document zelvat-report makes for the same analyses.
#include <gtest/gtest.h>

#include <QWidget>

#include "HostDouble.h"
#include "ReportSample.h"
#include "RunProcess.h"
#include "components/BaseChoice.h"
#include "data/Handle.h"
#include "platform/Text.h"
#include "plugin/Shell.h"
#include "report/CXMLWrapper.h"
#include "report/ReportOptions.h"
#include "res/ResourceModule.h"
#include "session/AnalysisSession.h"
#include "ui/CDlgOutTable.h"

namespace {

QString Text(int id) { return QString::fromStdU16String(res::LoadString(id)); }

// Everything but the line of `reportdate`.
std::string WithoutReportDate(const std::string& xml) {
  size_t at = xml.find("<reportdate>");
  size_t end = xml.find('\n', at);
  return at == std::string::npos || end == std::string::npos ? xml : xml.substr(0, at) + xml.substr(end);
}

TEST(ModulePath, PagesGiveTheDocumentOfTheBatchCommand) {
  HostDouble host;
  plugin::TheShell() = plugin::Shell{};
  plugin::TheShell().host = host.Table();
  TempDir dir;
  ReportSample sample(dir.path());
  AnalysisSession session;
  ASSERT_TRUE(session.LoadBaseFile(kBaseGost, GostBaseFile()).Ok());
  {
    const std::u16string location = platform::FromUtf8(sample.db.string());
    DataBase::Handle handle(location.c_str());
    const std::uint32_t ids[] = {1, 2, 3};
    ASSERT_EQ(session.AddAnalyses(handle, ids).loaded, 3);
  }

  // The three result pages with the main window's columns, filled by the recalculation.
  QWidget parent;
  CDlgOutTable conc(u"Conc"), octane(u"Octane"), moreCalcs(u"MoreCalcs");
  for (CDlgOutTable* page : {&conc, &octane, &moreCalcs}) ASSERT_TRUE(page->Create(&parent));
  const int concTitles[] = {204, 205, 206, 207, 208, 209, 210, 211};
  const int concWidths[] = {45, 200, 70, 70, 80, 120, 130, 100};
  for (int i = 0; i < 8; ++i) conc.AddColumn(i, Text(concTitles[i]), concWidths[i]);
  const int octaneTitles[] = {205, 212, 213};
  for (int i = 0; i < 3; ++i) octane.AddColumn(i, Text(octaneTitles[i]), i ? 150 : 200);
  moreCalcs.AddColumn(0, Text(243), 230);
  moreCalcs.AddColumn(1, Text(244), 110);
  // A hidden column is still read by its index.
  conc.OnCommand(kIdColumnMenuFirst + 3);
  FillResultPages(conc, octane, moreCalcs, session);
  // What the pages show is what the report reads.
  EXPECT_EQ(conc.RowTexts(), session.ConcTexts());
  EXPECT_EQ(octane.RowTexts(), session.OctaneTexts());
  EXPECT_EQ(moreCalcs.RowTexts(), session.MoreCalcsTexts());
  // And what a recalculation written out step by step gives.
  ReportState state(sample.db, {1, 2, 3});
  EXPECT_EQ(session.ConcTexts(), state.concTexts);
  EXPECT_EQ(session.OctaneTexts(), state.octaneTexts);
  EXPECT_EQ(session.Messages().m_text, state.messages.m_text);

  CXMLWrapper xml;
  xml.Init();
  BuildReportDocument(xml, session.Report(5), ReportOptions{}, LocalMoment(2024, 3, 5, 14, 7, 9));

  ProcessResult batch = RunProcess(ZELVAT_REPORT_EXE, {"--db", sample.db.string(), "--ids", "1,2,3", "--base",
                                                       GostBaseFile().string(), "--device", "5", "--xml", "-"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(WithoutReportDate(xml.ToUtf8()), WithoutReportDate(batch.out));
  plugin::TheShell() = plugin::Shell{};
}

}  // namespace
