// The base file table: reading byte by byte, writing back, and writes that must not happen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseFixture.h"
#include "ModuleLoader.h"
#include "components/CCsvFile.h"
#include "platform/FileError.h"

namespace fs = std::filesystem;

namespace {

// One input with the table expected from it. The last member defaults to 0, so a case names it
// only when it expects short lines.
struct ParseCase {
  const char* what;
  std::string bytes;
  std::size_t rows, cols;
  bool ragged;
  std::vector<std::u16string> cells;
  std::size_t shortLines = 0;
};

class CCsvFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CCsvFileParse, GivesTheTable) {
  const ParseCase& c = GetParam();
  TempDir dir;
  PutBytes(dir / "t.csv", c.bytes);
  CCsvFile t;
  t.Read(dir / "t.csv");
  EXPECT_EQ(t.m_rows, c.rows);
  EXPECT_EQ(t.m_cols, c.cols);
  EXPECT_EQ(t.m_ragged, c.ragged);
  EXPECT_EQ(t.m_shortLines, c.shortLines);
  // The cells of a ragged table are not part of what is checked; those cases leave the list empty.
  if (!c.ragged) {
    EXPECT_EQ(t.m_cells, c.cells);
  }
}

// The longest field the reader accepts; one byte more turns the whole table ragged.
const std::string k198(198, 'x');

