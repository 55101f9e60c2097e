#include "data/AnalysisList.h"

std::int32_t AnalysisList::Find(std::uint64_t id) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (static_cast<std::uint64_t>(m_items[i].id) == id) return static_cast<std::int32_t>(i);
  return -1;
}

bool AnalysisList::Remove(std::uint64_t id) {
  std::int32_t position = Find(id);
  if (position < 0) return false;
  erase(static_cast<std::size_t>(position));
  return true;
}

void AnalysisList::Renumber() {
  std::int32_t n = 1;
  for (auto& analysis : m_items) analysis.number = n++;
}
