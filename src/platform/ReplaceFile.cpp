// Replaces a file's contents atomically: the old file or the whole new one, never a part.
#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/File.h"
#include "platform/FileError.h"

namespace platform {
namespace {

// The permissions a newly created file gets: 0666 less the process's umask, read without
// changing it (umask() would, for a moment, for the whole host process).
mode_t NewFileMode() {
  std::string status;
  try {
    status = ReadWholeFile("/proc/self/status");
  } catch (const FileError&) {
    return 0644;
  }
  const std::size_t at = status.find("\nUmask:");
  if (at == std::string::npos) return 0644;
  const unsigned long mask = std::strtoul(status.c_str() + at + 7, nullptr, 8);
  return static_cast<mode_t>(0666 & ~mask);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// The name of the temporary file: hidden, beside the target, and short enough for the folder
// even when the target's own name is near the system's limit.
std::string TemporaryPattern(const std::filesystem::path& target) {
  std::string name = target.filename().string();
  if (name.size() > 200) name.resize(200);
  return (FolderOf(target) / ("." + name + ".XXXXXX")).string();
}

}  // namespace

FileReplacement::FileReplacement(const std::filesystem::path& target, std::string_view bytes, ReplaceTarget kind)
    : m_given(target), m_target(target) {
  if (!target.has_filename()) throw FileError(target, "not a file name");
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && (errno != ENOENT || kind == ReplaceTarget::kExisting)) throw FileError::FromErrno(target);
  if (exists) {
    if (S_ISDIR(st.st_mode)) throw FileError::FromErrno(target, EISDIR);
    if (!S_ISREG(st.st_mode)) throw FileError(target, "not a regular file");
    // A file the user may not write stays as it is, as writing it in place would leave it.
    OpenFile writable(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (writable.Get() < 0) throw FileError::FromErrno(target);
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(target.c_str(), nullptr), &std::free);
    if (!real) throw FileError::FromErrno(target);
    m_target = real.get();
  }

  std::string temporary = TemporaryPattern(m_target);
  OpenFile out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.Get() < 0) throw FileError::FromErrno(target);
  // Giving the file to its old owner needs rights only root has; the owner writing it needs none,
  // so a refusal is no failure.
  if (exists && ::fchown(out.Get(), st.st_uid, st.st_gid) != 0) errno = 0;
  // An existing file keeps its permissions (mkostemp gives 0600); a new one gets the usual ones.
  bool ok = ::fchmod(out.Get(), exists ? (st.st_mode & 07777) : NewFileMode()) == 0 && WriteAll(out.Get(), bytes) &&
       SyncFile(out.Get()) == 0;
  int error = errno;
  if (out.Close() != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    throw FileError::FromErrno(target, error);
  }
  m_temporary = std::move(temporary);
}

FileReplacement::~FileReplacement() {
  if (m_state == State::kStaged && !m_temporary.empty()) ::unlink(m_temporary.c_str());
  if (m_state == State::kCommitted) Undo();
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : m_given(std::move(other.m_given)),
      m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)),
      m_kept(std::move(other.m_kept)),
      m_keptByRename(other.m_keptByRename),
      m_state(other.m_state) {
  other.m_temporary.clear();
  other.m_kept.clear();
  other.m_state = State::kDone;
}

void FileReplacement::Commit() {
  if (m_state != State::kStaged || m_temporary.empty()) throw FileError(m_given, "nothing to write");
  struct stat st {};
  if (::lstat(m_target.c_str(), &st) == 0) {
    // The old file gets a second name first, so that it can come back whatever happens next. The
    // temporary file's name is this process's own, so the second name derived from it is free.
    std::string kept = m_temporary + ".old";
    if (::link(m_target.c_str(), kept.c_str()) != 0) {
      // A file system without hard links: the old file moves aside, never over another file.
      if (errno == EEXIST || ::renameat2(AT_FDCWD, m_target.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) != 0)
        throw FileError::FromErrno(m_given);
      m_keptByRename = true;
    }
    m_kept = std::move(kept);
  }
  if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    const int error = errno;
    if (m_keptByRename)
      ::rename(m_kept.c_str(), m_target.c_str());
    else if (!m_kept.empty())
      ::unlink(m_kept.c_str());
    m_kept.clear();
    m_keptByRename = false;
    throw FileError::FromErrno(m_given, error);
  }
  m_temporary.clear();
  m_state = State::kCommitted;
  // Until the folder is flushed a power cut can still bring back the old name: a caller that
  // goes on (a database commit naming the file) must not, so the replacement goes back.
  try {
    SyncFolderOf(m_target);
  } catch (const FileError& e) {
    Undo();
    throw FileError(m_given, e.Reason());
  }
}

void FileReplacement::Undo() noexcept {
  if (m_state != State::kCommitted) return;
  if (!m_kept.empty())
    ::rename(m_kept.c_str(), m_target.c_str());
  else
    ::unlink(m_target.c_str());
  m_kept.clear();
  m_state = State::kDone;
  try {
    SyncFolderOf(m_target);
  } catch (const FileError&) {
    // The old file is back under its name; only when that reaches the disk is the system's.
  }
}

void FileReplacement::Finish() noexcept {
  if (m_state != State::kCommitted) return;
  if (!m_kept.empty()) ::unlink(m_kept.c_str());
  m_kept.clear();
  m_state = State::kDone;
}

void ReplaceFile(const std::filesystem::path& target, std::string_view bytes, ReplaceTarget kind) {
  FileReplacement replacement(target, bytes, kind);
  replacement.Commit();
  replacement.Finish();
}

}  // namespace platform
