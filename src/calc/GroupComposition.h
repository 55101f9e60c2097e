#pragma once
// The identified components summed by carbon number and hydrocarbon group, in mass, volume
// and mole per cent.
#include <cstdint>
#include <map>

class CalcResults;

struct GroupTriple {
  double mass = 0.0;
  double vol = 0.0;
  double mol = 0.0;
};

class GroupComposition {
 public:
  // Clears and recomputes the maps from the summaries of `results`; m_results stays null when
  // there is no summary.
  void ComputeGroups(const CalcResults& results);

  const CalcResults* m_results = nullptr;  // set when the last run had at least one summary
  std::map<std::int32_t, GroupTriple> m_byCarbon;  // every summary, whatever its group
  std::map<std::int32_t, GroupTriple> m_byGroup;   // keys 1..6
  std::map<std::int32_t, std::map<std::int32_t, GroupTriple>> m_byCarbonGroup;  // inner keys 1..6
};
