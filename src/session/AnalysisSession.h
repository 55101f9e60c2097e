#pragma once
// One run of the module: the loaded analyses, the component library and the base in use, the
// results of the last recalculation and everything made from them (group composition, system
// messages, the texts of the three result pages). The main window and zelvat-report both drive
// a run through this object, so the recalculation has one order and the base one policy; the
// pages only show what it holds. No UI code: whoever shows a failure gets it as a record.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/CalcResults.h"
#include "calc/IdentificationOptions.h"
#include "calc/MarkerSeries.h"
#include "calc/ComplianceSummary.h"
#include "calc/GroupComposition.h"
#include "calc/MessageLists.h"
#include "calc/ResultTexts.h"
#include "components/CComponentLibrary.h"
#include "components/RegulatoryData.h"
#include "data/AnalysisList.h"
#include "report/ReportDocument.h"
#include "session/RunSetup.h"

namespace DataBase {
class Handle;
}

// How reading a component base file went.
struct BaseRead {
  enum Outcome { kRead, kNotABase, kUnreadable };
  Outcome outcome = kRead;
  std::filesystem::path file;
  std::string reason;  // the system's text when the file could not be read

  bool Ok() const { return outcome == kRead; }
};

// How writing the records back into their base file went.
struct BaseWrite {
  enum Outcome {
    kWritten,
    kNoFile,  // the records came from no base table that could take them: nothing written
    kFailed,
  };
  Outcome outcome = kWritten;
  std::filesystem::path file;
  std::string reason;  // kFailed: why
};

// What "Настройки анализа" with OK did.
struct BaseChange {
  bool unchanged = false;    // the base in use was chosen again: nothing happened
  bool editsAtRisk = false;  // nothing happened: loading would drop edits no file holds
  BaseWrite save;            // the records written back before the load
  BaseRead read;             // the load of the chosen base's file
};

// A calibration analysis of the database as the settings offer it for the marker analysis: what
// identifies it, and the n-paraffin series found there (by its names when it has any, else by
// its shape).
struct MarkerChoice {
  std::uint32_t id = 0;
  std::int64_t date = 0;  // seconds since 1970 UTC
  std::u16string sample;
  std::int32_t paraffins = 0;          // n-paraffins found
  double firstTime = 0.0, lastTime = 0.0;  // minutes, when some were found
};

// How reading the marker analysis of a set-up went.
enum class MarkerLoad {
  kNone,        // no marker analysis asked for, or identification by name only
  kLoaded,
  kNotFound,    // no visible analysis with that id: none is used
  kNoMarkers,   // no n-paraffin series found there: kept, since another base may find one
  kUnreadable,  // the database could not be read: none is used
};

// How applying a set-up went. The session keeps running whatever it says; the shells show it
// (the window in message boxes and on its pages, zelvat-report as its exit status).
struct SetupOutcome {
  BaseChange base;  // the base in use after the set-up, and how its file was read
  MarkerLoad markers = MarkerLoad::kNone;
  MarkerSeries markerSeries;                   // kLoaded, kNoMarkers: the series found, or why none
  std::string markerError;                     // kUnreadable: the database's text
  std::optional<std::string> regulatoryError;  // the regulatory data could not be read
  bool unknownLimitSet = false;                // the limit set named is not in the data
};

class AnalysisSession {
 public:
  AnalysisSession() = default;
  // The group composition points into the results: a session stays where it was made.
  AnalysisSession(const AnalysisSession&) = delete;
  AnalysisSession& operator=(const AnalysisSession&) = delete;

  // ---- The run ----

  // A new run: no analyses; the set-up's base read from its file, unless the library holds
  // edits that no file has (they are kept); then the rest of the set-up, as Apply does.
  SetupOutcome Start(const RunSetup& setup);
  // A changed set-up: its base as ChangeBase switches to it (or its file read, when the set-up
  // names one), the identification with its marker analysis, the regulatory data and the limit
  // set; then one recalculation. Edits no file holds are dropped only when
  // `dropUnsavedEdits`; otherwise the base stays and `base.editsAtRisk` says why, while the
  // rest of the set-up still applies.
  SetupOutcome Apply(const RunSetup& setup, bool dropUnsavedEdits);

  // Loads the visible analyses `ids` in the given order (an id already listed counts as
  // loaded and changes nothing) and, when at least one counted, renumbers and recalculates.
  // `keepGoing(done)` is asked before each id; false stops there. A database failure ends
  // the loading: what loaded before it stays, and its text is `databaseError`.
  struct Added {
    int loaded = 0;
    std::optional<std::string> databaseError;
  };
  Added AddAnalyses(DataBase::Handle& handle, std::span<const std::uint32_t> ids,
                    const std::function<bool(std::size_t done)>& keepGoing = {});
  // Removes the first analysis with each id, then renumbers and recalculates.
  void Remove(std::span<const std::uint32_t> ids);
  void RemoveAll();

  // The recalculation, always in this order: clear the messages, the analysis-count message,
  // the engine, the texts of the result pages, the group composition, the messages' text.
  void Recalculate();

  // ---- The component base ----

  // The stored choice becomes the base in use and its file is loaded.
  BaseRead LoadChosenBase();
  // `file` is loaded as the base `base` (zelvat-report's --base and --standard).
  BaseRead LoadBaseFile(int base, const std::filesystem::path& file);

