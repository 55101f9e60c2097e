#pragma once
// The in-memory component library: the base of one standard at a time.
#include <string>
#include <string_view>
#include <vector>

#include "components/Component.h"

class CComponentLibrary {
 public:
  // The first record in library order whose name equals `name` without regard to case.
  const Component* FindByName(std::u16string_view name) const;
  // The 7 group names ("" then strings 221..226); empty before the first load.
  const std::vector<std::u16string>& GroupNames() const { return m_groupNames; }

  std::vector<Component> m_components;
  std::vector<std::u16string> m_groupNames;
};
