// One run of the module without a window: set-up, analyses, recalculation, pages and reports.
#include "session/AnalysisSession.h"

#include <algorithm>

#include "calc/IndexIdentifier.h"
#include "calc/MarkerSeries.h"
#include "data/CalibrationAnalyses.h"
#include "calc/JudgeRepeatability.h"
#include "calc/RetentionIndexScale.h"
#include "components/BaseChoice.h"
#include "data/Handle.h"
#include "data/SqlException.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "res/ResourceModule.h"
#include "report/ResultsJson.h"

// Drives one run from set-up to report: a base is read into the library, analyses are loaded, and
// Recalculate derives messages, results, page texts, groups and compliance from them. These parts
// share the session's members, so a change to the analyses, the library or the identification
// needs a Recalculate before the results are read. A base change without a named file goes through
// SwitchBase, which writes the records back first and stops when edits would be lost. Base, marker
// and regulatory failures come back as outcome records, and the last marker and regulatory ones
// are kept for a repeated set-up.
SetupOutcome AnalysisSession::Start(const RunSetup& setup) {
  m_analyses.clear();
  SetupOutcome outcome;
  if (setup.baseFile) outcome.base.read = LoadBaseFile(setup.base, *setup.baseFile);
  else if (!m_unsavedEdits) outcome.base.read = LoadBaseFile(setup.base, BaseFilePath(setup.base));
  ApplyIdentificationAndLimits(setup, outcome);
  Recalculate();
  return outcome;
}

// A set-up that names a file has that file read again each time, even when nothing in it differs;
// the early return belongs to the other branch alone.
SetupOutcome AnalysisSession::Apply(const RunSetup& setup, bool dropUnsavedEdits) {
  SetupOutcome outcome;
  if (setup.baseFile) {
    outcome.base.save = WriteBaseBack();
    outcome.base.read = LoadBaseFile(setup.base, *setup.baseFile);
  } else {
    outcome.base = SwitchBase(setup.base, dropUnsavedEdits);
    // The set-up in use chosen again: nothing read, nothing recalculated.
    if (outcome.base.unchanged && m_applied == setup) {
      // Answers stored by the last ApplyIdentificationAndLimits, so a marker or regulatory failure
      // that still holds is reported again.
      outcome.markers = m_markerLoad;
      outcome.markerError = m_markerError;
      outcome.regulatoryError = m_regulatoryError;
      return outcome;
    }
  }
  // Comes after the base step, because the marker series is searched with the library just loaded.
  ApplyIdentificationAndLimits(setup, outcome);
  Recalculate();
  return outcome;
}

void AnalysisSession::ApplyIdentificationAndLimits(const RunSetup& setup, SetupOutcome& outcome) {
  m_applied = setup;
  m_identification.mode = setup.identification;
  m_identification.window = setup.indexWindow;
  m_identification.markerFirstCarbon = setup.markerFirstCarbon;
  // This points into m_markerAnalysis, which is reset below. When no new marker analysis loads,
  // identification must find null here, not a destroyed object.
  m_identification.markerAnalysis = nullptr;
  m_minIdentified = setup.minIdentified;
  m_markerAnalysis.reset();
  m_markerAssay = 0;
  m_markerLoad = MarkerLoad::kNone;
  m_markerError.clear();
  if (setup.identification == IdentificationMode::NamesThenIndex && setup.markerAssay != 0)
    m_markerLoad = LoadMarkerAnalysis(setup.database, setup.markerAssay, m_markerError);
  outcome.markers = m_markerLoad;
  outcome.markerError = m_markerError;
  if (m_markerAnalysis)
    outcome.markerSeries = FindMarkerSeries(*m_markerAnalysis, m_library, m_identification.markerFirstCarbon);

  std::filesystem::path folder;
  if (setup.regulatoryFolder) {
    folder = *setup.regulatoryFolder;
  } else {
    const std::filesystem::path baseFile = setup.baseFile ? *setup.baseFile : BaseFilePath(setup.base);
    std::error_code error;
    // A bare file name has no parent: base.dat gives an empty parent_path, /work/base.dat gives
    // /work. If the conversion fails, the path serves as it was given.
    const std::filesystem::path absolute = std::filesystem::absolute(baseFile, error);
    folder = RegulatoryDataFolder((error ? baseFile : absolute).parent_path());
  }
  // The data has to be in place before a limit set is chosen, since the name is looked up in it.
  // The member copy serves the early return of Apply.
  outcome.regulatoryError = m_regulatoryError = LoadRegulatoryData(folder);
  if (setup.limitSet) outcome.unknownLimitSet = !ChooseLimitSet(*setup.limitSet);
  else ChooseLimitSet(ReadLimitSetSetting(m_regulatory));
}

