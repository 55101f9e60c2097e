#pragma once
// The report action behind the main window's buttons "Сохранить\nотчет" (mode 1: save under a
// name the user chooses) and "Открыть\nотчет" (mode 0: a temporary file opened at once); any
// other mode builds the document and writes nothing. The main window passes what the report
// needs and the windows the action may show. A report that cannot be made says why; one that
// is made needs no word.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "report/ReportTemplate.h"

struct ReportSources;

inline constexpr int kReportOpen = 0;
inline constexpr int kReportSave = 1;

struct ReportSeams {
  // The modal save dialog (filters "html (*.html)" and "pdf (*.pdf)", default suffix "html")
  // opened with the default file name; the chosen full path, or nothing when the user cancels.
  // A path ending in ".pdf" gets the report as PDF.
  std::function<std::optional<std::filesystem::path>(const std::u16string& defaultName)> chooseSavePath;
  ShowErrorMessage showError;  // why no report was written or shown
  // Opens the report in the user's HTML viewer; false when the viewer could not be started.
  std::function<bool(const std::filesystem::path&)> openInViewer;
  std::function<std::int64_t()> now;  // the report's moment; the system clock when empty
};

// Builds the document (options read from the settings), chooses the output, finds the
// template and writes the HTML (or, saved as .pdf, the PDF printed from it). Returns the report written, or an empty path. With no
// analyses, a cancelled save dialog or a mode that writes nothing, nothing is said; a missing
// template, no temporary file, a template that cannot be transformed, no PDF engine, a PDF that
// cannot be printed, an output that cannot be written and a viewer that does not start are said
// through showError. A failing DOM call
// throws XmlError.
std::filesystem::path MakeReport(int mode, const ReportSources& sources, const ReportSeams& seams);
