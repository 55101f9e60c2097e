// The well-known folders: the public documents folder and the module's data folder in it.
#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>

#include "platform/Text.h"

namespace platform {

std::filesystem::path PublicDocumentsFolder() {
  const char* env = std::getenv("TARVEL_PUBLIC_DOCUMENTS");
  if (env && *env) return std::filesystem::path(env);
  return std::filesystem::path("/home/Public/Documents");
}

std::filesystem::path ZelvatDataFolder() { return PublicDocumentsFolder() / "Tarvel4" / "zelvat"; }

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path ToPath(std::u16string_view path) { return std::filesystem::path(ToUtf8(path)); }

}  // namespace platform
