#include "host/bases/BaseComponents.h"

#include <fstream>
#include <iterator>

#include "platform/FileError.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

std::vector<BaseComponent> ReadBaseComponents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw platform::FileError::FromErrno(file);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw platform::FileError::FromErrno(file);
  const std::u16string text = platform::FromCp1251(bytes);
  std::vector<BaseComponent> components;
  std::size_t start = text.find(u'\n');  // the first line is the header
  while (start != std::u16string::npos && start + 1 < text.size()) {
    const std::size_t end = text.find(u'\n', start + 1);
    std::u16string line = text.substr(start + 1, end == std::u16string::npos ? std::u16string::npos : end - start - 1);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    std::vector<std::u16string> fields;
    for (std::size_t from = 0;;) {
      const std::size_t semicolon = line.find(u';', from);
      fields.push_back(line.substr(from, semicolon == std::u16string::npos ? std::u16string::npos : semicolon - from));
      if (semicolon == std::u16string::npos) break;
      from = semicolon + 1;
    }
    if (fields.size() >= 6 && !fields[0].empty())
      components.push_back({fields[0], fields[1], platform::ParseLeadingInt(fields[2]), fields[3],
                            platform::ParseLeadingDouble(fields[4]), platform::ParseLeadingDouble(fields[5])});
    start = end;
  }
  return components;
}

bool IsNormalParaffin(const BaseComponent& component) {
  return platform::EqualsNoCase(component.group, u"Парафины");
}