AnalysisSession::Added AnalysisSession::AddAnalyses(DataBase::Handle& handle, std::span<const std::uint32_t> ids,
                                                    const std::function<bool(std::size_t done)>& keepGoing) {
  Added added;
  try {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (keepGoing && !keepGoing(i)) break;
      // A negative result means this id was not loaded, and the loop goes on. Of three ids with
      // the second not found, loaded ends at 2, while keepGoing was asked with 0, 1 and 2.
      if (m_analyses.LoadAnalysis(handle, ids[i]) >= 0) ++added.loaded;
    }
  } catch (const DataBase::SqlException& e) {
    added.databaseError = e.what();
  }
  // Also reached after a database failure, so the analyses loaded before it get their numbers and
  // results.
  if (added.loaded > 0) {
    m_analyses.Renumber();
    Recalculate();
  }
  return added;
}

void AnalysisSession::Remove(std::span<const std::uint32_t> ids) {
  for (std::uint32_t id : ids) m_analyses.Remove(id);
  m_analyses.Renumber();
  Recalculate();
}

// The empty list still goes through Recalculate, so that no result or message of the removed
// analyses stays on the pages.
void AnalysisSession::RemoveAll() {
  m_analyses.clear();
  Recalculate();
}

// Each step reads what earlier ones left: texts and groups need m_results, compliance needs
// results and groups. BuildText comes last so that it covers the no-verdict warning too. Clearing
// first keeps warnings from piling up over repeated runs.
void AnalysisSession::Recalculate() {
  m_messages.Clear();
  AddAnalysisCountMessage(m_messages, m_analyses.size());
  if (std::optional<std::u16string> problem = MarkerProblem()) m_messages.AddWarning(std::move(*problem));
  m_results.Recalculate(m_analyses, m_library, m_messages, m_identification);
  m_concTexts = ConcentrationTexts(m_results);
  // The leading :: is needed: inside the class, plain OctaneTexts finds the accessor, which takes
  // no arguments.
  m_octaneTexts = ::OctaneTexts(m_results, ShownGroupNames(m_library.GroupNames()));
  m_moreCalcsTexts = ::MoreCalcsTexts(m_results);
  m_groups.ComputeGroups(m_results);
  ComputeCompliance();
  // With a limit set chosen, too little identified for a verdict is said among the warnings.
  if (const ComplianceSummary* summary = Compliance(); summary && !summary->noVerdictReason.empty())
    m_messages.AddWarning(NoVerdictSentence(*summary));
  m_messages.BuildText();
}

// The old summary goes first, so that returning without regulatory data leaves none instead of
// figures from earlier results.
void AnalysisSession::ComputeCompliance() {
  m_compliance.reset();
  if (!m_regulatoryLoaded) return;
  m_compliance = ::ComputeCompliance(m_results, m_groups, m_library.m_base, m_regulatory,
                                     m_regulatory.FindLimitSet(m_limitSet), m_minIdentified);
}

std::optional<std::string> AnalysisSession::LoadRegulatoryData(const std::filesystem::path& folder) {
  m_regulatoryFolder = folder;
  try {
    m_regulatory = ::LoadRegulatoryData(folder);
    m_regulatoryLoaded = true;
  } catch (const RegulatoryDataError& e) {
    // Data, flag and chosen name are reset together, since the name would refer to a set that is
    // gone; ComputeCompliance then drops the summary.
    m_regulatory = {};
    m_regulatoryLoaded = false;
    m_limitSet.clear();
    ComputeCompliance();
    return std::string(e.what());
  }
  // The choice survives a reload only if the new data has a set of that name.
  if (!m_regulatory.FindLimitSet(m_limitSet)) m_limitSet.clear();
  ComputeCompliance();
  return std::nullopt;
}

