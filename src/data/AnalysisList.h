#pragma once
// The ordered list of loaded analyses: order of first addition, no two records with one id.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/Analysis.h"

namespace DataBase {
class Handle;
}

class AnalysisList {
 public:
  std::size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  Analysis& operator[](std::size_t i) { return m_items[i]; }
  const Analysis& operator[](std::size_t i) const { return m_items[i]; }
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  void push_back(Analysis analysis) { m_items.push_back(std::move(analysis)); }
  void erase(std::size_t position) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position)); }
  void clear() { m_items.clear(); }
  const std::vector<Analysis>& items() const { return m_items; }

  // Position of the first record whose id, widened without sign, equals `id`; -1 when none.
  std::int32_t Find(std::uint64_t id) const;
  // Erases the first record with `id`; false when there is none.
  bool Remove(std::uint64_t id);
  // Sets every record's number to its position + 1.
  void Renumber();

  // Loads the visible analysis `id` from the host database and its chromatogram file, or
  // finds it in the list. Returns its position, or -1 when the database has no visible
  // analysis with that id. Throws DataBase::SqlException on database failures.
  std::int32_t LoadAnalysis(DataBase::Handle& handle, std::uint32_t id);

 private:
  std::vector<Analysis> m_items;
};
