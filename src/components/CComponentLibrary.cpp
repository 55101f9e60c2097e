#include "components/CComponentLibrary.h"

#include "platform/Text.h"

const Component* CComponentLibrary::FindByName(std::u16string_view name) const {
  for (const auto& c : m_components)
    if (platform::EqualsNoCase(c.name, name)) return &c;
  return nullptr;
}
