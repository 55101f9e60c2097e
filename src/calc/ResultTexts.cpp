// The cell texts of the result tables, made once so that pages and report show the same digits.
#include "calc/ResultTexts.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "calc/CalcResults.h"
#include "calc/GroupComposition.h"
#include "components/Component.h"
#include "platform/Format.h"
#include "res/ResourceModule.h"

namespace {

// Turns calculated figures into rows of ready-made strings, one function per table. Numbers pass
// through small helpers that replace a non-finite value by a dash, so the table functions deal
// with layout: which cell a figure goes to, which cells stay empty and where the total rows stand.
// Rows are built at full width, either sized in advance and filled by position or pushed cell by
// cell, so a new column means changing the width constant and the positions together. Nothing here
// alters the results it reads.
constexpr std::size_t kConcentrationColumns = 8;
constexpr std::size_t kOctaneColumns = 3;
constexpr std::size_t kComponentInfoColumns = 11;
constexpr std::size_t kGroupColumns = 8;  // Cn, six groups, sum
constexpr std::int32_t kGroupCount = 6;

const std::u16string kNoValue = u"-";

// The engine keeps its figures finite; should a damaged input still produce a value without
// one, the cell shows "-" rather than "nan" or "inf".
std::u16string Number(double value, int precision = 6) {
  return std::isfinite(value) ? platform::FormatG(value, precision) : kNoValue;
}

std::u16string Fixed3(double value) {
  return std::isfinite(value) ? platform::Format(u"%.3f", value) : kNoValue;
}

std::u16string Integer(long long value) { return platform::Format(u"%d", value); }

// Any basis other than 1 or 2 falls back to mass; the overload below keeps the same numbering, so
// that a table's cells and its grand total agree.
double Basis(const GroupTriple& t, int basis) {
  switch (basis) {
    case 1: return t.vol;
    case 2: return t.mol;
    default: return t.mass;
  }
}

double Basis(const ConcentrationTotals::Bases& t, int basis) {
  switch (basis) {
    case 1: return t.vol;
    case 2: return t.mol;
    default: return t.mass;
  }
}

}  // namespace

std::vector<std::u16string> ShownGroupNames(const std::vector<std::u16string>& libraryNames) {
  std::vector<std::u16string> names = libraryNames;
  // Position 0 is left as it is, and so are names beyond the sixth. The string id is computed from
  // the position, so the six shown names must have consecutive ids: g = 3 loads IDS_GROUP_SHOWN_1
  // + 2.
  for (std::size_t g = 1; g < names.size() && g <= static_cast<std::size_t>(kGroupCount); ++g)
    names[g] = res::LoadString(res::IDS_GROUP_SHOWN_1 + static_cast<int>(g) - 1);
  return names;
}

TextTable ConcentrationTexts(const CalcResults& results) {
  TextTable rows;
  // The 4 are the empty row and the three total rows added after the summaries.
  rows.reserve(results.m_summaries.size() + 4);
  const std::u16string yes = res::LoadString(res::IDS_YES);
  const std::u16string no = res::LoadString(res::IDS_NO);
  const std::u16string byIndex = res::LoadString(res::IDS_MARK_BY_INDEX);
  for (std::size_t i = 0; i < results.m_summaries.size(); ++i) {
    const ComponentSummary& s = results.m_summaries[i];
    TextRow row{Integer(static_cast<long long>(i + 1)), s.identifiedBy == IdentifiedBy::Index ? s.name + byIndex : s.name,
                Number(s.molPercent), Number(s.volPercent), Number(s.massPercent)};
    // A discrepancy needs two analyses to compare. With fewer, three dashes take the places of
    // discrepancy, tolerance and verdict, which keeps the row at 5 + 3 = 8 cells.
    if (s.foundIn < 2) {
      row.insert(row.end(), 3, kNoValue);
    } else {
      row.push_back(Number(s.discrepancy));
      row.push_back(Number(s.tolerance));
      row.push_back(s.conforms ? yes : no);
    }
    rows.push_back(std::move(row));
  }
  rows.emplace_back(kConcentrationColumns);
  // Sets only the label, volume and mass; the mole cell and the rest stay empty strings.
  auto total = [&](int labelId, const ConcentrationTotals::Bases& t) {
    TextRow row(kConcentrationColumns);
    row[1] = res::LoadString(labelId);
    row[3] = Number(t.vol);
    row[4] = Number(t.mass);
    rows.push_back(std::move(row));
  };
  total(res::IDS_KNOWN_TOTAL, results.m_totals.known);
  total(res::IDS_UNKNOWN_TOTAL, results.m_totals.unknown);
  total(res::IDS_ALL_TOTAL, results.m_totals.all);
  return rows;
}

TextTable OctaneTexts(const CalcResults& results, const std::vector<std::u16string>& groupNames) {
  TextTable rows;
  // Position 0 of groupNames is not a group, so the size serves as the key of the total. With 7
  // names, keys 1 to 6 are groups and key 7 is the total; testing for it first also keeps
  // groupNames from being read past its end.
  const auto g = static_cast<std::int32_t>(groupNames.size());
  for (std::int32_t key = 1; key <= g; ++key) {
    TextRow row(kOctaneColumns);
    row[0] = key == g ? res::LoadString(res::IDS_TOTAL) : groupNames[static_cast<std::size_t>(key)];
    auto it = results.m_octane.find(key);
    // A key without an entry shows the values of a default OctanePair, so the row is still there.
    const OctanePair pair = it == results.m_octane.end() ? OctanePair{} : it->second;
    row[1] = Number(pair.research);
    row[2] = Number(pair.motor);
    rows.push_back(std::move(row));
  }
  return rows;
}

