// zelvat-report: the command line read, the run set up, every output written all or nothing.
#include "cli/ReportCommand.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>

#include "components/BaseChoice.h"
#include "data/Handle.h"
#include "data/SqlException.h"
#include "platform/CommandLine.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "report/CXMLWrapper.h"
#include "report/HtmlToPdf.h"
#include "report/ReportDocument.h"
#include "report/ReportTemplate.h"
#include "report/TransformReport.h"
#include "res/EnglishTables.h"
#include "res/ResourceModule.h"
#include "session/AnalysisSession.h"

namespace {

// A failure that ends the command with status 1; its text is the one line on stderr.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Accepts decimal digits only. from_chars takes no sign for an unsigned type and skips no blanks,
// and the end check refuses anything after the digits, so "12a", "-1" and " 12" fail. 4294967296
// is one too large for 32 bits and fails through `error`, while "007" is read as 7.
std::uint32_t ParseId(const std::string& text) {
  std::uint32_t id = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw UsageError("--ids: \"" + text + "\" is not an analysis id");
  return id;
}

// Shares ParseId's rules but rewords the refusal, because ParseId's own message names --ids and
// would point the user to the wrong option.
std::uint32_t ParseMarkerId(const std::string& text) {
  try {
    return ParseId(text);
  } catch (const UsageError&) {
    throw UsageError("--markers: \"" + text + "\" is not an analysis id");
  }
}

// Keeps the order given, which is the report's order, and keeps repeated ids too; they are dropped
// later, on loading. An empty piece is refused by ParseId, so "3,,5", "3," and an empty list are
// all usage errors.
std::vector<std::uint32_t> ParseIds(const std::string& list) {
  std::vector<std::uint32_t> ids;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    // For the last piece `comma` is npos, so the length is a huge number, which substr cuts to the
    // end of the text. With "12,7" the pieces are substr(0, 2) and then substr(3, huge).
    ids.push_back(ParseId(list.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

// --limits naming no set of the data: a usage error, answered with the names there are.
struct UnknownLimitSet : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The limit set named by --limits is not in the data read: the names there are.
UnknownLimitSet NoSuchLimitSet(const AnalysisSession& session, const std::string& name) {
  // The names are joined as "A, B", the separator standing before each name but the first. They
  // come from the session's regulatory data, so the session must have been started before this is
  // called. The exception is returned, not thrown; CheckSetup throws it.
  std::string known;
  for (const LimitSet& set : session.Regulatory().limitSets) known += (known.empty() ? "" : ", ") + set.name;
  return UnknownLimitSet("--limits: \"" + name + "\" is not a limit set of " +
                         (session.RegulatoryFolder() / kLimitsFileName).string() + "; known: " +
                         (known.empty() ? "none" : known));
}

// Why the marker analysis gives no n-paraffin series, and what to do.
std::string SeriesProblem(const MarkerSeries& series) {
  // No default label, so a compiler that checks switches over enumerations can point out a newly
  // added problem here. The return after the switch serves only a value outside the enumerators.
  switch (series.problem) {
    case MarkerSeriesProblem::kNone: return {};
    case MarkerSeriesProblem::kNoNames:
      return "the analysis's peaks have no names: give --marker-first-carbon, the carbon number of its first "
             "n-paraffin, and the series is found by the heights and spacing of its peaks";
    case MarkerSeriesProblem::kNoParaffinNames:
      return "the analysis has no two peaks named as n-paraffins of the base, in elution order";
    case MarkerSeriesProblem::kTooFewPeaks:
      return "the analysis has only " + std::to_string(series.tallPeaks) +
             " tall peaks, too few for an n-paraffin series (three or more)";
    case MarkerSeriesProblem::kSpacingJumps:
      // Format works in UTF-16 and the message is UTF-8, hence the conversion. Spacings of 2.1 and
      // 4.352 appear as "2.10 min, then 4.35 min".
      return "the tall peaks of the analysis are no n-paraffin series: their spacing jumps after peak " +
             std::to_string(series.jumpAt) + " (" +
             platform::ToUtf8(platform::Format(u"%.2f min, then %.2f min", series.spacingBefore, series.spacingAfter)) +
             ")";
  }
  return {};
}

// What a command asks of the run, as the module's settings would say it.
RunSetup SetupOf(const ReportCommand& command) {
  // Only translates and checks nothing: the option combinations were settled in
  // ParseReportCommand, and what the run finds wrong is judged by CheckSetup afterwards.
  RunSetup setup;
  setup.base = command.standard;
  // A file given by --base wins over the standard's own file. The parser refuses --base together
  // with --standard, so setup.base then keeps the default, 0.
  setup.baseFile = command.base ? *command.base : BaseFilePath(command.standard);
  setup.identification = command.identifyByIndex ? IdentificationMode::NamesThenIndex : IdentificationMode::Names;
  setup.indexWindow = command.indexWindow;
  setup.markerAssay = command.markers.value_or(0);
  setup.markerFirstCarbon = command.markerFirstCarbon;
  setup.database = platform::FromUtf8(command.db.string());
  setup.limitSet = command.limits.value_or("");
  setup.minIdentified = command.minIdentified;
  return setup;
}

// The set-up's problems that leave the command nothing to report.
void CheckSetup(const ReportCommand& command, const AnalysisSession& session, const SetupOutcome& outcome) {
  // The checks go from the base to the markers to the limits, and the first one that fails is the
  // single line the user sees. The first two groups end in Failure and status 1; an unknown limit
  // set has its own type, because it ends with status 2.
  const std::filesystem::path& baseFile = outcome.base.read.file;
  if (outcome.base.read.outcome == BaseRead::kNotABase)
    throw Failure(baseFile.string() + ": not a component base file");
  if (outcome.base.read.outcome == BaseRead::kUnreadable)
    throw Failure("cannot read the component base " + baseFile.string() + ": " + outcome.base.read.reason);
  const std::string what = "--markers " + std::to_string(command.markers.value_or(0)) + ": ";
  // Having no marker analysis is as good as having loaded one; the other outcomes stop the
  // command. kNoMarkers means the analysis was found but gives no series, so SeriesProblem
  // supplies the reason.
  switch (outcome.markers) {
    case MarkerLoad::kNone:
    case MarkerLoad::kLoaded: break;
    case MarkerLoad::kNotFound: throw Failure(what + "the database has no visible analysis with that id");
    case MarkerLoad::kNoMarkers: throw Failure(what + SeriesProblem(outcome.markerSeries));
    case MarkerLoad::kUnreadable: throw Failure("database " + command.db.string() + ": " + outcome.markerError);
  }
  // Problems with the regulatory data end the command only when --limits asked for a check against
  // them. The read error is tested before the unknown name, since the list of known names is of
  // use only when the data could be read.
  if (!command.limits) return;
  if (outcome.regulatoryError) throw Failure(*outcome.regulatoryError);
  if (outcome.unknownLimitSet) throw NoSuchLimitSet(session, *command.limits);
}

// Turns the list into flags through a map from each name to the ReportOptions member it controls.
// Without --sections this is not called and the defaults of ReportOptions stand. A new section
// needs an entry in the map and its name in the error text below.
void ParseSections(const std::string& list, ReportOptions& sections) {
  const std::map<std::string, std::int32_t ReportOptions::*> names = {
      {"files", &ReportOptions::m_f_files},       {"mass", &ReportOptions::m_f_tableMass},
      {"vol", &ReportOptions::m_f_tableVol},      {"mol", &ReportOptions::m_f_tableMol},
      {"comps", &ReportOptions::m_f_tableComps},  {"octane", &ReportOptions::m_f_octane},
      {"more", &ReportOptions::m_f_moreCalcs},    {"msgs", &ReportOptions::m_f_msgs},
      {"compliance", &ReportOptions::m_f_compliance}, {"chromatograms", &ReportOptions::m_f_chromatograms},
      {"conclusion", &ReportOptions::m_f_conclusion}};
  // Everything is switched off first, so the list states the whole choice: "mass,octane" leaves
  // exactly two of these flags at 1. A name given twice just sets its flag again.
  for (const auto& [name, field] : names) sections.*field = 0;
  // "none" counts only as the whole list. In "none,mass" it is looked up like a section name, is
  // not in the map and is refused.
  if (list == "none") return;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma - start);
    auto found = names.find(name);
    if (found == names.end())
      throw UsageError("--sections: \"" + name +
                       "\" is not one of files,mass,vol,mol,comps,octane,more,msgs,compliance,chromatograms,conclusion");
    sections.*(found->second) = 1;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// YYYY-MM-DDTHH:MM:SS in local time; a moment the local calendar does not have is refused.
std::int64_t ParseNow(const std::string& text) {
  auto bad = [&]() { return UsageError("--now: \"" + text + "\" is not a local time YYYY-MM-DDTHH:MM:SS"); };
  // The length and the separators are fixed first, so that the offsets used below (0, 5, 8, 11,
  // 14, 17) lie inside the text.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    throw bad();
  // Reads exactly `length` characters as a number. from_chars accepts a minus sign for an int, so
  // without the sign test "-5" would pass as a two-character month.
  auto field = [&](size_t at, size_t length) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, value);
    if (error != std::errc() || end != text.data() + at + length || text[at] == '-' || text[at] == '+') throw bad();
    return value;
  };
  // The fields get no range checks of their own. tm counts years from 1900 and months from 0, so
  // "2024-02-30" becomes year 124, month 1, day 30. mktime changes that to month 2, day 1, and the
  // comparison with `asked` refuses it. Hour 25 or month 13 is caught the same way.
  std::tm tm{};
  tm.tm_year = field(0, 4) - 1900;
  tm.tm_mon = field(5, 2) - 1;
  tm.tm_mday = field(8, 2);
  tm.tm_hour = field(11, 2);
  tm.tm_min = field(14, 2);
  tm.tm_sec = field(17, 2);
  // -1 lets the C library decide whether summer time applies at that moment. An hour skipped when
  // the clocks go forward comes back shifted and is refused below.
  tm.tm_isdst = -1;
  std::tm asked = tm;
  std::time_t moment = std::mktime(&tm);
  // mktime carries 30 February into March; such a date is a typing error, not a moment.
  if (tm.tm_year != asked.tm_year || tm.tm_mon != asked.tm_mon || tm.tm_mday != asked.tm_mday ||
      tm.tm_hour != asked.tm_hour || tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec)
    throw bad();
  return static_cast<std::int64_t>(moment);
}

void WriteOutput(std::ostream& out, const std::string& bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A buffered write may report its error only when the buffer is emptied, so the stream is
  // flushed before it is tested. WriteOutputs depends on this to undo the files while it still
  // can.
  out.flush();
  if (!out) throw Failure("cannot write to standard output");
}

// Every output, or none: the files first go to temporary names beside their targets, then take
// their places one by one with the old files kept aside, and standard output comes last. A
// failure at any step puts every old file back as it was and removes every new one, so exit
// status 1 always means that no file was created or changed.
void WriteOutputs(const std::vector<std::pair<std::filesystem::path, std::string>>& files, const std::string& toStdout,
                  std::ostream& out) {
  std::vector<platform::FileReplacement> replacements;
  // With the room reserved, emplace_back never has to reallocate and move replacements already
  // under way.
  replacements.reserve(files.size());
  // The newest first: two names of one file are undone in the right order.
  auto undoAll = [&] {
    // Runs over every replacement built so far, committed or not. One whose constructor threw
    // never entered the vector and is not reached here.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) it->Undo();
  };
  try {
    // All replacements are built before the first Commit, so a failure while preparing the third
    // file happens when no target has been touched yet.
    for (const auto& [path, bytes] : files)
      replacements.emplace_back(path, bytes, platform::ReplaceTarget::kExistingOrNew);
    for (platform::FileReplacement& file : replacements) file.Commit();
  } catch (const platform::FileError& e) {
    undoAll();
    throw Failure(std::string("cannot write ") + e.what());
  }
  try {
    if (!toStdout.empty()) WriteOutput(out, toStdout);
  } catch (...) {
    // Catches everything, since whatever stopped standard output must also take back the files
    // already in place. The exception then goes on unchanged to RunReportCommand.
    undoAll();
    throw;
  }
  // Comes last because the replacements are not undone after this point: Finish ends the time in
  // which the old files are held for undoAll.
  for (platform::FileReplacement& file : replacements) file.Finish();
}

// The English tables for the length of one command, the module's own ones again afterwards (the
// command also runs inside test and benchmark programs).
class LanguageScope {
 public:
  explicit LanguageScope(bool english) : m_english(english) {
    if (m_english) res::SetCurrent(&res::EnglishTables());
  }
  ~LanguageScope() {
    if (m_english) res::SetCurrent(nullptr);
  }
  // Not copyable: the end of a copy would bring back the module's own tables while the command is
  // still running.
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  bool m_english;
};

// The template: --template, else the module's lookup for the command's language.
std::filesystem::path ReportTemplate(const ReportCommand& command) {
  // A path from --template is taken as it is, with no lookup and no test that it exists.
  if (command.templatePath) return *command.templatePath;
  std::string missing;
  // The lookup reports through a callback. Its text is only stored, and it becomes the start of
  // the error line if nothing is found; its second argument is not used here.
  std::optional<std::filesystem::path> found =
      FindReportTemplate([&](const std::u16string& text, const std::u16string&) { missing = platform::ToUtf8(text); });
  if (!found)
    throw Failure(missing + ": zelvat/" + platform::ToUtf8(TemplateFileNames().front()) +
                  " is neither in the per-user template folder nor in " +
                  (platform::ExecutablePath().parent_path() / "Templates").string() + " nor in " +
                  SharedTemplateFolder().string());
  return *found;
}

}  // namespace

// Works in two passes: the loop reads and checks each value by itself, then the tests after it
// judge the combinations. The order of options on the command line therefore does not matter to
// those tests. The first problem found is thrown as UsageError.
ReportCommand ParseReportCommand(const std::vector<std::string>& arguments) {
  static const std::vector<platform::OptionSpec> specs = {
      {"--db"},       {"--ids"},      {"--base"},     {"--standard"},     {"--device"},
      {"--sections"}, {"--now"},      {"--xml"},      {"--html"},         {"--pdf"},
      {"--template"}, {"--messages"}, {"--identify"}, {"--index-window"}, {"--markers"},
      {"--marker-first-carbon"},      {"--limits"},   {"--min-identified"}, {"--json"},
      {"--lang"},     {"--full-precision", false}};
  const platform::CommandLine line = platform::ParseCommandLine(arguments, specs, false);
  ReportCommand command;
  command.help = line.help;
  // command.standard is 0 both by default and for "gost", so its value cannot tell whether
  // --standard was given; the clash with --base needs this flag.
  bool haveStandard = false;
  for (const auto& [option, value] : line.options) {
    if (option == "--db") {
      command.db = value;
    } else if (option == "--ids") {
      command.ids = ParseIds(value);
    } else if (option == "--full-precision") {
      command.fullPrecision = true;
    } else if (option == "--base") {
      command.base = std::filesystem::path(value);
    } else if (option == "--standard") {
      std::u16string standard = platform::FromUtf8(value);
      if (platform::EqualsNoCase(standard, u"gost")) command.standard = 0;
      else if (platform::EqualsNoCase(standard, u"astm")) command.standard = 1;
      else throw UsageError("--standard: \"" + value + "\" is neither gost nor astm");
      haveStandard = true;
    } else if (option == "--device") {
      if (!platform::ParseWholeInt(platform::FromUtf8(value), command.device))
        throw UsageError("--device: \"" + value + "\" is not a whole number");
    } else if (option == "--sections") {
      ParseSections(value, command.sections);
    } else if (option == "--now") {
      command.now = ParseNow(value);
    } else if (option == "--xml") {
      command.xml = value;
    } else if (option == "--html") {
      if (value == "-") throw UsageError("--html needs a file name");
      command.html = std::filesystem::path(value);
    } else if (option == "--pdf") {
      if (value == "-") throw UsageError("--pdf needs a file name");
      command.pdf = std::filesystem::path(value);
    } else if (option == "--lang") {
      if (value == "en") command.english = true;
      else if (value == "ru") command.english = false;
      else throw UsageError("--lang: \"" + value + "\" is neither ru nor en");
    } else if (option == "--template") {
      command.templatePath = std::filesystem::path(value);
    } else if (option == "--messages") {
      command.messages = value;
    } else if (option == "--identify") {
      if (value == "names") command.identifyByIndex = false;
      else if (value == "index") command.identifyByIndex = true;
      else throw UsageError("--identify: \"" + value + "\" is neither names nor index");
    } else if (option == "--index-window") {
      const std::optional<double> window = ParseIndexWindow(platform::FromUtf8(value));
      if (!window) throw UsageError("--index-window: \"" + value + "\" is not a number of index units from 0 to 1000");
      command.indexWindow = *window;
    } else if (option == "--markers") {
      command.markers = ParseMarkerId(value);
    } else if (option == "--marker-first-carbon") {
      // 0 is refused because the field uses it for "not given". The later test that
      // --marker-first-carbon comes with --markers relies on that.
      if (!platform::ParseWholeInt(platform::FromUtf8(value), command.markerFirstCarbon) ||
          command.markerFirstCarbon < 1 || command.markerFirstCarbon > kLargestFirstCarbon)
        throw UsageError("--marker-first-carbon: \"" + value + "\" is not a carbon number from 1 to " +
                         std::to_string(kLargestFirstCarbon));
    } else if (option == "--limits") {
      command.limits = value;
    } else if (option == "--min-identified") {
      const std::optional<double> share = ParseHundredths(platform::FromUtf8(value), 100.0);
      if (!share) throw UsageError("--min-identified: \"" + value + "\" is not a share from 0 to 100 %");
      command.minIdentified = *share;
    } else if (option == "--json") {
      command.json = value;
    }
  }
  // Help returns before the required options are asked for, so --help works alone.
  if (command.help) return command;
  if (!line.Has("--db")) throw UsageError("--db is missing");
  if (!line.Has("--ids")) throw UsageError("--ids is missing");
  if (command.base && haveStandard) throw UsageError("--base and --standard exclude each other");
  // Has is asked for --index-window because the field always holds a number, the default included;
  // `markers` is optional and speaks for itself.
  if ((line.Has("--index-window") || command.markers) && !command.identifyByIndex)
    throw UsageError("--index-window and --markers need --identify index");
  if (command.markerFirstCarbon && !command.markers) throw UsageError("--marker-first-carbon needs --markers");
  // An option not given compares unequal to "-", so each comparison adds 0 or 1: "--xml - --json
  // -" makes 2 and is refused. RunReportCommand has one text for standard output, and a second
  // would replace the first.
  if ((command.xml == "-") + (command.messages == "-") + (command.json == "-") > 1)
    throw UsageError("only one of --xml, --messages and --json can be -");
  // One file cannot take two outputs.
  std::vector<std::filesystem::path> files;
  if (command.xml && *command.xml != "-") files.emplace_back(*command.xml);
  if (command.html) files.push_back(*command.html);
  if (command.pdf) files.push_back(*command.pdf);
  if (command.messages && *command.messages != "-") files.emplace_back(*command.messages);
  if (command.json && *command.json != "-") files.emplace_back(*command.json);
  // Each pair is compared by its normalised spelling, without looking at the disk: "out/./r.xml"
  // and "out/r.xml" count as one file.
  for (size_t a = 0; a < files.size(); ++a)
    for (size_t b = a + 1; b < files.size(); ++b)
      if (files[a].lexically_normal() == files[b].lexically_normal())
        throw UsageError("two outputs go to " + files[a].string());
  return command;
}

// Works in stages: check what is needed, start the session, load the analyses, build every output
// in memory, then write. Files and standard output are touched only in WriteOutputs, so an
// exception from any earlier stage just becomes a line on `err` and an exit status.
int RunReportCommand(const ReportCommand& command, std::ostream& out, std::ostream& err) {
  try {
    LanguageScope language(command.english);
    // Without the engine there is no PDF: said before any work, and nothing is written.
    std::optional<std::filesystem::path> pdfEngine;
    // The engine is looked for only when --pdf was given. Past this test pdfEngine is set whenever
    // command.pdf is, which the HtmlToPdf call below needs.
    if (command.pdf && !(pdfEngine = FindPdfEngine()))
      throw Failure("--pdf needs chromium-headless-shell or chromium (Debian packages of those names); neither is "
                    "installed");
    // The database must be there before anything is read from it; SQLite would make an empty one.
    if (!std::filesystem::is_regular_file(command.db)) throw Failure("no database at " + command.db.string());
    AnalysisSession session;
    // Start runs before CheckSetup's body, so the session already holds its regulatory data when
    // the names of the limit sets are listed.
    CheckSetup(command, session, session.Start(SetupOf(command)));

    // As "Добавить" loads them: in the order given, each analysis once.
    AnalysisSession::Added added;
    // An exception from opening or reading the database is put into the same field that
    // AddAnalyses fills, so both kinds of failure end in one message below.
    try {
      std::u16string location = platform::FromUtf8(command.db.string());
      DataBase::Handle handle(location.c_str());
      added = session.AddAnalyses(handle, command.ids);
    } catch (const DataBase::SqlException& e) {
      added.databaseError = e.what();
    }
    if (added.databaseError) throw Failure("database " + command.db.string() + ": " + *added.databaseError);
    // Ids that could not be found are passed over as long as at least one analysis was loaded.
    if (session.Analyses().empty()) throw Failure("no analysis loaded: the database has none of the ids visible");

    CXMLWrapper xml;
    xml.Init();
    // Taken once, so that the report document and the JSON carry the same moment.
    const std::int64_t moment = command.now ? *command.now : static_cast<std::int64_t>(std::time(nullptr));
    BuildReportDocument(xml, session.Report(command.device), command.sections, moment);

    // Every output in memory first: a failure leaves no file behind.
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    std::string toStdout;
    if (command.xml) {
      std::string text = xml.ToUtf8();
      if (*command.xml == "-") toStdout = std::move(text);
      else files.emplace_back(*command.xml, std::move(text));
    }
    if (command.html || command.pdf) {
      // One transformation serves both formats. The PDF is made first because the HTML text is
      // moved away on the next line. Full precision is passed only here, so it does not alter the
      // XML output.
      std::string html = TransformToHtml(ReportTemplate(command), xml, ReportDisplay{command.fullPrecision});
      if (command.pdf) files.emplace_back(*command.pdf, HtmlToPdf(*pdfEngine, html));
      if (command.html) files.emplace_back(*command.html, std::move(html));
    }
    if (command.messages) {
      std::string text = platform::ToUtf8(session.Messages().m_text);
      if (*command.messages == "-") toStdout = std::move(text);
      else files.emplace_back(*command.messages, std::move(text));
    }
    if (command.json) {
      std::string text = session.ResultsJson(command.device, moment);
      if (*command.json == "-") toStdout = std::move(text);
      else files.emplace_back(*command.json, std::move(text));
    }
    WriteOutputs(files, toStdout, out);
    return platform::kExitDone;
  } catch (const UnknownLimitSet& e) {
    err << "zelvat-report: " << platform::EscapeControls(e.what()) << std::endl;
    return platform::kExitUsage;
  } catch (const std::exception& e) {
    // One line, whatever the failure quotes of a file, a database or a base.
    err << "zelvat-report: " << platform::EscapeControls(e.what()) << std::endl;
    return platform::kExitFailure;
  }
}

int ReportCommandMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // Parsing runs outside RunReportCommand's handlers, so a UsageError is left to CommandMain.
  return platform::CommandMain("zelvat-report", kReportUsage, argc, argv, out, err, &ParseReportCommand,
                               &RunReportCommand);
}