bool AnalysisSession::ChooseLimitSet(const std::string& name) {
  // The empty name is a valid choice and needs no lookup. An unknown name clears the earlier
  // choice instead of keeping it.
  const bool known = name.empty() || m_regulatory.FindLimitSet(name);
  m_limitSet = known ? name : std::string();
  // The messages say whether the figures suffice for a verdict: they follow the choice.
  if (m_analyses.empty()) ComputeCompliance();
  else Recalculate();
  return known;
}

std::string AnalysisSession::ResultsJson(std::int32_t device, std::int64_t moment) const {
  return ::ResultsJson({m_analyses.items(), m_results, m_groups, m_library.GroupNames(), m_messages,
                        m_library.m_base, device, moment, Compliance()});
}

// Brings two kinds of failure into one record: false from `load` becomes kNotABase, a FileError
// becomes kUnreadable with its reason. Other exceptions pass through and leave both flags as they
// were.
BaseRead AnalysisSession::ReadBase(const std::filesystem::path& file, const std::function<bool()>& load) {
  BaseRead read;
  read.file = file;
  try {
    if (!load()) read.outcome = BaseRead::kNotABase;
  } catch (const platform::FileError& e) {
    read.outcome = BaseRead::kUnreadable;
    read.reason = e.Reason();
  }
  // Once its records are in the library, no edit made before is at risk any more.
  if (read.Ok()) m_unsavedEdits = false;
  // False after a failed read, which lets SwitchBase read the same base again when it is chosen
  // once more.
  m_baseLoaded = read.Ok();
  return read;
}

// The path passed here only goes into the record; the free LoadChosenBase does the reading.
BaseRead AnalysisSession::LoadChosenBase() {
  return ReadBase(BaseFilePath(ReadBaseSetting()), [this] { return ::LoadChosenBase(m_library); });
}

BaseRead AnalysisSession::LoadBaseFile(int base, const std::filesystem::path& file) {
  // Set before the load and not taken back on failure: the chosen base is then in use with
  // m_baseLoaded false.
  m_library.m_base = base;
  return ReadBase(file, [&] { return m_library.LoadBase(file); });
}

BaseChange AnalysisSession::ChangeBase(int newBase, bool dropUnsavedEdits) {
  BaseChange change = SwitchBase(newBase, dropUnsavedEdits);
  // When SwitchBase stops early, `read` still has its default kRead and Ok() is true, hence the
  // two tests before it. After a failed read the previous results stay.
  if (!change.unchanged && !change.editsAtRisk && change.read.Ok()) Recalculate();
  return change;
}

BaseChange AnalysisSession::SwitchBase(int newBase, bool dropUnsavedEdits) {
  BaseChange change;
  if (newBase == m_library.m_base && m_baseLoaded) {
    change.unchanged = true;
    return change;
  }
  // Has to precede LoadBaseFile, which changes m_base and loads other records into the library.
  change.save = WriteBaseBack();
  // A successful write has just cleared the flag, so it is still set only if the edits reached no
  // file (kNoFile or kFailed).
  if (m_unsavedEdits && !dropUnsavedEdits) {
    change.editsAtRisk = true;
    return change;
  }
  change.read = LoadBaseFile(newBase, BaseFilePath(newBase));
  return change;
}

void AnalysisSession::ComponentsEdited(bool changed) {
  // Without changes the flag is left alone, not cleared: earlier edits may still be waiting for a
  // file.
  if (changed) m_unsavedEdits = true;
  Recalculate();
}

// Both early returns keep m_unsavedEdits as it was; only a completed write clears it, and
// SwitchBase relies on that.
BaseWrite AnalysisSession::WriteBaseBack() {
  BaseWrite write;
  write.file = m_library.FilePath();
  try {
    if (!SaveBaseBack(m_library)) {
      write.outcome = BaseWrite::kNoFile;
      return write;
    }
  } catch (const platform::FileError& e) {
    write.outcome = BaseWrite::kFailed;
    write.reason = e.Reason();
    return write;
  }
  m_unsavedEdits = false;
  return write;
}

