#pragma once
// Files as the system opens, reads and flushes them: a descriptor closed on every path out of a
// function, a whole file read at once, and the flush that makes a file, or a folder's names,
// survive a power cut. Every failure is a platform::FileError naming the path as it was given.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// An open descriptor, closed when it goes.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(int fd) noexcept : m_fd(fd) {}
  ~OpenFile();
  OpenFile(OpenFile&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int Get() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }
  // Closes now, reporting the result: a failed close can mean the data never reached the disk.
  // 0, or -1 with errno set.
  int Close() noexcept;

 private:
  int m_fd = -1;
};

// `path` opened for reading. A FIFO or a terminal never blocks the open nor becomes the
// process's terminal. Throws FileError.
OpenFile OpenForReading(const std::filesystem::path& path);

// Up to `size` bytes from `fd` into `into`; fewer only at the end of the file. Throws FileError
// naming `path` when a read fails.
std::size_t ReadUpTo(int fd, char* into, std::size_t size, const std::filesystem::path& path);

// The whole file as bytes, read to its end even when it grows meanwhile. Only a regular file
// is read, and that is known before it is opened: a pipe or a device given as a file is
// refused ("not a regular file"), never waited on or read without end. Throws FileError.
std::string ReadWholeFile(const std::filesystem::path& path);

// False with errno set when a write fails (a full disk, a file size limit).
bool WriteAll(int fd, std::string_view bytes);

// The file's contents and size on the disk before this returns: 0, or -1 with errno set.
int SyncFile(int fd);

// The folder holding `file` flushed, so that a name just given or taken there survives a power
// cut. A folder the process may not open for this (no read right) still holds the name, only its
// timing is the file system's; a failed flush throws FileError naming `file`.
void SyncFolderOf(const std::filesystem::path& file);

// Tests put a flush that fails in place of the system's (which is fsync) to see that a failure
// there loses nothing; returns the flush in place before.
using SyncCall = int (*)(int fd);
SyncCall ReplaceSyncCall(SyncCall call);

}  // namespace platform
