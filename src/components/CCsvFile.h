#pragma once
// One component base file in memory: a table of texts read and written byte by byte in code
// page 1251. ";" always separates, CR LF always ends a line, there is no quoting.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CCsvFile {
 public:
  // A field holds at most this many bytes in the file.
  static constexpr std::size_t kMaxFieldBytes = 198;
  // An encoded line, CR LF included, holds at most this many bytes.
  static constexpr std::size_t kMaxLineBytes = 9999;

  // Replaces the table by the file's contents. Throws platform::FileError, leaving the table
  // as it was, when the file cannot be opened or read. A field longer than kMaxFieldBytes
  // marks the table ragged: its text would not survive a save.
  void Read(const std::filesystem::path& path);
  // The same from bytes already in memory.
  void Parse(std::string_view bytes);

  // Replaces the contents of the existing file `path` by the table. Silently writes nothing
  // when the table has no shape (m_cols of 0) or m_rows × m_cols differs from the number of
  // cells. Throws platform::FileError when the file does not exist or cannot be written, and
  // when a field could not be read back as written (a character without a code page 1251
  // byte, a field over kMaxFieldBytes, a line over kMaxLineBytes, a ";" or line end inside a
  // field). The new contents go to a temporary file beside the old one, reach the disk and
  // then take the old one's place: on any failure the old file keeps every byte.
  void Write(const std::filesystem::path& path) const;

  // The first m_rows × m_cols cells are the lines of the file, row by row: not ragged, and no
  // line without separators (a blank line, say) shifted the rows after it.
  bool IsRectangular() const { return !m_ragged && m_shortLines == 0; }

  std::vector<std::u16string> m_cells;  // row-major; surplus cells after the last line follow
  std::size_t m_rows = 0;               // complete lines (ended by CR LF)
  std::size_t m_cols = 0;               // fields per line; 0 when ragged
  bool m_ragged = false;                // a line's separator count differed, or a field was too long
  std::size_t m_shortLines = 0;         // lines without a separator in a table of several columns
};
