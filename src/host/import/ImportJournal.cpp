// The journal of an import run's files, and the removal of a crashed run's uncommitted files.
#include "host/import/ImportJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/FileError.h"

namespace {

// The list's records: the database's path, then "+" and the path of each file listed, or "-"
// and the path of one taken off; every record ended by a NUL (a file name may hold a line
// break, never a NUL).
constexpr std::string_view kPrefix = ".import-run-";

// The file and what a replacement of it leaves when cut short: ".name.XXXXXX" and that with
// ".old" (platform::FileReplacement's names).
void RemoveWithTemporaries(const std::filesystem::path& file, std::vector<std::filesystem::path>& removed,
                           bool& complete) {
  const std::string hidden = "." + file.filename().string() + ".";
  std::error_code ec;
  std::vector<std::filesystem::path> doomed{file};
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(hidden, 0) != 0) continue;
    const std::string rest = name.substr(hidden.size());
    if (rest.size() == 6 || (rest.size() == 10 && rest.compare(6, 4, ".old") == 0)) doomed.push_back(entry.path());
  }
  for (const std::filesystem::path& path : doomed) {
    if (::unlink(path.c_str()) == 0)
      removed.push_back(path);
    else if (errno != ENOENT)
      complete = false;
  }
}

void Append(const platform::OpenFile& list, const std::filesystem::path& path, const std::string& record) {
  std::string bytes = record;
  bytes.push_back('\0');
  if (!platform::WriteAll(list.Get(), bytes) || platform::SyncFile(list.Get()) != 0)
    throw platform::FileError::FromErrno(path);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

ImportJournal::ImportJournal(std::filesystem::path folder, std::filesystem::path database)
    : m_folder(std::move(folder)), m_database(std::filesystem::absolute(database)) {}

ImportJournal::~ImportJournal() {
  if (m_path.empty()) return;
  ::unlink(m_path.c_str());
  try {
    platform::SyncFolderOf(m_path);
  } catch (const platform::FileError&) {
    // A list that comes back after a power cut names only files the database decides on.
  }
}

void ImportJournal::Add(const std::filesystem::path& file) {
  if (!m_file.IsOpen()) {
    // Made under a name no recovery reads and locked before it takes its own, so that no other
    // run can take it for the list of a run that ended.
    std::string made = (m_folder / (std::string(kPrefix) + "XXXXXX")).string();
    platform::OpenFile list(::mkostemp(made.data(), O_CLOEXEC));
    if (!list.IsOpen()) throw platform::FileError::FromErrno(m_folder);
    if (::flock(list.Get(), LOCK_EX) != 0) {
      const int error = errno;
      ::unlink(made.c_str());
      throw platform::FileError::FromErrno(made, error);
    }
    const std::filesystem::path path = made + ".list";
    try {
      Append(list, made, m_database.string());
      if (::rename(made.c_str(), path.c_str()) != 0) throw platform::FileError::FromErrno(made);
    } catch (const platform::FileError&) {
      ::unlink(made.c_str());
      throw;
    }
    // The list's name on the disk before any file it lists; each record after reaches the disk
    // with the list's own flush.
    platform::SyncFolderOf(path);
    m_file = std::move(list);
    m_path = path;
  }
  Append(m_file, m_path, "+" + file.string());
}

void ImportJournal::Drop(const std::filesystem::path& file) {
  if (m_file.IsOpen()) Append(m_file, m_path, "-" + file.string());
}

std::vector<std::filesystem::path> ImportJournal::Recover(
    const std::filesystem::path& folder, const std::filesystem::path& database,
    const std::function<bool(const std::filesystem::path&)>& named) {
  std::vector<std::filesystem::path> removed;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& path = entry.path();
    const std::string name = path.filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    const bool made = path.extension() == ".list";
    try {
      platform::OpenFile list(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
      if (!list.IsOpen() || ::flock(list.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // a run still going
      if (!made) {
        // A list that never took its name lists nothing.
        ::unlink(path.c_str());
        continue;
      }
      const std::string bytes = platform::ReadWholeFile(path);
      std::vector<std::string> records;
      for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t end = bytes.find('\0', from);
        if (end == std::string::npos) break;  // cut by the crash: that file was never made
        if (end > from) records.push_back(bytes.substr(from, end - from));
        from = end + 1;
      }
      if (records.empty() || !SameFile(records.front(), database)) continue;
      std::vector<std::string> listed;
      for (std::size_t i = 1; i < records.size(); ++i) {
        const std::string file = records[i].substr(1);
        if (records[i].front() == '+')
          listed.push_back(file);
        else
          std::erase(listed, file);
      }
      bool complete = true;
      for (const std::string& file : listed)
        if (!named(file)) RemoveWithTemporaries(file, removed, complete);
      platform::SyncFolderOf(path);
      if (complete) ::unlink(path.c_str());
    } catch (const std::exception&) {
      // The database could not say, or the list could not be read: everything stays for the
      // next time.
    }
  }
  return removed;
}
