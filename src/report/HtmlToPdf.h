#pragma once
// The protocol as PDF. The HTML is printed by headless Chromium, which honours the template's
// paged media: A4 and its margins, the sample and date at the head of every page, "Страница N из
// M" in the margin, table rows kept whole; the fonts are embedded and the text stays selectable.
// Chromium's headless shell does the same with a third of the browser's start-up work, so it
// comes first; either is a dependency of the package. Without both there is no PDF, and the
// caller says so.
#include <filesystem>
#include <optional>
#include <string>

#include "report/ReportError.h"

// The programs, in the order they are looked for, and as a message names them when none is there.
inline constexpr const char* kPdfEngineNames[] = {"chromium-headless-shell", "chromium"};
inline constexpr const char* kPdfEngineList = "chromium-headless-shell, chromium";

// The first engine found on the PATH, or nothing when none is installed.
std::optional<std::filesystem::path> FindPdfEngine();

// Prints `html` to PDF with `engine` in a private temporary folder of its own (removed
// afterwards, whatever happens): the PDF's bytes. Throws ReportError saying why when the engine
// does not start, fails, takes longer than two minutes, or leaves no PDF.
std::string HtmlToPdf(const std::filesystem::path& engine, const std::string& html);

// Whether `path` names a PDF by its extension (".pdf" in any case).
bool IsPdfPath(const std::filesystem::path& path);
