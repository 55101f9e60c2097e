#pragma once
// Where the report template lies: the per-user template folder first, then the "Templates"
// folder beside the host's executable, then the installation's shared data folder
// (<prefix>/share/zelvat/Templates, where the Debian package puts it); in each,
// zelvat/<the template of the module's language> (string 600: Template_zelvat.xsl in Russian,
// Template_zelvat_en.xsl in English), and only when no folder has that, zelvat/Template_zelvat.xsl.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Shows a message with a caption and an error icon over the window that asked.
using ShowErrorMessage = std::function<void(const std::u16string& text, const std::u16string& caption)>;

// The per-user template folder: QSettings("Brisolt", "Tarvel4") value "TemplatePath", taken
// only when it is a plain, non-empty string.
std::optional<std::filesystem::path> ReadTemplatePath();

// The installation's template folder, found from the executable as <prefix>/bin lies to
// <prefix>/share/zelvat/Templates; empty when the executable's path cannot be read.
std::filesystem::path SharedTemplateFolder();

// The candidate folders in their order: the per-user one (when set), beside the executable, the
// installation's.
std::vector<std::filesystem::path> TemplateFolders();
// The template files looked for, in their order: the module's language's, then the default.
std::vector<std::u16string> TemplateFileNames();

// The first candidate that is an existing file; when there is none, "Не найден шаблон отчета"
// / "Ошибка" through `showError` and no path.
std::optional<std::filesystem::path> FindReportTemplate(const ShowErrorMessage& showError);
