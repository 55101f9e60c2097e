// Files opened, read whole and flushed, every failure a platform::FileError naming the path.
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/FileError.h"

namespace platform {
namespace {

std::atomic<SyncCall> g_sync{&::fsync};

}  // namespace

OpenFile::~OpenFile() {
  if (m_fd >= 0) ::close(m_fd);
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

int OpenFile::Close() noexcept {
  if (m_fd < 0) return 0;
  const int r = ::close(m_fd);
  m_fd = -1;
  return r;
}

OpenFile OpenForReading(const std::filesystem::path& path) {
  OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.IsOpen()) throw FileError::FromErrno(path);
  // Reads wait for data as usual; only the open must not wait for a writer.
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

std::size_t ReadUpTo(int fd, char* into, std::size_t size, const std::filesystem::path& path) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::read(fd, into + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError::FromErrno(path);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

namespace {

// A pipe would wait for a writer, and a device like /dev/zero never ends.
void CheckRegular(const std::filesystem::path& path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) throw FileError::FromErrno(path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw FileError(path, "not a regular file");
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path) {
  // Looked at before it is opened, and once more after, in case it was replaced meanwhile.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw FileError::FromErrno(path);
  CheckRegular(path, st);
  const OpenFile file = OpenForReading(path);
  if (::fstat(file.Get(), &st) != 0) throw FileError::FromErrno(path);
  CheckRegular(path, st);
  // Sized once from the file; a file that grows meanwhile is still read to its end.
  std::string bytes(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0, '\0');
  bytes.resize(ReadUpTo(file.Get(), bytes.data(), bytes.size(), path));
  char more[65536];
  while (const std::size_t got = ReadUpTo(file.Get(), more, sizeof more, path)) bytes.append(more, got);
  return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int SyncFile(int fd) { return g_sync.load()(fd); }

void SyncFolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  OpenFile opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.IsOpen()) return;
  if (SyncFile(opened.Get()) != 0) throw FileError::FromErrno(file);
}

SyncCall ReplaceSyncCall(SyncCall call) { return g_sync.exchange(call); }

}  // namespace platform
