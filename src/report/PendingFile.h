#pragma once
// A file's new contents waiting beside it under a temporary name: Commit renames them over the
// file in one step, so a reader sees the old file or the whole new one, never a part. Until
// committed, the temporary file is removed when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Writes `bytes` to a new temporary file beside `target`, to the disk. False, with `failure`
  // saying why, when the folder cannot take it or `target` may not be written.
  bool Write(const std::filesystem::path& target, std::string_view bytes, std::string& failure);
  // Puts the new contents in place of `target`.
  bool Commit(std::string& failure);

 private:
  std::filesystem::path m_target;
  std::string m_temporary;  // empty once committed or removed
};
