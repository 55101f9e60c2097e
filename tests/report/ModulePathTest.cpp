// The report as the module makes it, from the cell texts of its result pages, is the document
// zelvat-report makes for the same analyses.
#include <gtest/gtest.h>

#include <QWidget>

#include "HostDouble.h"
#include "ReportSample.h"
#include "RunProcess.h"
#include "plugin/Shell.h"
#include "report/CXMLWrapper.h"
#include "report/ReportOptions.h"
#include "res/ResourceModule.h"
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
  ReportState state(sample.db, {1, 2, 3});
  state.device = 5;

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
  FillResultPages(conc, octane, moreCalcs, state.results, state.library.GroupNames());
  const TextTable concTexts = conc.RowTexts(), octaneTexts = octane.RowTexts(), moreTexts = moreCalcs.RowTexts();
  EXPECT_EQ(concTexts, state.concTexts);

  CXMLWrapper xml;
  xml.Init();
  ReportSources sources{state.analyses.items(), state.device, state.groups, concTexts, octaneTexts, moreTexts,
                        state.messages.m_errors};
  BuildReportDocument(xml, sources, ReportOptions{}, LocalMoment(2024, 3, 5, 14, 7, 9));

  ProcessResult batch = RunProcess(ZELVAT_REPORT_EXE, {"--db", sample.db.string(), "--ids", "1,2,3", "--base",
                                                       GostBaseFile().string(), "--device", "5", "--xml", "-"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(WithoutReportDate(xml.ToUtf8()), WithoutReportDate(batch.out));
  plugin::TheShell() = plugin::Shell{};
}

}  // namespace
