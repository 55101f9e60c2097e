#pragma once
// The one exception type of the platform's file operations: the path and the system's text.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

class FileError : public std::runtime_error {
 public:
  FileError(const std::filesystem::path& path, const std::string& reason, int code = 0)
      : std::runtime_error(path.string() + ": " + reason), m_path(path), m_reason(reason), m_code(code) {}

  // From the errno of the failed call.
  static FileError FromErrno(const std::filesystem::path& path, int error = errno) {
    return FileError(path, std::strerror(error), error);
  }

  const std::filesystem::path& Path() const { return m_path; }
  const std::string& Reason() const { return m_reason; }
  // The system's error number; 0 for a failure the system did not report.
  int Code() const { return m_code; }

 private:
  std::filesystem::path m_path;
  std::string m_reason;
  int m_code = 0;
};

}  // namespace platform
