#include "report/MakeReport.h"

#include <ctime>

#include "report/CXMLWrapper.h"
#include "report/ReportDocument.h"
#include "report/ReportFiles.h"
#include "report/ReportOptions.h"
#include "report/TransformReport.h"

std::filesystem::path MakeReport(int mode, const ReportSources& sources, const ReportSeams& seams) {
  if (sources.analyses.empty()) return {};

  ReportOptions options;
  options.LoadOptions();
  CXMLWrapper xml;
  xml.Init();
  // One moment for the report's date and its default file name.
  const std::int64_t moment = seams.now ? seams.now() : static_cast<std::int64_t>(std::time(nullptr));
  BuildReportDocument(xml, sources, options, moment);

  std::filesystem::path output;
  if (mode == kReportSave) {
    if (!seams.chooseSavePath) return {};
    auto chosen = seams.chooseSavePath(DefaultReportName(moment));
    if (!chosen || chosen->empty()) return {};
    output = *chosen;
  } else if (mode == kReportOpen) {
    auto temporary = TemporaryReportPath();
    if (!temporary) return {};
    output = *temporary;
  } else {
    return {};
  }

  auto templatePath = FindReportTemplate(seams.showError);
  if (!templatePath) return {};
  const bool open = mode == kReportOpen;
  if (TransformReport(*templatePath, output, xml, open ? seams.openInViewer : nullptr) != 0) return {};
  return output;
}
