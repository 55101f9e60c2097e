// Finds the report template of the module's language: per-user, program's, installed folder.
#include "report/ReportTemplate.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "res/ResourceModule.h"

namespace {

// Finds the template by combining an ordered list of file names with an ordered list of folders
// and taking the first combination that exists. The folders come from the user's setting and from
// the executable's place, the names from the module's string resources. Both lists are built anew
// for each search, so a changed setting counts at the next one. A path that cannot be examined
// counts as no file instead of throwing.
bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::optional<std::filesystem::path> ReadTemplatePath() {
  QSettings settings(QStringLiteral("Brisolt"), QStringLiteral("Tarvel4"));
  QVariant value = settings.value(QStringLiteral("TemplatePath"));
  // A list or any other kind of value is not a folder name, as an expandable string is not.
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  QString folder = value.toString();
  if (folder.isEmpty()) return std::nullopt;
  return std::filesystem::path(folder.toStdString());
}

std::filesystem::path SharedTemplateFolder() {
  std::filesystem::path executable = platform::ExecutablePath();
  if (executable.empty()) return {};
  // The normalising works on the text alone, without touching the disk: "/opt/bin/../share"
  // becomes "/opt/share".
  return (executable.parent_path() / ZELVAT_SHARED_TEMPLATES_FROM_BINDIR).lexically_normal();
}

std::vector<std::filesystem::path> TemplateFolders() {
  std::vector<std::filesystem::path> folders;
  // "/lab/templates" and "/lab/templates/" name the same candidate.
  if (auto folder = ReadTemplatePath()) folders.push_back(*folder);
  std::filesystem::path executable = platform::ExecutablePath();
  // With an unknown executable, parent_path() would be empty and "Templates" would be sought in
  // the working directory, so both folders are left out.
  if (!executable.empty()) {
    folders.push_back(executable.parent_path() / "Templates");
    folders.push_back(SharedTemplateFolder());
  }
  return folders;
}

std::vector<std::u16string> TemplateFileNames() {
  std::vector<std::u16string> names{res::LoadString(res::IDS_TEMPLATE_FILE_LANGUAGE)};
  const std::u16string fallback = res::LoadString(res::IDS_TEMPLATE_FILE);
  // An empty language string takes the default's name, and the comparison below then keeps that
  // name from being listed twice.
  if (names.front().empty()) names.front() = fallback;
  if (fallback != names.front()) names.push_back(fallback);
  return names;
}

std::optional<std::filesystem::path> FindReportTemplate(const ShowErrorMessage& showError) {
  const std::vector<std::filesystem::path> folders = TemplateFolders();
  // Names form the outer loop: the language's template in the last folder wins over the default
  // one in the first.
  for (const std::u16string& name : TemplateFileNames()) {
    const std::filesystem::path relative = std::filesystem::path("zelvat") / platform::ToPath(name);
    for (const std::filesystem::path& folder : folders)
      if (std::filesystem::path candidate = folder / relative; IsFile(candidate)) return candidate;
  }
  // Without a callback the search fails silently, and the caller has only the empty result to go
  // by.
  if (showError) showError(res::LoadString(res::IDS_NO_TEMPLATE), res::LoadString(res::IDS_ERROR_CAPTION));
  return std::nullopt;
}
