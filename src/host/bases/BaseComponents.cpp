// The host's reading of a component base file, through the module's own base-file reader.
#include "host/bases/BaseComponents.h"

#include "components/CCsvFile.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

std::vector<BaseComponent> ReadBaseComponents(const std::filesystem::path& file) {
  // The module's own reader of the file, so that the host sees the lines the module sees.
  CCsvFile table;
  table.Read(file);
  std::vector<BaseComponent> components;
  if (!table.IsRectangular() || table.m_cols < 6) return components;  // no base table
  for (std::size_t row = 1; row < table.m_rows; ++row) {  // the first line is the header
    const std::u16string* f = &table.m_cells[row * table.m_cols];
    if (f[0].empty()) continue;
    components.push_back({f[0], f[1], platform::ParseLeadingInt(f[2]), f[3], platform::ParseLeadingDouble(f[4]),
                          platform::ParseLeadingDouble(f[5])});
  }
  return components;
}

bool IsNormalParaffin(const BaseComponent& component) {
  return platform::EqualsNoCase(component.group, u"Парафины");
}
