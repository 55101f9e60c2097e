// The files a report action writes: never half-written, and named for opening at once.
#include "report/ReportFiles.h"

#include <fcntl.h>
#include <stdlib.h>

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <memory>

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/ReplaceFile.h"
#include "report/ReportError.h"

// Holds the small file services of the report actions. The report's bytes go to disk through one
// replace call, whose FileError is rethrown with the same text as a ReportError, so callers have
// one type to catch. The other functions supply names: a URI, a temporary path and a dated default
// name.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  try {
    platform::ReplaceFile(target, bytes, platform::ReplaceTarget::kExistingOrNew);
  } catch (const platform::FileError& e) {
    throw ReportError(e.what());
  }
}

std::string FileUri(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // If absolute() fails, the path is escaped as it was given. "/" is exempt from escaping so that
  // the separators survive.
  std::unique_ptr<xmlChar, decltype(xmlFree)> escaped(
      xmlURIEscapeStr(BAD_CAST(ec ? path : absolute).c_str(), BAD_CAST "/"), xmlFree);
  return std::string("file://") + (escaped ? reinterpret_cast<const char*>(escaped.get()) : "");
}

std::filesystem::path TemporaryFolder() {
  const char* env = std::getenv("TMPDIR");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path("/tmp");
}

std::optional<std::filesystem::path> TemporaryReportPath() {
  std::string placeholder = (TemporaryFolder() / "brsXXXXXX").string();
  // mkostemp writes the chosen letters over the six X's in this very buffer, so the name returned
  // below derives from the file just created.
  if (!platform::OpenFile(::mkostemp(placeholder.data(), O_CLOEXEC)).IsOpen()) return std::nullopt;
  return std::filesystem::path(placeholder + ".html");
}

std::u16string DefaultReportName(std::int64_t secondsSince1970) {
  platform::LocalDate d = platform::ToLocalDate(secondsSince1970);
  // Day and year are not padded: 5 March 2024, 09:07:03 gives "Report_Zelvat_5032024_090703".
  return platform::Format(u"Report_Zelvat_%d%02d%d_%02d%02d%02d", d.day, d.month, d.year, d.hour, d.minute,
                          d.second);
}
