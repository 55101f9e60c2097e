// Reading a whole file: only a regular file, and nothing that could wait or read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "FileBytes.h"
#include "TempDir.h"
#include "platform/File.h"
#include "platform/FileError.h"

namespace fs = std::filesystem;

namespace {

TEST(ReadWholeFile, ReadsRegularFilesAndRefusesWhatIsNone) {
  TempDir dir;
  testfiles::WriteFile(dir / "base.csv", std::string(100000, 'x') + "end");
  EXPECT_EQ(platform::ReadWholeFile(dir / "base.csv"), std::string(100000, 'x') + "end");
  // A file the system sizes as empty still reads to its end.
  EXPECT_NE(platform::ReadWholeFile("/proc/self/status").find("Umask:"), std::string::npos);

  ASSERT_EQ(::mkfifo((dir / "pipe.cdf").c_str(), 0600), 0);
  const struct {
    fs::path path;
    const char* reason;
  } refused[] = {{dir / "pipe.cdf", "not a regular file"},  // no writer will ever come
                 {"/dev/zero", "not a regular file"},       // never ends
                 {dir.path(), "Is a directory"},
                 {dir / "missing.csv", "No such file or directory"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path.string());
    try {
      platform::ReadWholeFile(r.path);
      ADD_FAILURE() << "read";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(e.Path(), r.path);
      EXPECT_EQ(e.Reason(), r.reason);
    }
  }
}

}  // namespace
