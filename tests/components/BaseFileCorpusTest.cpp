// Replays every input the base file fuzzer found troublesome (base-file-corpus/) and its seeds,
// with the properties the fuzzer checks: a table written reads back as itself, a library saved
// loads and saves to the same bytes, and a refused write leaves every byte of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseFixture.h"
#include "ModuleLoader.h"
#include "components/CComponentLibrary.h"
#include "components/CCsvFile.h"
#include "platform/FileError.h"

namespace fs = std::filesystem;

namespace {

// Takes the regular files directly inside both folders, without descending into subfolders and in
// no fixed order. A folder that does not exist makes the iterator throw, which fails the test.
std::vector<fs::path> Inputs() {
  std::vector<fs::path> files;
  for (const char* folder : {ZELVAT_BASE_FILE_CORPUS, ZELVAT_BASE_FILE_SEEDS})
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

void CheckTable(const fs::path& file, const std::string& input) {
  PutBytes(file, input);
  CCsvFile table;
  table.Read(file);
  // Zero columns is the mark of a ragged table; an empty file still counts as one column.
  EXPECT_EQ(table.m_ragged, table.m_cols == 0);
  for (const auto& cell : table.m_cells) EXPECT_LE(cell.size(), CCsvFile::kMaxFieldBytes);
  // Write does nothing for such a table, so the file would still hold the input and the comparison
  // would prove nothing.
  if (!table.IsRectangular() || table.m_cells.size() != table.m_rows * table.m_cols) return;
  try {
    table.Write(file);
  } catch (const platform::FileError&) {
    EXPECT_EQ(GetBytes(file), input);
    return;
  }
  const std::string written = GetBytes(file);
  // Bytes after the last CR LF belong to no line and are dropped: "a;b\r\nc\r" is written as
  // "a;b\r\n", so the output is a prefix of the input rather than equal to it.
  EXPECT_EQ(input.compare(0, written.size(), written), 0) << "the lines are written as they were read";
  CCsvFile back;
  back.Read(file);
  EXPECT_EQ(back.m_rows, table.m_rows);
  EXPECT_EQ(back.m_cols, table.m_cols);
  EXPECT_EQ(back.m_cells, table.m_cells);
}

void CheckLibrary(const fs::path& file, const std::string& input) {
  PutBytes(file, input);
  CComponentLibrary library;
  if (!library.LoadBase(file)) {
    EXPECT_TRUE(library.m_components.empty());
    EXPECT_THROW(library.SaveBase(file), platform::FileError);
    EXPECT_EQ(GetBytes(file), input);
    return;
  }
  for (const auto& c : library.m_components) {
    EXPECT_GE(c.group, 0);
    EXPECT_LE(c.group, 6);
    const Component* found = library.FindByName(c.name);
    ASSERT_NE(found, nullptr);
    // With duplicate names the first record answers, so the hit may lie before this record but
    // never after it.
    EXPECT_LE(found, &c);
  }
  // An empty file loads successfully yet gives no table to save into.
  if (!library.HasBaseTable()) return;
  try {
    library.SaveBase(file);
  } catch (const platform::FileError&) {
    EXPECT_EQ(GetBytes(file), input);
    return;
  }
  // The second save is compared with this state, not with the input, so a first save that respells
  // a number would not fail the check.
  const std::string once = GetBytes(file);
  CComponentLibrary again;
  ASSERT_TRUE(again.LoadBase(file));
  EXPECT_EQ(again.m_components.size(), library.m_components.size());
  again.SaveBase(file);
  EXPECT_EQ(GetBytes(file), once);
}

TEST(BaseFileCorpus, EveryInputKeepsTheProperties) {
  const auto inputs = Inputs();
  // Without this, two empty folders would let the test pass with nothing checked.
  ASSERT_FALSE(inputs.empty());
  TempDir dir;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const std::string bytes = GetBytes(input);
    CheckTable(dir / "base.csv", bytes);
    CheckLibrary(dir / "base.csv", bytes);
  }
}

}  // namespace
