#pragma once
// Where the report template lies: the per-user template folder first, then the "Templates"
// folder beside the host's executable, then the installation's shared data folder
// (<prefix>/share/zelvat/Templates, where the Debian package puts it); in each,
// zelvat/Template_zelvat.xsl.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Shows a message with a caption and an error icon over the window that asked.
using ShowErrorMessage = std::function<void(const std::u16string& text, const std::u16string& caption)>;

// The per-user template folder: QSettings("Brisolt", "Tarvel4") value "TemplatePath", taken
// only when it is a plain, non-empty string.
std::optional<std::filesystem::path> ReadTemplatePath();

// The installation's template folder, found from the executable as <prefix>/bin lies to
// <prefix>/share/zelvat/Templates; empty when the executable's path cannot be read.
std::filesystem::path SharedTemplateFolder();

// The first candidate that is an existing file; when there is none, "Не найден шаблон отчета"
// / "Ошибка" through `showError` and no path.
std::optional<std::filesystem::path> FindReportTemplate(const ShowErrorMessage& showError);
