// A component base file in memory: its fields read and written byte for byte in code page 1251.
#include "components/CCsvFile.h"

#include <string>

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace {

std::string FieldPlace(std::size_t cell, std::size_t cols) {
  return "line " + std::to_string(cell / cols + 1) + ", field " + std::to_string(cell % cols + 1);
}

}  // namespace

void CCsvFile::Read(const std::filesystem::path& path) { Parse(platform::ReadWholeFile(path)); }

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

  platform::ReplaceFile(path, bytes, platform::ReplaceTarget::kExisting);
}