  // "Настройки анализа" ended with OK and `newBase`. The base in use whose file was read
  // changes nothing. Otherwise the records are written back into the file they came from,
  // `newBase` becomes the base in use and its file is loaded (the base chosen again after its
  // file could not be read is read again); after a good load, a recalculation. Edits that no
  // file holds are never dropped unasked: unless `dropUnsavedEdits`, nothing happens and
  // `editsAtRisk` says why.
  BaseChange ChangeBase(int newBase, bool dropUnsavedEdits);

  // The component editor's OK put its changes into the library (`changed`: there were some).
  void ComponentsEdited(bool changed);
  // The component editor closed: the records go back into the file they were read from.
  BaseWrite WriteBaseBack();

  // The base in use (0 GOST, 1 ASTM) and whether its file is what the library holds.
  int Base() const { return m_library.m_base; }
  bool BaseLoaded() const { return m_baseLoaded; }
  // Edits made in the library that no file holds yet.
  bool HasUnsavedEdits() const { return m_unsavedEdits; }
  // Analyses are loaded, yet no peak name of any of them is a component of the base.
  bool NothingIdentified() const { return !m_analyses.empty() && m_results.m_summaries.empty(); }
  // Analyses are loaded, and none of their peaks has a name.
  bool NoPeakNamed() const;

  // ---- Identification ----

  const IdentificationOptions& Identification() const { return m_identification; }
  // How the marker analysis of the set-up in use was read.
  MarkerLoad Markers() const { return m_markerLoad; }
  // While the marker analysis of the set-up cannot serve: what is wrong and what to do, the
  // warning every recalculation repeats among the system messages.
  std::optional<std::u16string> MarkerProblem() const;
  // The calibration analyses of `database` to choose the marker analysis from (see
  // MarkerChoice), with `keep` among them even when it is none, as long as the database has it.
  // Throws DataBase::SqlException.
  std::vector<MarkerChoice> MarkerChoices(const std::optional<std::u16string>& database, std::uint32_t keep) const;
  // ---- The regulatory summary ----

  // Reads the regulated components and the limit sets of `folder`; their error, or nothing.
  // Until they are read (or when they cannot be) there is no summary and no limit set.
  std::optional<std::string> LoadRegulatoryData(const std::filesystem::path& folder);
  const RegulatoryData& Regulatory() const { return m_regulatory; }
  // Chooses the limit set named `name` ("" for none) and recomputes the summary; false, with
  // no limit set chosen, when the data has no set of that name.
  bool ChooseLimitSet(const std::string& name);
  const std::string& LimitSetName() const { return m_limitSet; }
  // The folder the regulatory data was last read from (or could not be).
  const std::filesystem::path& RegulatoryFolder() const { return m_regulatoryFolder; }
  // The figures of the last recalculation, with the verdicts of the chosen set; null before
  // the data was read.
  const ComplianceSummary* ComplianceFigures() const { return m_compliance ? &*m_compliance : nullptr; }
  // What the report and the JSON results carry: the summary, only while a limit set is chosen.
  const ComplianceSummary* Compliance() const { return m_limitSet.empty() ? nullptr : ComplianceFigures(); }

  // Every figure of the run as one JSON document (see zelvat-results.schema.json).
  std::string ResultsJson(std::int32_t device, std::int64_t moment) const;

  // ---- What the pages show and the report reads ----

  const AnalysisList& Analyses() const { return m_analyses; }
  CComponentLibrary& Library() { return m_library; }
  const CComponentLibrary& Library() const { return m_library; }
  const CalcResults& Results() const { return m_results; }
  const GroupComposition& Groups() const { return m_groups; }
  MessageLists& Messages() { return m_messages; }
  const MessageLists& Messages() const { return m_messages; }
  const TextTable& ConcTexts() const { return m_concTexts; }
  const TextTable& OctaneTexts() const { return m_octaneTexts; }
  const TextTable& MoreCalcsTexts() const { return m_moreCalcsTexts; }

  // What a report needs, with the device number `device`.
  ReportSources Report(std::int32_t device) const;

 private:
  void ComputeCompliance();
  // Runs `load` of `file` into the library and records how it went.
  BaseRead ReadBase(const std::filesystem::path& file, const std::function<bool()>& load);
  // ChangeBase without its recalculation.
  BaseChange SwitchBase(int newBase, bool dropUnsavedEdits);
  // Everything of a set-up but its base.
  void ApplyIdentificationAndLimits(const RunSetup& setup, SetupOutcome& outcome);
  // The analysis `id` of the database becomes the marker analysis.
  MarkerLoad LoadMarkerAnalysis(const std::optional<std::u16string>& database, std::uint32_t id, std::string& error);

  AnalysisList m_analyses;
  CComponentLibrary m_library;
  CalcResults m_results;
  GroupComposition m_groups;
  MessageLists m_messages;
  TextTable m_concTexts;
  TextTable m_octaneTexts;
  TextTable m_moreCalcsTexts;
  std::optional<Analysis> m_markerAnalysis;
  IdentificationOptions m_identification;  // its marker analysis points into m_markerAnalysis
  MarkerLoad m_markerLoad = MarkerLoad::kNone;
  std::uint32_t m_markerAssay = 0;  // the id asked for
  std::string m_markerError;        // kUnreadable: the database's text
  RunSetup m_applied;  // the set-up last applied
  RegulatoryData m_regulatory;
  std::filesystem::path m_regulatoryFolder;
  std::optional<std::string> m_regulatoryError;
  bool m_regulatoryLoaded = false;
  std::string m_limitSet;
  double m_minIdentified = kDefaultMinIdentified;
  std::optional<ComplianceSummary> m_compliance;
  bool m_baseLoaded = false;
  bool m_unsavedEdits = false;
};
