// The identified components summed by carbon number and group, in mass, volume and mole per cent.
#include "calc/GroupComposition.h"

#include "calc/CalcResults.h"
#include "components/Component.h"

namespace {

// Sums component summaries into three tables: by carbon number, by group, and by both.
// ComputeGroups rebuilds them from scratch on each call and keeps a pointer to the results, which
// must therefore outlive its use.
constexpr std::int32_t kFirstGroup = 1;
constexpr std::int32_t kLastGroup = 6;

void Add(GroupTriple& to, const ComponentSummary& s) {
  to.mass += s.massPercent;
  to.vol += s.volPercent;
  to.mol += s.molPercent;
}

bool HasGroup(const ComponentSummary& s) {
  return s.component->group >= kFirstGroup && s.component->group <= kLastGroup;
}

}  // namespace

void GroupComposition::ComputeGroups(const CalcResults& results) {
  m_results = nullptr;
  m_byCarbon.clear();
  m_byGroup.clear();
  m_byCarbonGroup.clear();
  if (results.m_summaries.empty()) return;
  m_results = &results;

  for (const ComponentSummary& s : results.m_summaries) Add(m_byCarbon[s.component->carbonNumber], s);

  // Seeding with zeros gives absent groups a key too.
  for (std::int32_t g = kFirstGroup; g <= kLastGroup; ++g) m_byGroup[g] = GroupTriple{};
  for (const ComponentSummary& s : results.m_summaries)
    if (HasGroup(s)) Add(m_byGroup[s.component->group], s);

  // The rows come from the keys of m_byCarbon, so that map must be filled first. Each row gets all
  // six groups, even for a carbon number whose components have none.
  for (const auto& [carbon, triple] : m_byCarbon) {
    auto& row = m_byCarbonGroup[carbon];
    for (std::int32_t g = kFirstGroup; g <= kLastGroup; ++g) row.try_emplace(g);
  }
  for (const ComponentSummary& s : results.m_summaries)
    if (HasGroup(s)) Add(m_byCarbonGroup[s.component->carbonNumber][s.component->group], s);
}
