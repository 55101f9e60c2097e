// The main window's report action: the document through the template, saved or opened.
#include "report/MakeReport.h"

#include <ctime>

#include "platform/Format.h"
#include "platform/Text.h"
#include "report/CXMLWrapper.h"
#include "report/HtmlToPdf.h"
#include "report/ReportDocument.h"
#include "report/ReportFiles.h"
#include "report/ReportOptions.h"
#include "report/TransformReport.h"
#include "res/ResourceModule.h"

namespace {

void Say(const ReportSeams& seams, const std::u16string& text) {
  if (seams.showError) seams.showError(text, res::LoadString(res::IDS_ERROR_CAPTION));
}

std::u16string PathText(const std::filesystem::path& path) {
  return platform::FromUtf8(platform::EscapeControls(path.string()));
}

}  // namespace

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
    if (!temporary) {
      Say(seams, platform::Format(res::LoadString(res::IDS_REPORT_NO_TEMPORARY), PathText(TemporaryFolder())));
      return {};
    }
    output = *temporary;
  } else {
    return {};
  }

  // A report saved under a name ending in .pdf is printed to PDF; without the engine nothing is
  // written, and the message says what is missing.
  std::optional<std::filesystem::path> pdfEngine;
  if (mode == kReportSave && IsPdfPath(output) && !(pdfEngine = FindPdfEngine())) {
    Say(seams, platform::Format(res::LoadString(res::IDS_PDF_NO_ENGINE), platform::FromUtf8(kPdfEngineList)));
    return {};
  }
  auto templatePath = FindReportTemplate(seams.showError);
  if (!templatePath) return {};
  try {
    std::string bytes = TransformToHtml(*templatePath, xml, ReportDisplay{options.m_f_fullPrecision == 1});
    if (pdfEngine) bytes = HtmlToPdf(*pdfEngine, bytes);
    WriteFileAtomically(output, bytes);
  } catch (const ReportError& e) {
    // What the template, the engine or the file system said may quote a file: data, not layout.
    Say(seams, platform::Format(res::LoadString(res::IDS_REPORT_WRITE_FAILED), PathText(output),
                                platform::FromUtf8(platform::EscapeControls(e.what()))));
    return {};
  }
  if (mode == kReportOpen && seams.openInViewer && !seams.openInViewer(output))
    Say(seams, platform::Format(res::LoadString(res::IDS_VIEWER_FAILED), PathText(output)));
  return output;
}
