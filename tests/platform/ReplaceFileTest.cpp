// Replacing a file: the whole new contents or the old file exactly, and nothing left beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "ModuleLoader.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/ReplaceFile.h"

namespace fs = std::filesystem;
using platform::FileReplacement;
using platform::ReplaceFile;
using platform::ReplaceTarget;
using testfiles::ReadFile;
using testfiles::WriteFile;

namespace {

std::size_t Entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// What a reader cannot tell apart: the bytes, the permissions, the date and the file itself.
struct FileState {
  std::string bytes;
  mode_t mode = 0;
  fs::file_time_type time;
  ino_t inode = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return FileState{ReadFile(file), st.st_mode, fs::last_write_time(file), st.st_ino};
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  fs::path Old(const std::string& name, const std::string& bytes) {
    fs::path file = dir / name;
    WriteFile(file, bytes);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24));
    return file;
  }
  TempDir dir;
};

TEST_F(ReplaceFileTest, ReplacesWholeKeepingPermissionsAndLinks) {
  fs::path file = Old("base.csv", "old contents, longer than the new");
  ReplaceFile(file, "new", ReplaceTarget::kExisting);
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(dir.path()), 1u);

  // Through a symbolic link the link stays and the file it names gets the contents.
  fs::create_symlink(file, dir / "link.csv");
  ReplaceFile(dir / "link.csv", "through the link", ReplaceTarget::kExisting);
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(ReadFile(file), "through the link");

  ReplaceFile(dir / "new.html", "created", ReplaceTarget::kExistingOrNew);
  EXPECT_EQ(ReadFile(dir / "new.html"), "created");
  EXPECT_EQ(Entries(dir.path()), 3u);
}

// Each refusal names the target as given and leaves the folder as it was.
TEST_F(ReplaceFileTest, ARefusalChangesNothing) {
  fs::path file = Old("base.csv", "old");
  fs::create_directory(dir / "folder");
  ::mkfifo((dir / "fifo").c_str(), 0600);
  const FileState before = StateOf(file);
  struct Case {
    const char* what;
    fs::path target;
    ReplaceTarget kind;
    std::string reason;
  };
  const Case cases[] = {
      {"missing where it must exist", dir / "missing.csv", ReplaceTarget::kExisting, "No such file or directory"},
      {"a folder", dir / "folder", ReplaceTarget::kExistingOrNew, "Is a directory"},
      {"not a regular file", dir / "fifo", ReplaceTarget::kExistingOrNew, "not a regular file"},
      {"no such folder", dir / "none" / "report.html", ReplaceTarget::kExistingOrNew, "No such file or directory"},
      {"no file name", dir.path() / "", ReplaceTarget::kExistingOrNew, "not a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReplaceFile(c.target, "new", c.kind);
      ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(e.Path(), c.target);
      EXPECT_EQ(e.Reason(), c.reason);
    }
    EXPECT_EQ(Entries(dir.path()), 3u);
  }
  // A file the user may not write is not replaced behind the user's back (root may write anyway).
  fs::permissions(file, fs::perms::owner_read);
  if (::access(file.c_str(), W_OK) != 0) {
    EXPECT_THROW(ReplaceFile(file, "new", ReplaceTarget::kExisting), platform::FileError);
    EXPECT_EQ(ReadFile(file), "old");
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(StateOf(file), before);
}

// Several files replaced together: until Finish, Undo puts back every old file as it was (the
// same file, with its date) and removes every new one, also for two names of one file.
TEST_F(ReplaceFileTest, CommittedReplacementsUndoneInReverseLeaveEveryOldFileExactly) {
  fs::path a = Old("a.xml", "old a");
  fs::path b = dir / "b.html";  // none before
  fs::create_symlink(a, dir / "also-a.xml");
  const FileState before = StateOf(a);
  {
    std::vector<FileReplacement> replacements;
    replacements.emplace_back(a, "new a", ReplaceTarget::kExistingOrNew);
    replacements.emplace_back(b, "new b", ReplaceTarget::kExistingOrNew);
    replacements.emplace_back(dir / "also-a.xml", "newer a", ReplaceTarget::kExistingOrNew);
    EXPECT_EQ(ReadFile(a), "old a");  // staged only
    for (FileReplacement& r : replacements) r.Commit();
    EXPECT_EQ(ReadFile(a), "newer a");
    EXPECT_EQ(ReadFile(b), "new b");
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) it->Undo();
  }
  EXPECT_EQ(StateOf(a), before);
  EXPECT_FALSE(fs::exists(b));
  EXPECT_EQ(Entries(dir.path()), 2u);

  // Dropped after Commit without Finish: undone as well; never committed: nothing happened.
  {
    FileReplacement committed(a, "new a", ReplaceTarget::kExisting);
    committed.Commit();
    FileReplacement staged(b, "new b", ReplaceTarget::kExistingOrNew);
  }
  EXPECT_EQ(StateOf(a), before);
  EXPECT_EQ(Entries(dir.path()), 2u);

  // Finished: the new contents stay and the old file's second name is gone.
  FileReplacement done(a, "new a", ReplaceTarget::kExisting);
  done.Commit();
  done.Finish();
  done.Undo();
  EXPECT_EQ(ReadFile(a), "new a");
  EXPECT_EQ(Entries(dir.path()), 2u);
}

// A write the disk refuses part-way, and a flush that fails for the file or for its folder: the
// target keeps its old contents exactly and no temporary file stays beside it.
TEST_F(ReplaceFileTest, AFailedWriteOrFlushLeavesTheOldFileAndNothingBeside) {
  struct FailingFlush {
    const char* what;
    platform::SyncCall sync;
  };
  const FailingFlush flushes[] = {
      {"the file's flush fails", [](int fd) {
         struct stat st {};
         if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return ::fsync(fd);
         errno = EIO;
         return -1;
       }},
      {"the folder's flush fails", [](int fd) {
         struct stat st {};
         if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) return ::fsync(fd);
         errno = EIO;
         return -1;
       }},
  };
  fs::path file = Old("base.csv", "old");
  const FileState before = StateOf(file);
  for (const FailingFlush& f : flushes) {
    SCOPED_TRACE(f.what);
    const platform::SyncCall system = platform::ReplaceSyncCall(f.sync);
    EXPECT_THROW(ReplaceFile(file, "new", ReplaceTarget::kExisting), platform::FileError);
    EXPECT_THROW(ReplaceFile(dir / "new.csv", "new", ReplaceTarget::kExistingOrNew), platform::FileError);
    platform::ReplaceSyncCall(system);
    EXPECT_EQ(StateOf(file), before);
    EXPECT_EQ(Entries(dir.path()), 1u);
  }

  // A file size limit stops the write after a few bytes (as a full disk would).
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(ReplaceFile(file, "new contents longer than four bytes", ReplaceTarget::kExisting), platform::FileError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(StateOf(file), before);
  EXPECT_EQ(Entries(dir.path()), 1u);
}

}  // namespace