// The first line sets the column count, and a line counts as a row only once its CR LF is read.
// After the last CR LF only fields closed by a separator are kept: "a;b\r\nc;d" gives 1 row but
// the cells a, b and c. A blank line among wider ones is not ragged; it adds a single empty cell
// and is counted as short, so 3 rows of 2 columns hold 5 cells. A CR that follows another CR is
// plain data, so the LF after it ends no line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCsvFileParse,
    ::testing::Values(
        ParseCase{"empty file", "", 0, 1, false, {}},
        ParseCase{"two lines", "a;b\r\nc;d\r\n", 2, 2, false, {u"a", u"b", u"c", u"d"}},
        ParseCase{"code page 1251", Cp1251("Пропан;Ёж\r\n"), 1, 2, false, {u"Пропан", u"Ёж"}},
        ParseCase{"lone CR is data", "a\rb;c\r\n", 1, 2, false, {u"a\rb", u"c"}},
        ParseCase{"CR before a separator", "a\r;b\r\n", 1, 2, false, {u"a\r", u"b"}},
        ParseCase{"second CR starts no line end", "a\r\r\nb;c\r\n", 1, 2, false, {u"a\r\r\nb", u"c"}},
        ParseCase{"lone LF is data", "a\nb;c\r\n", 1, 2, false, {u"a\nb", u"c"}},
        ParseCase{"last line without CR LF", "a;b\r\nc;d", 1, 2, false, {u"a", u"b", u"c"}},
        ParseCase{"surplus cells after the last line", "a;b\r\n;x;", 1, 2, false, {u"a", u"b", u"", u"x"}},
        ParseCase{"CR as the very last byte", "a;b\r\nc\r", 1, 2, false, {u"a", u"b"}},
        ParseCase{"header 3 fields, data 2", "a;b;c\r\nd;e\r\n", 2, 0, true, {}},
        ParseCase{"data with more separators", "a;b\r\nc;d;e\r\nf;g\r\n", 3, 0, true, {}},
        ParseCase{"blank line among others", "a;b\r\n\r\nc;d\r\n", 3, 2, false, {u"a", u"b", u"", u"c", u"d"}, 1},
        ParseCase{"one column throughout", "a\r\nb\r\n", 2, 1, false, {u"a", u"b"}},
        ParseCase{"blank header, then separators", "\r\na;b\r\n", 2, 0, true, {}},
        ParseCase{"field of 198 bytes", "a;" + k198 + "\r\n", 1, 2, false, {u"a", std::u16string(198, u'x')}},
        ParseCase{"field of 199 bytes", "a;" + k198 + "x\r\n", 1, 0, true, {}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores. Two descriptions that differ
      // only in replaced characters would collide, and names must be unique within the suite. The
      // cast is needed because isalnum is undefined for negative values.
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(CCsvFile, ReadOfAMissingFileRaisesAndKeepsTheTable) {
  TempDir dir;
  PutBytes(dir / "t.csv", "a;b\r\n");
  CCsvFile t;
  t.Read(dir / "t.csv");
  EXPECT_THROW(t.Read(dir / "missing.csv"), platform::FileError);
  EXPECT_THROW(t.Read(dir.path()), platform::FileError);  // a folder cannot be read as a file
  // Both failed reads must leave the rows and cells of the earlier successful one.
  EXPECT_EQ(t.m_rows, 1u);
  EXPECT_EQ(t.m_cells, (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(CCsvFile, ReadThenWriteGivesTheSameBytes) {
  // In the second entry "\r\r\nd" is a single field, which makes two lines of 3 fields each. The
  // empty file has no rows but one column, so it is written and empties the target, unlike a table
  // that was never read.
  const std::string files[] = {
      BaseHeader() + Cp1251("Пропан;Propane;3;Парафины;300;1.0268;0.5005;-42.1;44.097;112.5;97.1;1290\r\n"),
      "a\rb;c\r;\r\r\nd\r\n;e;f\r\n",  // CRs as data in every position that allows them
      "x;y;z;1;2;3;4;5;6;7;8;9;extra;more\r\n;;;;;;;;;;;;;\r\n",
      "",
      "\r\n\r\n",
  };
  for (const std::string& bytes : files) {
    TempDir dir;
    PutBytes(dir / "t.csv", bytes);
    // Longer than some of the inputs, so that bytes left over from the old file would show up in
    // the comparison.
    PutBytes(dir / "copy.csv", "old and longer contents that must go away entirely\r\n");
    CCsvFile t;
    t.Read(dir / "t.csv");
    t.Write(dir / "copy.csv");
    EXPECT_EQ(GetBytes(dir / "copy.csv"), bytes);
  }
}

// Unlike a refused field, these cases raise nothing: the caller cannot tell from Write that the
// file was left alone.
TEST(CCsvFile, TablesWithoutAShapeAreSilentlyNotWritten) {
  TempDir dir;
  const std::string old = "keep;me\r\n";
  PutBytes(dir / "t.csv", old);

  CCsvFile neverRead;  // no rows, no columns: writing it would empty the file
  neverRead.Write(dir / "t.csv");
  EXPECT_EQ(GetBytes(dir / "t.csv"), old);

  CCsvFile mismatched;
  PutBytes(dir / "in.csv", "a;b\r\n");
  mismatched.Read(dir / "in.csv");
  // Three cells now stand against 1 row of 2 columns.
  mismatched.m_cells.push_back(u"c");
  mismatched.Write(dir / "t.csv");
  EXPECT_EQ(GetBytes(dir / "t.csv"), old);

  CCsvFile ragged;
  // The lines have 2, 1 and 3 fields, 6 in all, just as many as three whole lines of 2. A count of
  // the fields alone would not show that this table is ragged.
  PutBytes(dir / "in.csv", "a;b\r\nc\r\nd;e;f\r\n");
  ragged.Read(dir / "in.csv");
  ragged.Write(dir / "t.csv");
  EXPECT_EQ(GetBytes(dir / "t.csv"), old);
}

TEST(CCsvFile, WriteNeedsAnExistingWritableFile) {
  TempDir dir;
  CCsvFile t;
  PutBytes(dir / "in.csv", "a;b\r\n");
  t.Read(dir / "in.csv");
  EXPECT_THROW(t.Write(dir / "missing.csv"), platform::FileError);
  // Write replaces an existing file and must not create one.
  EXPECT_FALSE(fs::exists(dir / "missing.csv"));
  // A file where a folder should be: the path cannot exist.
  PutBytes(dir / "folder", "");
  EXPECT_THROW(t.Write(dir / "folder" / "t.csv"), platform::FileError);
  fs::create_directory(dir / "sub");
  EXPECT_THROW(t.Write(dir / "sub"), platform::FileError);
  // Only in.csv, folder and sub: none of the refused writes left a temporary file.
  EXPECT_EQ(EntriesIn(dir.path()), 3u);
}

// A cell text that Write must refuse, with the part of the message that names its place. The
// column counts from 0 while the message counts fields from 1, so column 2 is reported as field 3.
struct RefusedCell {
  const char* what;
  std::u16string text;
  std::size_t column;  // of the second line
  const char* reason;
};

// A text that would not read back as written ends the write with an error naming the place;
// the file keeps its old bytes and no temporary file is left.
TEST(CCsvFile, FieldsThatWouldNotReadBackAreRefused) {
  // The length limit applies to code page 1251 bytes, where "я" takes one, so 199 of them are one
  // too many. A closing CR is refused in the last field because the line would end in "\r\r\n",
  // which reads back as data and runs into the next line; before a separator a CR is allowed.
  const RefusedCell cases[] = {
      {"no code page 1251 byte", u"a日b", 0, "line 2, field 1 holds a character"},
      {"over 198 bytes", std::u16string(199, u'я'), 1, "line 2, field 2 is longer than 198 bytes"},
      {"separator", u"a;b", 0, "line 2, field 1 holds \";\""},
      {"line end inside", u"a\r\nb", 0, "line 2, field 1 holds \";\""},
      {"CR closing the last field", u"x\r", 2, "line 2, field 3 holds \";\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string old = "h1;h2;h3\r\na;b;c\r\n";
    PutBytes(dir / "t.csv", old);
    CCsvFile t;
    t.Read(dir / "t.csv");
    // The three header cells come first, so column 1 of the second line is cell 4.
    t.m_cells[3 + c.column] = c.text;
    try {
      t.Write(dir / "t.csv");
      // Records the failure without leaving the test, so the checks of the file below still run.
      ADD_FAILURE() << "written";
    } catch (const platform::FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      // The error names the file the caller asked for, not a temporary one.
      EXPECT_EQ(e.Path(), dir / "t.csv");
    }
    EXPECT_EQ(GetBytes(dir / "t.csv"), old);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
  }
}

TEST(CCsvFile, LinesOverTheLimitAreRefused) {
  TempDir dir;
  // 60 fields of 190 bytes: 11 461 bytes with separators and CR LF; 50 of them fit.
  auto lineOf = [](int fields) {
    std::string line;
    for (int i = 0; i < fields; ++i) line += (i ? ";" : "") + std::string(190, 'a');
    return line + "\r\n";
  };
  const std::string line = lineOf(60), fits = lineOf(50);
  // Guards the samples themselves: if the limit changed, they might no longer lie on either side
  // of it. The shorter line has 50 * 190 + 49 + 2 = 9551 bytes.
  ASSERT_GT(line.size(), CCsvFile::kMaxLineBytes);
  ASSERT_LE(fits.size(), CCsvFile::kMaxLineBytes);

  PutBytes(dir / "fits.csv", fits);
  CCsvFile t;
  t.Read(dir / "fits.csv");
  t.Write(dir / "fits.csv");
  EXPECT_EQ(GetBytes(dir / "fits.csv"), fits);

  PutBytes(dir / "long.csv", line);
  t.Read(dir / "long.csv");  // reading knows no line limit
  ASSERT_EQ(t.m_cols, 60u);
  // The table in memory keeps its 60 columns; the short contents only make an unwanted write
  // visible.
  PutBytes(dir / "long.csv", "old\r\n");
  EXPECT_THROW(t.Write(dir / "long.csv"), platform::FileError);
  EXPECT_EQ(GetBytes(dir / "long.csv"), "old\r\n");
}

// A write that fails half-way (here at a file size limit, which stops root as well) leaves
// the old file as it was and no temporary file behind.
TEST(CCsvFile, AWriteFailingHalfWayKeepsTheOldFile) {
  TempDir dir;
  const std::string old = "h;v\r\nold;1\r\n";
  PutBytes(dir / "t.csv", old);
  std::string big = "h;v\r\n";
  // Gives 27 785 bytes with the header line, well past the 4096 allowed below, so the write cannot
  // complete.
  for (int i = 0; i < 2000; ++i) big += "name" + std::to_string(i) + ";" + std::to_string(i) + "\r\n";
  PutBytes(dir / "big.csv", big);
  CCsvFile t;
  t.Read(dir / "big.csv");

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process; ignored, the write over the limit fails with EFBIG
  // instead.
  auto savedSignal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit is lowered, since a process may raise that again up to the hard limit
  // without privileges.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The limit holds for the whole process, test output included, so the outcome is kept in
  // variables and checked after the limit is restored.
  bool thrown = false;
  std::string reason;
  try {
    t.Write(dir / "t.csv");
  } catch (const platform::FileError& e) {
    thrown = true;
    reason = e.Reason();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, savedSignal);

  EXPECT_TRUE(thrown);
  // The reason must be that of the failed write itself, not of any cleanup after it.
  EXPECT_EQ(reason, std::strerror(EFBIG));
  EXPECT_EQ(GetBytes(dir / "t.csv"), old);
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST(CCsvFile, WriteKeepsPermissionsAndSymbolicLinks) {
  TempDir dir;
  PutBytes(dir / "real.csv", "a;b\r\n");
  // Set explicitly so that the expected permissions do not depend on the umask.
  fs::permissions(dir / "real.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
  // The link's target is relative, so it resolves against the link's folder and not the working
  // directory.
  fs::create_symlink("real.csv", dir / "link.csv");
  CCsvFile t;
  PutBytes(dir / "in.csv", "c;d\r\n");
  t.Read(dir / "in.csv");
  t.Write(dir / "link.csv");
  // Renaming a new file onto the link's own path would replace the link and leave real.csv with
  // its old bytes.
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(GetBytes(dir / "real.csv"), "c;d\r\n");
  EXPECT_EQ(fs::status(dir / "real.csv").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(EntriesIn(dir.path()), 3u);
}

}  // namespace