MarkerLoad AnalysisSession::LoadMarkerAnalysis(const std::optional<std::u16string>& database, std::uint32_t id,
                                               std::string& error) {
  // Stored before anything is read, so that MarkerProblem can name the id when the loading fails.
  m_markerAssay = id;
  // A separate list keeps the marker analysis out of m_analyses, and so out of the run's own
  // analyses.
  AnalysisList list;
  try {
    DataBase::Handle handle(database ? database->c_str() : nullptr);
    if (list.LoadAnalysis(handle, id) < 0) return MarkerLoad::kNotFound;
  } catch (const DataBase::SqlException& e) {
    error = e.what();
    return MarkerLoad::kUnreadable;
  }
  m_markerAnalysis = std::move(list[0]);
  // Taken after the move, because the address must be that of the object inside the optional. It
  // stays set for kNoMarkers too, where MarkerProblem reads the analysis.
  m_identification.markerAnalysis = &*m_markerAnalysis;
  return FindMarkerSeries(*m_markerAnalysis, m_library, m_identification.markerFirstCarbon).Usable()
             ? MarkerLoad::kLoaded
             : MarkerLoad::kNoMarkers;
}

std::vector<MarkerChoice> AnalysisSession::MarkerChoices(const std::optional<std::u16string>& database,
                                                         std::uint32_t keep) const {
  std::vector<MarkerChoice> choices;
  DataBase::Handle handle(database ? database->c_str() : nullptr);
  std::vector<std::uint32_t> ids = CalibrationAnalysisIds(handle);
  // With ids 3 and 5 and keep 7 the list becomes 3, 5, 7; a keep already there is not added twice.
  if (keep != 0 && std::find(ids.begin(), ids.end(), keep) == ids.end()) ids.push_back(keep);
  AnalysisList list;
  for (std::uint32_t id : ids) {
    // LoadAnalysis adds to the list, so without this list[0] would remain the first analysis
    // loaded.
    list.clear();
    if (list.LoadAnalysis(handle, id) < 0) continue;
    const Analysis& a = list[0];
    // Numbered or not, the series has the same peaks: by its names when it has any.
    const bool named = std::any_of(a.peaks.begin(), a.peaks.end(), [](const Peak& p) { return !p.name.empty(); });
    // 0 numbers the series by its peak names; for unnamed peaks any start would do, as only the
    // count and the times go into the choice.
    const MarkerSeries series = FindMarkerSeries(a, m_library, named ? 0 : 1);
    MarkerChoice choice{id, a.date, a.sample, static_cast<std::int32_t>(series.markers.size())};
    // Markers at 2.1, 3.4 and 5.0 minutes give paraffins 3, firstTime 2.1 and lastTime 5.0. An
    // empty series has no front or back, so the times stay 0.
    if (!series.markers.empty()) {
      choice.firstTime = series.markers.front().time;
      choice.lastTime = series.markers.back().time;
    }
    choices.push_back(std::move(choice));
  }
  return choices;
}

// No analyses gives false, while loaded analyses that have no peaks at all give true.
bool AnalysisSession::NoPeakNamed() const {
  if (m_analyses.empty()) return false;
  for (const Analysis& a : m_analyses)
    for (const Peak& p : a.peaks)
      if (!p.name.empty()) return false;
  return true;
}

std::optional<std::u16string> AnalysisSession::MarkerProblem() const {
  const auto id = static_cast<std::int32_t>(m_markerAssay);
  switch (m_markerLoad) {
    case MarkerLoad::kNone:
    case MarkerLoad::kLoaded: return std::nullopt;
    case MarkerLoad::kNotFound: return platform::Format(res::LoadString(res::IDS_MSG_MARKERS_NOT_FOUND), id);
    case MarkerLoad::kUnreadable:
      return platform::Format(res::LoadString(res::IDS_MSG_MARKERS_UNREADABLE), id, platform::FromUtf8(platform::EscapeControls(m_markerError)));
    case MarkerLoad::kNoMarkers:
      // The series is searched again with the library as it is now. LoadMarkerAnalysis has filled
      // m_markerAnalysis whenever it returned kNoMarkers.
      return MarkerSeriesProblemText(
          FindMarkerSeries(*m_markerAnalysis, m_library, m_identification.markerFirstCarbon), m_markerAssay);
  }
  return std::nullopt;
}

// The result holds pointers into the session, so use it while the session lives and before a
// recalculation replaces the summary.
ReportSources AnalysisSession::Report(std::int32_t device) const {
  return ReportSources{m_analyses.items(), device,         m_groups,           m_results,   m_concTexts,
                       m_octaneTexts,      m_moreCalcsTexts, m_messages.m_errors, Compliance(), &m_messages.m_reported,
                       Compliance() ? NoVerdictSentence(*Compliance()) : std::u16string()};
}
