#pragma once
// The cell texts of the result tables, made once here so the pages and the report show the
// same digits. Every row has the table's full column count; empty cells are empty strings;
// no cell ever shows "nan" or "inf".
#include <optional>
#include <string>
#include <vector>

class CalcResults;
class GroupComposition;

using TextRow = std::vector<std::u16string>;
using TextTable = std::vector<TextRow>;

// The library's group names (position 0 "", then the groups) as the pages and the protocol show
// them, in the module's language. The base files keep their own (Russian) names; only the
// showing is translated.
std::vector<std::u16string> ShownGroupNames(const std::vector<std::u16string>& libraryNames);

// Concentration page, 8 cells per row: "№", name, mol %, vol %, mass %, discrepancy,
// tolerance, verdict — one row per summary, one empty row, then the known, unknown and
// all-components total rows (label, volume and mass). The name of a component identified by
// retention index in at least one analysis bears string 333 (" (по индексу)").
TextTable ConcentrationTexts(const CalcResults& results);

// Octane page, one row per group name (G = groupNames.size()) × 3 cells: group name i + 1 (the
// last row "Сумма"), research, motor.
TextTable OctaneTexts(const CalcResults& results, const std::vector<std::u16string>& groupNames);

// Additional calculations, 3 rows × 2 cells: molar mass, density, vapour pressure.
TextTable MoreCalcsTexts(const CalcResults& results);

// Component information of one analysis: rows of 11 cells ("№", name, group, Cn, retention
// time, area, mass %, how the peak was identified — by name, by index or empty —, its
// retention index on the retuned scale "%.1f" when the analysis has marker times, for a peak
// identified by index its deviation from its record's index "%+.2f", and string 505 for a
// reference of the retune) for its peaks with retentionTime >= 0, then one empty row and the
// three sum rows. `unidentified[i]` marks row i as a peak without a component (drawn red).
struct ComponentInfoTexts {
  std::u16string sampleName;
  TextTable rows;
  std::vector<bool> unidentified;
};
// nullopt when no AnalysisResult has that number.
std::optional<ComponentInfoTexts> ComponentInfoFor(const CalcResults& results, int number);

// The group table in basis 0 (mass), 1 (volume) or 2 (mole per cent): header "Cn\ Группы",
// the six group names, "Сумма"; one row per carbon number, then the "Сумма" row. Rows are
// empty when m_results is null.
struct GroupTableTexts {
  TextRow header;
  TextTable rows;
};
GroupTableTexts GroupTableFor(const GroupComposition& groups,
                              const std::vector<std::u16string>& groupNames, int basis);
