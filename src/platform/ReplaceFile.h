#pragma once
// Replacing a file's contents so that a reader sees the old file or the whole new one, never a
// part, and so that a failure at any step leaves the old file as it was and nothing beside it.
//
// The new bytes go to a temporary file in the target's folder and reach the disk; Commit then
// renames that file over the target in one step. Until Finish, the old file stays reachable under
// a second name in the same folder, so Undo can put it back exactly (same contents, permissions
// and modification time): several files can then be replaced all together or not at all.
//
// A symbolic link stays a link: the file it points to gets the new contents. An existing target
// keeps its permissions (and its owner where the process may give it); a new one gets 0666 less
// the umask. Every failure is a platform::FileError naming the target as it was given.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class ReplaceTarget {
  kExisting,       // the target must already be a file the process may write
  kExistingOrNew,  // a missing target is created
};

class FileReplacement {
 public:
  // Writes `bytes` to a temporary file beside `target` and flushes it to the disk. Throws
  // FileError, leaving nothing behind, when the target is no writable regular file (or is
  // missing, for kExisting) or the folder cannot take the new file.
  FileReplacement(const std::filesystem::path& target, std::string_view bytes, ReplaceTarget kind);
  // Removes the temporary file when never committed; undoes a commit that was not finished.
  ~FileReplacement();
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Puts the new contents in place of the target. Throws FileError, changing nothing, on failure.
  void Commit();
  // After Commit: the old file back in place, or no file where there was none before. Several
  // replacements are undone in the reverse order of their commits.
  void Undo() noexcept;
  // After Commit: the replacement stays and the old file's second name goes.
  void Finish() noexcept;

 private:
  enum class State { kStaged, kCommitted, kDone };

  std::filesystem::path m_given;     // the target as named by the caller, for messages
  std::filesystem::path m_target;    // the file that is replaced, symbolic links resolved
  std::string m_temporary;           // the new contents until Commit
  std::string m_kept;                // the old file's second name from Commit until Finish or Undo
  bool m_keptByRename = false;       // the old file left the target's name (no hard links there)
  State m_state = State::kStaged;
};

// Replaces `target` by `bytes` in one step: stage, commit and finish. Throws FileError.
void ReplaceFile(const std::filesystem::path& target, std::string_view bytes, ReplaceTarget kind);

}  // namespace platform
