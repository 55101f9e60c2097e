#pragma once
// The run's results as one JSON document for laboratory information systems: every figure the
// run computed, as numbers at full precision (not the page texts), under stable English keys.
// The document's shape is fixed by the schema shipped as zelvat-results.schema.json.
#include <cstdint>
#include <string>
#include <vector>

struct Analysis;
class CalcResults;
class GroupComposition;
class MessageLists;
struct ComplianceSummary;

struct ResultsJsonSources {
  const std::vector<Analysis>& analyses;  // list order, numbered 1..n
  const CalcResults& results;
  const GroupComposition& groups;
  const std::vector<std::u16string>& groupNames;  // the library's: "" then the six groups
  const MessageLists& messages;
  int base;               // 0 GOST 52714, 1 ASTM D6730
  std::int32_t device;    // the device number
  std::int64_t moment;    // when the results were made, seconds since 1970 UTC
  const ComplianceSummary* compliance;  // the regulatory summary, when a limit set is chosen
};

// Version of the document's shape; it grows only when a key changes meaning or goes away.
inline constexpr int kResultsJsonVersion = 1;

// The document, UTF-8, ending with a line break.
std::string ResultsJson(const ResultsJsonSources& sources);
