#include "report/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The permissions a newly created file gets: 0666 less the process's umask, read without
// changing it (umask() would, for a moment, for the whole host process).
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
      return static_cast<mode_t>(0666 & ~mask);
    }
  }
  return 0644;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

PendingFile::~PendingFile() {
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::move(other.m_temporary)) {
  other.m_temporary.clear();
}

bool PendingFile::Write(const std::filesystem::path& target, std::string_view bytes, std::string& failure) {
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
  m_target = target;
  if (!target.has_filename()) {
    failure = target.string() + ": not a file name";
    return false;
  }
  // A file the user may not write stays as it is, as a direct write would leave it.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
    failure = target.string() + ": " + std::strerror(errno);
    return false;
  }
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    failure = target.string() + ": " + std::strerror(errno);
    return false;
  }
  // An existing file keeps its permissions; a new one gets the usual ones.
  struct stat existing {};
  mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
  bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    failure = target.string() + ": " + std::strerror(error);
    return false;
  }
  m_temporary = temporary;
  return true;
}

bool PendingFile::Commit(std::string& failure) {
  if (m_temporary.empty()) {
    failure = m_target.string() + ": nothing to write";
    return false;
  }
  if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    failure = m_target.string() + ": " + std::strerror(errno);
    return false;
  }
  m_temporary.clear();
  return true;
}
