#pragma once
// The report document: the tree every report template reads. Element names, their order and
// nesting and the text formats are the contract with the templates; see ReportDocument.cpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/ResultTexts.h"

struct Analysis;
class CalcResults;
struct ComplianceSummary;
struct Conclusion;
class CXMLWrapper;
class GroupComposition;
class ReportOptions;

// A snapshot of what the main window shows when the report is asked for. The page texts are
// the cells of the three result pages as displayed (the module reads its grids; the batch
// command takes the engine's result texts), so both paths give the same document.
struct ReportSources {
  const std::vector<Analysis>& analyses;  // list order, numbered 1..n
  std::int32_t device;                    // the device number
  const GroupComposition& groups;
  const CalcResults& results;  // the peaks named on the chromatograms, the conclusion's figures
  const TextTable& concTexts;       // "Концентрации компонентов", 8 columns
  const TextTable& octaneTexts;     // "Октановое число", 3 columns
  const TextTable& moreCalcsTexts;  // "Дополнительные расчеты", 2 columns
  const std::vector<std::u16string>& errors;  // the error messages of the last recalculation
  // The regulatory summary when a limit set is chosen; without one the document has no such
  // section at all.
  const ComplianceSummary* compliance = nullptr;
  // Warnings the report carries besides the errors (about what its figures stand for), in order.
  const std::vector<std::u16string>* warnings = nullptr;
  // When too little of the sample's mass is identified for a verdict: the sentence that says so,
  // which the octane and property sections carry too (their figures stand for the identified
  // part only); empty otherwise.
  std::u16string identificationNote = {};
};

// "%d.%02d.%d" of the local day, month and year: 5.03.2024.
std::u16string ReportDate(std::int64_t secondsSince1970);

// Fills an initialised wrapper: the header elements, the sections the options switch on, the
// operator. `moment` is the report's moment (its `reportdate`).
void BuildReportDocument(CXMLWrapper& xml, const ReportSources& sources, const ReportOptions& options,
                         std::int64_t moment);

// The group table in basis 0 (mass), 1 (volume) or 2 (mole per cent).
void AddConcTable(CXMLWrapper& xml, const GroupComposition& groups, int basis);
// One `row` per line of the page, its cells by column index.
void AddCompsTable(CXMLWrapper& xml, const TextTable& concTexts);
// `identificationNote`, when there is one, follows the rows as `identification_note`.
void AddOctaneTable(CXMLWrapper& xml, const TextTable& octaneTexts, std::u16string_view identificationNote = {});
// The value column of the first three lines, then `identificationNote` as above.
void AddMoreCalcs(CXMLWrapper& xml, const TextTable& moreCalcsTexts, std::u16string_view identificationNote = {});

// The regulatory summary: its title, the limit set's source, the one-sentence note, the column
// titles and one `row` per quantity (name, value, limit, verdict, and `complies` "1", "0" or "").
void AddComplianceTable(CXMLWrapper& xml, const ComplianceSummary& summary);

// One `chromatogram` per analysis, in list order: its number and file name, then either the
// reason it cannot be drawn (`unreadable`) or its thinned signal (`trace` of `p` "minutes value")
// with the axes' ranges and unit, and the largest identified peaks (`peak`).
void AddChromatograms(CXMLWrapper& xml, const std::vector<Analysis>& analyses, const CalcResults& results);

// The conclusion: repeatability, the identified share of the mass and, with a limit set, the
// verdict against it. Figures as "%.6g"; the template words and rounds them.
void AddConclusion(CXMLWrapper& xml, const Conclusion& conclusion);

// "Ошибка! \r\n\t<message>\r\n" of error `index`, or "" when there is none.
std::u16string ErrorMessageText(const std::vector<std::u16string>& errors, std::size_t index);
