#pragma once
// Where the report template lies: the per-user template folder first, then the "Templates"
// folder beside the host's executable; in either, zelvat/Template_zelvat.xsl.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Shows a message with a caption and an error icon over the window that asked.
using ShowErrorMessage = std::function<void(const std::u16string& text, const std::u16string& caption)>;

// The per-user template folder: QSettings("Brisolt", "Tarvel4") value "TemplatePath", taken
// only when it is a plain, non-empty string.
std::optional<std::filesystem::path> ReadTemplatePath();

// The first candidate that is an existing file; when there is none, "Не найден шаблон отчета"
// / "Ошибка" through `showError` and no path.
std::optional<std::filesystem::path> FindReportTemplate(const ShowErrorMessage& showError);
