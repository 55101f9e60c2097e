// Writes a run's results as one JSON document under stable keys, every figure at full precision.
#include "report/ResultsJson.h"

#include <cmath>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>

#include "calc/CalcResults.h"
#include "calc/ComplianceSummary.h"
#include "calc/GroupComposition.h"
#include "calc/MessageLists.h"
#include "components/Component.h"
#include "data/Analysis.h"
#include "platform/Text.h"

namespace {

using nlohmann::ordered_json;

// Turns the run's results into a JSON tree and prints it as indented text. ResultsJson sets the
// order of the sections, which ordered_json keeps as inserted, and small helpers each build one
// subtree from the calculation's objects without changing them. Peaks matched by index are first
// gathered by component id and then handed to the component rows. Groups are addressed by number
// throughout, and the list of group names serves both for their names and, by its length, for
// finding the mixture's octane figures. This constant fixes the width of the carbon number table.
constexpr std::int32_t kGroupCount = 6;

std::string Utf8(std::u16string_view text) { return platform::ToUtf8(text); }

// A figure the engine could not give stays null rather than becoming a number it is not.
ordered_json Number(double value) { return std::isfinite(value) ? ordered_json(value) : ordered_json(nullptr); }

// The time is given in UTC, as the closing Z states: 0 becomes "1970-01-01T00:00:00Z". A moment
// gmtime_r cannot represent gives an empty string.
std::string IsoTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

ordered_json Triple(const GroupTriple& t) {
  // The library reads a braced list as an object when every element is a pair that starts with a
  // string; otherwise it would become an array of arrays.
  return {{"mass", Number(t.mass)}, {"volume", Number(t.vol)}, {"mole", Number(t.mol)}};
}

// A number outside the list gives an empty name instead of reading past its end: with seven names,
// 0 to 6 are looked up, while -1 and 7 give "".
std::string GroupName(const std::vector<std::u16string>& names, std::int32_t group) {
  return group >= 0 && static_cast<std::size_t>(group) < names.size() ? Utf8(names[static_cast<std::size_t>(group)]) : "";
}

// The date is written twice: the number stays exact even where the text form comes out empty.
ordered_json Analyses(const std::vector<Analysis>& analyses) {
  ordered_json list = ordered_json::array();
  for (const Analysis& a : analyses)
    list.push_back({{"number", a.number},
                    {"id", a.id},
                    {"file", Utf8(a.fileName)},
                    {"sample", Utf8(a.sample)},
                    {"date", IsoTime(a.date)},
                    {"date_unix", a.date}});
  return list;
}

// Every peak identified by retention index, by the id of its component: in which analysis,
// where on the retuned scale, how far from its record and with what correction.
std::map<std::int32_t, ordered_json> IndexMatches(const CalcResults& results) {
  std::map<std::int32_t, ordered_json> byComponent;
  for (const AnalysisResult& a : results.m_analyses)
    for (const PeakResult& p : a.peaks) {
      // All three conditions are needed: the component's id is the key below, and the retention
      // index is dereferenced without another test.
      if (p.identifiedBy != IdentifiedBy::Index || !p.component || !p.retentionIndex) continue;
      ordered_json& matches = byComponent[p.component->id];
      // operator[] creates a null for an id met for the first time. It becomes an array once, and
      // later peaks of the same component are appended in the order of the analyses.
      if (matches.is_null()) matches = ordered_json::array();
      matches.push_back({{"analysis", a.number},
                         {"retention_time", Number(p.retentionTime)},
                         {"index", Number(*p.retentionIndex)},
                         {"deviation", Number(p.indexDeviation)},
                         {"correction", Number(p.indexCorrection)},
                         {"reference", p.reference}});
    }
  return byComponent;
}

ordered_json Components(const CalcResults& results) {
  ordered_json list = ordered_json::array();
  std::map<std::int32_t, ordered_json> matches = IndexMatches(results);
  for (const ComponentSummary& s : results.m_summaries) {
    // A summary may have no component. It still gets a row with every key, with group and carbon
    // number 0 and empty names, so readers need not test for missing keys.
    const Component* c = s.component;
    // Range, discrepancy, tolerance and verdict compare repeated findings. With found_in 1 those
    // five keys are null, so "conforms" must not be read as false there; from 2 on they carry
    // values.
    const bool repeated = s.foundIn > 1;
    list.push_back({{"name", Utf8(s.name)},
                    {"base_name", c ? Utf8(c->name) : ""},
                    {"group", c ? c->group : 0},
                    {"group_name", c ? Utf8(c->groupName) : ""},
                    {"carbon_number", c ? c->carbonNumber : 0},
                    {"mass_percent", Number(s.massPercent)},
                    {"volume_percent", Number(s.volPercent)},
                    {"mole_percent", Number(s.molPercent)},
                    {"mass_percent_min", repeated ? Number(s.minMass) : ordered_json(nullptr)},
                    {"mass_percent_max", repeated ? Number(s.maxMass) : ordered_json(nullptr)},
                    {"discrepancy", repeated ? Number(s.discrepancy) : ordered_json(nullptr)},
                    {"tolerance", repeated ? Number(s.tolerance) : ordered_json(nullptr)},
                    {"conforms", repeated ? ordered_json(s.conforms) : ordered_json(nullptr)},
                    {"found_in", s.foundIn},
                    {"identified_by", s.identifiedBy == IdentifiedBy::Index ? "index" : "name"}});
    auto found = c ? matches.find(c->id) : matches.end();
    // Moving empties the map's entry, so this relies on a component id occurring in one summary
    // only. A row without matches gets an empty array, not null.
    list.back()["index_matches"] = found == matches.end() ? ordered_json::array() : std::move(found->second);
  }
  return list;
}

ordered_json Totals(const ConcentrationTotals& t) {
  return {{"known", {{"mass", Number(t.known.mass)}, {"volume", Number(t.known.vol)}, {"mole", Number(t.known.mol)}}},
          {"unknown", {{"mass", Number(t.unknown.mass)}, {"volume", Number(t.unknown.vol)}}},
          {"all", {{"mass", Number(t.all.mass)}, {"volume", Number(t.all.vol)}}}};
}

ordered_json Groups(const GroupComposition& groups, const std::vector<std::u16string>& names) {
  ordered_json byCarbon = ordered_json::array();
  for (const auto& [carbon, total] : groups.m_byCarbon) {
    ordered_json cells = ordered_json::array();
    auto row = groups.m_byCarbonGroup.find(carbon);
    // Every carbon number gets six cells, even for groups without an entry, which show a default
    // GroupTriple. Group g is therefore found at position g - 1 in each row.
    for (std::int32_t g = 1; g <= kGroupCount; ++g) {
      GroupTriple t;
      if (row != groups.m_byCarbonGroup.end())
        if (auto cell = row->second.find(g); cell != row->second.end()) t = cell->second;
      ordered_json one = Triple(t);
      one["group"] = g;
      cells.push_back(std::move(one));
    }
    byCarbon.push_back({{"carbon_number", carbon}, {"groups", std::move(cells)}, {"total", Triple(total)}});
  }
  ordered_json byGroup = ordered_json::array();
  // Unlike the cells above, this list holds just the groups present in the map, so readers must go
  // by "group" and not by position.
  for (const auto& [group, t] : groups.m_byGroup) {
    ordered_json one = Triple(t);
    one["group"] = group;
    one["group_name"] = GroupName(names, group);
    byGroup.push_back(std::move(one));
  }
  return {{"by_carbon_number", std::move(byCarbon)}, {"by_group", std::move(byGroup)}};
}

ordered_json Octane(const CalcResults& results, const std::vector<std::u16string>& names) {
  // The mixture's figures lie in the same map under the number after the last group. With seven
  // names, the first of them for no group, the loop covers 1 to 6 and the mixture is under 7.
  // Changing the length of the name list moves this key.
  const auto mixtureKey = static_cast<std::int32_t>(names.size());
  ordered_json byGroup = ordered_json::array();
  for (std::int32_t g = 1; g < mixtureKey; ++g) {
    auto it = results.m_octane.find(g);
    // find() is used because the results are const and operator[] would insert; a group without an
    // entry is still listed, with a default OctanePair.
    const OctanePair pair = it == results.m_octane.end() ? OctanePair{} : it->second;
    byGroup.push_back(
        {{"group", g}, {"group_name", GroupName(names, g)}, {"research", Number(pair.research)}, {"motor", Number(pair.motor)}});
  }
  auto it = results.m_octane.find(mixtureKey);
  const OctanePair mixture = it == results.m_octane.end() ? OctanePair{} : it->second;
  return {{"by_group", std::move(byGroup)},
          {"mixture", {{"research", Number(mixture.research)}, {"motor", Number(mixture.motor)}}}};
}

ordered_json Texts(const std::vector<std::u16string>& texts) {
  // Starting from an array makes an empty list print as [], where a default value would print as
  // null.
  ordered_json list = ordered_json::array();
  for (const std::u16string& t : texts) list.push_back(Utf8(t));
  return list;
}

// Value, limit and verdict are each optional and become null when absent. A null "complies" means
// that no verdict was reached, which is different from false.
ordered_json Compliance(const ComplianceSummary& summary) {
  ordered_json figures = ordered_json::array();
  for (const RegulatedFigure& f : summary.figures) {
    figures.push_back({{"quantity", std::string(RegulatedKey(f.quantity))},
                       {"unit", f.quantity == Regulated::kOxygen ? "mass %" : "vol %"},
                       {"value", f.value ? Number(*f.value) : ordered_json(nullptr)},
                       {"limit", f.limit ? Number(*f.limit) : ordered_json(nullptr)},
                       {"complies", f.complies ? ordered_json(*f.complies) : ordered_json(nullptr)}});
  }
  return {{"limit_set", summary.limitSet},
          {"limit_set_title", summary.limitTitle},
          {"figures", std::move(figures)},
          {"identified_mass", summary.identifiedMass ? Number(*summary.identifiedMass) : ordered_json(nullptr)},
          {"min_identified", Number(summary.minIdentified)},
          {"no_verdict_reason", summary.noVerdictReason.empty() ? ordered_json(nullptr)
                                                                : ordered_json(Utf8(NoVerdictSentence(summary)))}};
}

}  // namespace

std::string ResultsJson(const ResultsJsonSources& s) {
  ordered_json document;
  document["format"] = "zelvat-results";
  document["version"] = kResultsJsonVersion;
  document["made"] = IsoTime(s.moment);
  document["base"] = s.base ? "ASTM D6730" : "GOST R 52714";
  document["device"] = s.device;
  document["analyses"] = Analyses(s.analyses);
  document["components"] = Components(s.results);
  document["totals"] = Totals(s.results.m_totals);
  document["groups"] = Groups(s.groups, s.groupNames);
  document["octane"] = Octane(s.results, s.groupNames);
  document["properties"] = {{"molar_mass", Number(s.results.m_molarMass)},
                            {"density", Number(s.results.m_density)},
                            {"vapour_pressure", Number(s.results.m_vapourPressure)}};
  document["messages"] = {{"errors", Texts(s.messages.m_errors)},
                          {"warnings", Texts(s.messages.m_warnings)},
                          {"information", Texts(s.messages.m_infos)}};
  // Without a summary the key is left out altogether, not set to null, so a reader has to test for
  // its presence.
  if (s.compliance) document["compliance"] = Compliance(*s.compliance);
  // Invalid UTF-8 cannot come from our own conversions; should it, it is replaced, not thrown.
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}
