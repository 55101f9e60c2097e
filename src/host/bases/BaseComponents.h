#pragma once
// The components of a base file as the host reads them: code page 1251, ";" between the
// fields, CR LF after every line, the first line a header. Columns: name, additional name,
// carbon number, group, index, response factor, then the constants the host does not read.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct BaseComponent {
  std::u16string name;
  std::u16string extraName;
  std::int32_t carbonNumber = 0;
  std::u16string group;  // as the file writes it: "Парафины", "Ароматика", …
  double index = 0.0;
  double responseFactor = 0.0;
};

// In file order; a line without a name is passed over, and a file that is no table of at least
// six columns gives none. Throws platform::FileError when the file cannot be read.
std::vector<BaseComponent> ReadBaseComponents(const std::filesystem::path& file);

// An n-paraffin of the base: the group "Парафины" (whatever the letter case) holds them.
bool IsNormalParaffin(const BaseComponent& component);