TextTable MoreCalcsTexts(const CalcResults& results) {
  return {
      {res::LoadString(res::IDS_MOLAR_MASS), Number(results.m_molarMass)},
      {res::LoadString(res::IDS_DENSITY), Number(results.m_density)},
      {res::LoadString(res::IDS_VAPOUR_PRESSURE), Number(results.m_vapourPressure)},
  };
}

std::optional<ComponentInfoTexts> ComponentInfoFor(const CalcResults& results, int number) {
  const AnalysisResult* found = nullptr;
  for (const AnalysisResult& a : results.m_analyses)
    if (a.number == number) {
      found = &a;
      break;
    }
  if (!found) return std::nullopt;

  ComponentInfoTexts info;
  info.sampleName = found->sampleName;
  const std::u16string byName = res::LoadString(res::IDS_BY_NAME);
  const std::u16string byIndex = res::LoadString(res::IDS_BY_INDEX);
  const std::u16string reference = res::LoadString(res::IDS_REFERENCE_PEAK);
  std::size_t segment = 0;
  long long r = 0;
  for (const PeakResult& p : found->peaks) {
    // Peaks without a retention time are left out of the table, not out of the sums.
    if (!(p.retentionTime >= 0.0)) continue;
    TextRow row(kComponentInfoColumns);
    // Counted after the skip above, so the numbers shown run without gaps and may differ from the
    // peak's position in the analysis.
    row[0] = Integer(++r);
    row[1] = p.name;
    if (p.component) {
      row[2] = p.component->groupName;
      row[3] = Integer(p.component->carbonNumber);
    }
    row[4] = Fixed3(p.retentionTime);
    row[5] = Number(p.area);
    row[6] = Number(p.massPercent, 4);
    if (p.identifiedBy == IdentifiedBy::Name) row[7] = byName;
    if (p.identifiedBy == IdentifiedBy::Index) row[7] = byIndex;
    // An index already stored with the peak wins; only without one is it asked of the analysis. If
    // neither gives a finite value the cell stays empty, not a dash.
    const std::optional<double> index = p.retentionIndex ? p.retentionIndex : found->RetentionIndexOf(p, segment);
    if (index && std::isfinite(*index)) row[8] = platform::Format(u"%.1f", *index);
    // "+0.00" rather than "-0.00" for a deviation that rounds to nothing.
    if (p.identifiedBy == IdentifiedBy::Index && std::isfinite(p.indexDeviation))
      row[9] = platform::Format(u"%+.2f", std::round(p.indexDeviation * 100.0) / 100.0 + 0.0);
    if (p.reference) row[10] = reference;
    info.rows.push_back(std::move(row));
    // Pushed together with the row, so that both vectors keep the same positions.
    info.unidentified.push_back(p.component == nullptr);
  }
  info.rows.emplace_back(kComponentInfoColumns);
  auto sum = [&](int labelId, double value) {
    TextRow row(kComponentInfoColumns);
    row[1] = res::LoadString(labelId);
    row[6] = Number(value, 4);
    info.rows.push_back(std::move(row));
  };
  // These are the analysis's stored sums, not additions of the rows above, so they still cover
  // peaks the loop skipped.
  sum(res::IDS_KNOWN_TOTAL, found->knownMass);
  sum(res::IDS_UNKNOWN_TOTAL, found->unknownMass);
  sum(res::IDS_ALL_TOTAL, found->totalMass);
  // The empty row and the three sums have no flag yet; this pads them with false so every row can
  // be looked up.
  info.unidentified.resize(info.rows.size(), false);
  return info;
}

GroupTableTexts GroupTableFor(const GroupComposition& groups, const std::vector<std::u16string>& groupNames,
                              int basis) {
  GroupTableTexts table;
  table.header.reserve(kGroupColumns);
  table.header.push_back(res::LoadString(res::IDS_COL_CN_GROUPS));
  for (std::int32_t g = 1; g <= kGroupCount; ++g)
    table.header.push_back(static_cast<std::size_t>(g) < groupNames.size() ? groupNames[static_cast<std::size_t>(g)]
                                                                          : std::u16string());
  table.header.push_back(res::LoadString(res::IDS_TOTAL));
  // Leaves the header alone in the table, and guards the m_results dereference in the last row.
  if (!groups.m_results) return table;

  for (const auto& [carbon, triple] : groups.m_byCarbon) {
    TextRow row;
    row.reserve(kGroupColumns);
    row.push_back(platform::Format(u"C%d", carbon));
    auto inner = groups.m_byCarbonGroup.find(carbon);
    for (std::int32_t g = 1; g <= kGroupCount; ++g) {
      // A carbon number without this group counts as 0.0, so its cell shows a zero and not a dash.
      double value = 0.0;
      if (inner != groups.m_byCarbonGroup.end())
        if (auto cell = inner->second.find(g); cell != inner->second.end()) value = Basis(cell->second, basis);
      row.push_back(Number(value));
    }
    row.push_back(Number(Basis(triple, basis)));
    table.rows.push_back(std::move(row));
  }
  TextRow last;
  last.reserve(kGroupColumns);
  last.push_back(res::LoadString(res::IDS_TOTAL));
  for (std::int32_t g = 1; g <= kGroupCount; ++g) {
    auto it = groups.m_byGroup.find(g);
    last.push_back(Number(it == groups.m_byGroup.end() ? 0.0 : Basis(it->second, basis)));
  }
  // The corner comes from the known total of the results, not from adding the cells, and is
  // formatted with precision 4 where the other cells use 6; its digits can therefore differ from a
  // sum of the row.
  last.push_back(Number(Basis(groups.m_results->m_totals.known, basis), 4));
  table.rows.push_back(std::move(last));
  return table;
}
