// Arbitrary bytes as a component base file: reading, loading into the library, and the
// properties a save must keep. Any breach aborts, so libFuzzer keeps the input.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "components/CComponentLibrary.h"
#include "components/CCsvFile.h"
#include "platform/FileError.h"

namespace {

std::filesystem::path WorkFile() {
  static const std::filesystem::path file = [] {
    std::filesystem::path folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (folder / "zelvat-fuzz-base-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern) / "base.csv";
  }();
  return file;
}

void Put(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

std::string Get(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = WorkFile();
  Put(file, input);

  // The table: its shape, and a write of an exact table gives back the very bytes of its lines
  // (what follows the last line is no part of it) and reads back as the same table.
  CCsvFile table;
  table.Read(file);
  Check(table.m_ragged == (table.m_cols == 0));
  if (table.IsRectangular()) Check(table.m_cells.size() >= table.m_rows * table.m_cols);
  for (const auto& cell : table.m_cells) Check(cell.size() <= CCsvFile::kMaxFieldBytes);
  if (table.IsRectangular() && table.m_cells.size() == table.m_rows * table.m_cols) {
    try {
      table.Write(file);
      const std::string written = Get(file);
      Check(input.compare(0, written.size(), written) == 0);
      CCsvFile back;
      back.Read(file);
      Check(back.m_rows == table.m_rows && back.m_cols == table.m_cols && back.m_cells == table.m_cells);
    } catch (const platform::FileError&) {
      Check(Get(file) == input);  // a refused write leaves every byte
    }
  }

  // The library: a load, and a save whose result loads and saves to the same bytes again.
  Put(file, input);
  CComponentLibrary library;
  const bool applied = library.LoadBase(file);
  if (!applied) {
    Check(library.m_components.empty());
    try {
      library.SaveBase(file);
      std::abort();  // no base table: a save must be refused
    } catch (const platform::FileError&) {
      Check(Get(file) == input);
    }
    return 0;
  }
  for (const auto& c : library.m_components) {
    Check(c.group >= 0 && c.group <= 6);
    const Component* found = library.FindByName(c.name);
    Check(found != nullptr && found <= &c);
  }
  if (!library.HasBaseTable()) return 0;
  try {
    library.SaveBase(file);
  } catch (const platform::FileError&) {
    Check(Get(file) == input);
    return 0;
  }
  const std::string first = Get(file);
  CComponentLibrary again;
  Check(again.LoadBase(file));
  Check(again.m_components.size() == library.m_components.size());
  again.SaveBase(file);
  Check(Get(file) == first);
  return 0;
}
