// The regulatory summary of a run's mean composition, with a verdict per limited quantity.
#include "calc/ComplianceSummary.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "calc/CalcResults.h"
#include "calc/GroupComposition.h"
#include "components/Component.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "res/ResourceModule.h"

namespace {

// Turns a run's mean composition into one figure per regulated quantity and, with a limit set, a
// verdict on each. ComputeCompliance lays the figures out so that Slot can index them, sums
// volumes and oxygen by looking component names up in the data, and takes aromatics and olefins
// from the group table. Non-finite values are dropped before the comparison with limits, and the
// check of the identified share runs last because it takes back verdicts already made. The group
// table has to be computed beforehand from the same results. NoVerdictSentence and ComplianceTexts
// only read the finished summary.
constexpr std::int32_t kGroupAromatics = 3;
constexpr std::int32_t kGroupOlefins = 5;
constexpr std::int32_t kGroupOxygenates = 6;

std::size_t Slot(Regulated quantity) { return static_cast<std::size_t>(quantity); }

// A group missing from the table counts as 0.0, a real figure that can comply, not as one that
// cannot be computed.
double GroupVolume(const GroupComposition& groups, std::int32_t group) {
  auto found = groups.m_byGroup.find(group);
  return found == groups.m_byGroup.end() ? 0.0 : found->second.vol;
}

// Names of the base in use, folded, to their member in the data.
std::unordered_map<std::u16string, const RegulatedMember*> MembersByName(const RegulatoryData& data, int base) {
  std::unordered_map<std::u16string, const RegulatedMember*> byName;
  const std::size_t column = base != 0 ? 1 : 0;
  // The map points into data.members, so the data must outlive it. When two members fold to the
  // same name, emplace keeps the first.
  for (const RegulatedMember& member : data.members) byName.emplace(platform::FoldCase(member.names[column]), &member);
  return byName;
}

// Turns NaN and infinity into none. Without this a NaN value would compare false against its limit
// and read as a failed verdict.
std::optional<double> Finite(std::optional<double> value) {
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

ComplianceSummary ComputeCompliance(const CalcResults& results, const GroupComposition& groups, int base,
                                    const RegulatoryData& data, const LimitSet* limits, double minIdentified) {
  ComplianceSummary summary;
  summary.minIdentified = minIdentified;
  const ConcentrationTotals& totals = results.m_totals;
  if (!results.m_analyses.empty() && totals.all.mass > 0.0 && std::isfinite(totals.known.mass))
    summary.identifiedMass = totals.known.mass;
  summary.figures.resize(kRegulatedCount);
  // Each figure sits at the index of its enum value; every access through Slot relies on that.
  for (std::size_t i = 0; i < kRegulatedCount; ++i) summary.figures[i].quantity = static_cast<Regulated>(i);
  if (limits) {
    summary.limitSet = limits->name;
    summary.limitTitle = limits->title;
    summary.limitSource = limits->source;
    for (const auto& [quantity, limit] : limits->limits) summary.figures[Slot(quantity)].limit = limit.max;
  }

  // Without summaries every value stays none. With them, a quantity none of whose members was
  // found gets 0.
  if (!results.m_summaries.empty()) {
    std::vector<double> volume(kRegulatedCount, 0.0);
    double oxygen = 0.0;
    bool oxygenKnown = true;
    const auto byName = MembersByName(data, base);
    for (const ComponentSummary& s : results.m_summaries) {
      if (!s.component) continue;
      auto found = byName.find(platform::FoldCase(s.component->name));
      const RegulatedMember* member = found == byName.end() ? nullptr : found->second;
      if (member) {
        // A name in the data takes precedence over the group, so a named oxygenate is not counted
        // again among the other oxygenates.
        volume[Slot(member->quantity)] += s.volPercent;
      } else if (s.component->group == kGroupOxygenates) {
        volume[Slot(Regulated::kOtherOxygenates)] += s.volPercent;
      }
      const bool oxygenate = member ? IsOxygenateClass(member->quantity) : s.component->group == kGroupOxygenates;
      if (!oxygenate) continue;
      const double molarMass = s.component->molarMass;
      if (!member || !(molarMass > 0.0) || !std::isfinite(molarMass)) {
        // One such component voids the oxygen figure, yet the loop goes on because the volumes of
        // the rest are still needed.
        oxygenKnown = false;
        continue;
      }
      // For 10 mass % of a member with one oxygen atom and molar mass 46.07, this adds 10 × 15.999
      // / 46.07, about 3.47.
      oxygen += s.massPercent * (member->oxygenAtoms * kOxygenAtomMass) / molarMass;
    }
    // This fills every slot, so the three assignments below must follow it or their values would
    // be overwritten.
    for (std::size_t i = 0; i < kRegulatedCount; ++i) summary.figures[i].value = volume[i];
    summary.figures[Slot(Regulated::kAromatics)].value = GroupVolume(groups, kGroupAromatics);
    summary.figures[Slot(Regulated::kOlefins)].value = GroupVolume(groups, kGroupOlefins);
    summary.figures[Slot(Regulated::kOxygen)].value = oxygenKnown ? std::optional<double>(oxygen) : std::nullopt;
  }

  for (RegulatedFigure& figure : summary.figures) {
    figure.value = Finite(figure.value);
    if (figure.value && figure.limit) figure.complies = *figure.value <= *figure.limit;
  }
  // Too little identified: the figures stand for a part of the sample, a verdict for none of it.
  if (limits && summary.identifiedMass && *summary.identifiedMass < minIdentified) {
    // Value and limit stay in place; JudgeLimits recognises withheld verdicts by a figure that has
    // both but no verdict.
    for (RegulatedFigure& figure : summary.figures) figure.complies.reset();
    summary.noVerdictReason = platform::Format(res::LoadString(res::IDS_NO_VERDICT_REASON),
                                               platform::Format(u"%.2f", *summary.identifiedMass),
                                               platform::FormatG(minIdentified, 6));
  }
  return summary;
}

std::u16string NoVerdictSentence(const ComplianceSummary& summary) {
  if (summary.noVerdictReason.empty()) return {};
  return platform::Format(res::LoadString(res::IDS_NO_VERDICT), summary.noVerdictReason);
}

TextTable ComplianceTexts(const ComplianceSummary& summary) {
  TextTable rows;
  for (const RegulatedFigure& figure : summary.figures) {
    TextRow row(4);
    // The label strings must have consecutive ids in the order of Regulated.
    row[0] = res::LoadString(res::IDS_REGULATED_FIRST + static_cast<int>(figure.quantity));
    row[1] = figure.value ? platform::FormatG(*figure.value, 6) : u"-";
    if (figure.limit) row[2] = platform::FormatG(*figure.limit, 6);
    if (figure.complies) row[3] = res::LoadString(*figure.complies ? res::IDS_COMPLIES : res::IDS_DOES_NOT_COMPLY);
    rows.push_back(std::move(row));
  }
  return rows;
}
