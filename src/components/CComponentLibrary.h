#pragma once
// The in-memory component library: the base of one standard at a time.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/CCsvFile.h"
#include "components/Component.h"

class CComponentLibrary {
 public:
  // Columns a data line needs: name, extra name, Cn, group and the eight reals.
  static constexpr std::size_t kBaseColumns = 12;
  // Table row of the first component; row 0 is the header.
  static constexpr std::size_t m_firstDataRow = 1;

  // Replaces the records and group names by those of the base file `path`. Throws
  // platform::FileError, changing nothing, when the file cannot be read. A file that is no
  // base table (ragged, a field over 198 bytes, data lines of fewer than 12 columns, a line
  // without separators among lines with them) changes no record and gives false; its table is
  // kept all the same, so that a later SaveBase refuses to overwrite that file with records
  // that did not come from it.
  bool LoadBase(const std::filesystem::path& path);

  // Writes the records into the existing base file `path`, header and column count from the
  // last read (columns beyond the twelfth keep their texts). Each real is written as "%g" when
  // that reads back as the same value, else with just enough more digits, so a save loses no
  // precision. Writes nothing, leaving the file untouched to its modification time, when `path`
  // is the file the records were last read from or written to and they have not changed since
  // in anything the file holds. Throws platform::FileError when there is no base table to write
  // into (HasBaseTable false), when the file is missing or cannot be written, and when a text
  // cannot be stored in the file; the file then keeps its old contents byte for byte.
  void SaveBase(const std::filesystem::path& path);

  // The table last read is a base table the records can be written into.
  bool HasBaseTable() const { return m_table.IsRectangular() && m_table.m_cols >= kBaseColumns; }

  // The first record in library order whose name equals `name` without regard to case.
  const Component* FindByName(std::u16string_view name) const;
  // The record of `name` as identification by name finds it: by the record names first, then,
  // when none matches, the first whose additional name ("Доп. имя") does, in the same way.
  const Component* FindByAnyName(std::u16string_view name) const;

  // Whoever changes m_components in place (the component editor) calls this afterwards, so
  // that FindByName does not answer from the names as they were. Growth, shrinkage and a new
  // buffer are noticed without it.
  void Changed() { ++m_generation; }

  // The 7 group names ("" then strings 221..226); empty before the first load.
  const std::vector<std::u16string>& GroupNames() const { return m_groupNames; }

  std::vector<Component> m_components;
  CCsvFile m_table;
  std::vector<std::u16string> m_groupNames;
  int m_base = 0;  // the base in use: 0 GOST 52714, 1 ASTM D6730

  // The file the records came from (read from, or last written to); empty before the first
  // load and after a file that gave no records. The records are written back only there.
  const std::filesystem::path& FilePath() const { return m_filePath; }

 private:
  bool IndexIsCurrent() const;
  void RebuildIndex() const;
  bool FileHoldsRecords(const std::filesystem::path& path) const;
  void FillTable();

  // The records as the file m_filePath holds them, since they were last read from or written
  // to it; an empty path when the table came from a file that gave no records.
  std::vector<Component> m_fileRecords;
  std::filesystem::path m_filePath;

  // Case fold of a name -> position of the first record with that fold.
  mutable std::unordered_map<std::u16string, std::size_t> m_index;
  mutable std::unordered_map<std::u16string, std::size_t> m_extraIndex;  // the additional names
  mutable const Component* m_indexData = nullptr;
  mutable std::size_t m_indexSize = 0;
  mutable std::uint64_t m_indexGeneration = 0;
  mutable bool m_indexBuilt = false;
  std::uint64_t m_generation = 0;
};
