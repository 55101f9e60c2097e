#include "components/CCsvFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/FileError.h"
#include "platform/Text.h"

namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }
  // Closes now, reporting the result: a failed close can mean the data never reached the disk.
  int Close() {
    int r = ::close(m_fd);
    m_fd = -1;
    return r;
  }

 private:
  int m_fd;
};

// A temporary file that disappears unless it was renamed into place.
struct TemporaryFile {
  std::string name;
  bool placed = false;
  ~TemporaryFile() {
    if (!name.empty() && !placed) ::unlink(name.c_str());
  }
};

std::string ReadAllBytes(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) throw platform::FileError::FromErrno(path);
  std::string bytes;
  struct stat st {};
  if (::fstat(file.Get(), &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(file.Get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw platform::FileError::FromErrno(path);
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

// False with errno set when a write fails (a full disk, a file size limit).
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Puts `bytes` in place of the contents of the existing file `path` so that, whatever fails,
// the file holds either all of its old bytes or all of the new ones.
void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
  // The file must exist and take writing, as when it is written in place. O_NONBLOCK keeps a
  // FIFO without a reader from hanging the user interface; it changes nothing for a file.
  struct stat st {};
  {
    FileDescriptor existing(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (existing.Get() < 0) throw platform::FileError::FromErrno(path);
    if (::fstat(existing.Get(), &st) != 0) throw platform::FileError::FromErrno(path);
    if (!S_ISREG(st.st_mode)) throw platform::FileError(path, "not a regular file");
  }
  // Through a symbolic link the link stays and its target gets the new contents.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) throw platform::FileError::FromErrno(path);
  const std::filesystem::path target(real.get());

  TemporaryFile temporary;
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  FileDescriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
  if (out.Get() < 0) throw platform::FileError::FromErrno(path);
  temporary.name = pattern;
  // The new file keeps the old one's permissions (mkostemp gives 0600).
  if (::fchmod(out.Get(), st.st_mode & 07777) != 0) throw platform::FileError::FromErrno(path);
  // Giving the file to its old owner needs rights only root has; the owner writing it needs nothing.
  if (::fchown(out.Get(), st.st_uid, st.st_gid) != 0) {
  }
  if (!WriteAll(out.Get(), bytes)) throw platform::FileError::FromErrno(path);
  if (::fsync(out.Get()) != 0) throw platform::FileError::FromErrno(path);
  if (out.Close() != 0) throw platform::FileError::FromErrno(path);
  if (::rename(temporary.name.c_str(), target.c_str()) != 0) throw platform::FileError::FromErrno(path);
  temporary.placed = true;
  // The rename itself reaches the disk with the folder's entry.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
}

std::string FieldPlace(std::size_t cell, std::size_t cols) {
  return "line " + std::to_string(cell / cols + 1) + ", field " + std::to_string(cell % cols + 1);
}

}  // namespace

void CCsvFile::Read(const std::filesystem::path& path) { Parse(ReadAllBytes(path)); }

void CCsvFile::Parse(std::string_view bytes) {
  std::vector<std::u16string> cells;
  std::string field;
  field.reserve(kMaxFieldBytes);
  std::size_t separators = 0;  // in the current line
  std::size_t expected = 0;    // separators every line should have
  std::size_t lines = 0;
  std::size_t linesWithoutSeparator = 0;
  bool ragged = false;

  auto append = [&](char b) {
    // A field that does not fit could not be written back as it stands.
    if (field.size() < kMaxFieldBytes)
      field.push_back(b);
    else
      ragged = true;
  };
  auto storeField = [&] {
    cells.push_back(platform::FromCp1251(field));
    field.clear();
  };
  auto endLine = [&] {
    storeField();
    if (separators == 0)
      ++linesWithoutSeparator;
    else if (separators == expected) {
    } else if (lines == 0)
      expected = separators;
    else {
      ragged = true;
      expected = 0;
    }
    ++lines;
    separators = 0;
  };

  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    char b = bytes[i++];
    if (b == '\r') {
      if (i == n) {  // a CR as the last byte: data of a field that is never stored
        append(b);
        break;
      }
      char next = bytes[i++];
      if (next == '\n') {
        endLine();
        continue;
      }
      append(b);
      if (next == ';') {
        storeField();
        ++separators;
      } else {
        append(next);  // a second CR is data too, never the start of a CR LF
      }
    } else if (b == ';') {
      storeField();
      ++separators;
    } else {
      append(b);
    }
  }
  // The bytes after the last CR LF form no line: their fields ended by ";" stay as surplus
  // cells, the unterminated last field is dropped.

  m_cells = std::move(cells);
  m_rows = lines;
  m_ragged = ragged;
  m_cols = ragged ? 0 : expected + 1;
  m_shortLines = m_cols > 1 ? linesWithoutSeparator : 0;
}

void CCsvFile::Write(const std::filesystem::path& path) const {
  if (m_cols == 0 || m_rows * m_cols != m_cells.size()) return;

  std::string bytes;
  std::string encoded;
  for (std::size_t r = 0; r < m_rows; ++r) {
    const std::size_t lineStart = bytes.size();
    for (std::size_t k = 0; k < m_cols; ++k) {
      const std::size_t cell = r * m_cols + k;
      if (!platform::ToCp1251(m_cells[cell], encoded))
        throw platform::FileError(path, FieldPlace(cell, m_cols) +
                                            " holds a character that code page 1251 cannot store; nothing was written");
      if (encoded.size() > kMaxFieldBytes)
        throw platform::FileError(path, FieldPlace(cell, m_cols) + " is longer than " +
                                            std::to_string(kMaxFieldBytes) + " bytes; nothing was written");
      if (k > 0) bytes.push_back(';');
      bytes += encoded;
    }
    bytes += "\r\n";
    if (bytes.size() - lineStart > kMaxLineBytes)
      throw platform::FileError(path, "line " + std::to_string(r + 1) + " is longer than " +
                                          std::to_string(kMaxLineBytes) + " bytes; nothing was written");
  }

  // A ";" or a CR LF inside a field, or a CR ending the last field of a line, would split or
  // join lines on the next reading: what is written must read back as this very table.
  CCsvFile check;
  check.Parse(bytes);
  if (check.m_rows != m_rows || check.m_cols != m_cols || check.m_cells != m_cells) {
    std::size_t cell = 0;
    while (cell < m_cells.size() && cell < check.m_cells.size() && m_cells[cell] == check.m_cells[cell]) ++cell;
    if (cell >= m_cells.size()) cell = m_cells.empty() ? 0 : m_cells.size() - 1;
    throw platform::FileError(path, FieldPlace(cell, m_cols) +
                                        " holds \";\" or a line end and would not read back; nothing was written");
  }

  ReplaceFileContents(path, bytes);
}
