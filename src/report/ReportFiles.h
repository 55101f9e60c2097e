#pragma once
// The files a report action writes: the report itself, never half-written, and the name of a
// report made for opening at once.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "report/ReportError.h"

// Writes `bytes` to a temporary file beside `target` and renames it over `target`, so a
// reader sees the old file or the whole new one, never a part. On failure nothing is left
// behind and a ReportError says why.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// The file's absolute path as a file URI, every character a URI cannot carry as it is escaped
// ("/a b#1" → "file:///a%20b%231"), so that what reads the URI finds exactly that file.
std::string FileUri(const std::filesystem::path& path);

// $TMPDIR, else /tmp.
std::filesystem::path TemporaryFolder();

// A new empty placeholder "brsXXXXXX" in TemporaryFolder(); the report goes to that name
// with ".html" appended. No path when the folder has no room for one.
std::optional<std::filesystem::path> TemporaryReportPath();

// "Report_Zelvat_%d%02d%d_%02d%02d%02d" of the local day, month, year, hour, minute, second.
std::u16string DefaultReportName(std::int64_t secondsSince1970);
