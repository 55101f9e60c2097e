// tarvel-import: the command line read, files imported or an analysis integrated again.
#include "host/import/ImportCommand.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "host/import/AiaImporter.h"
#include "host/import/Reintegration.h"
#include "platform/CommandLine.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace {

// Outside text (a file name, what a file or the database said) as one line of a message.
std::string Quoted(const std::string& text) { return platform::EscapeControls(text); }

// Reads a finite number of zero or more that fills the whole text, or throws UsageError naming the
// option. "0.5" and "1e3" pass; "5s" is refused because the parse stops at the "s", before the end
// of the text.
double ParseNumber(const std::string& option, const std::string& text) {
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts "inf" and "nan", and a NaN passes the test for negative values, so
  // isfinite is needed to keep both out of the integration method.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0)
    throw UsageError(option + ": \"" + text + "\" is not a number of zero or more");
  return value;
}

// The id must be above 0 because RunImportCommand takes a `reintegrate` of 0 to mean an ordinary
// import. A value too large for 64 bits gives an error from from_chars and is refused too, as is
// "12a".
std::int64_t ParseAnalysisId(const std::string& option, const std::string& text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0)
    throw UsageError(option + ": \"" + text + "\" is not an analysis id (a whole number above 0)");
  return value;
}

// The method of the command: its file, else the options as given (unnamed). False, with the
// reason on `err`, when the file cannot be used.
bool TakeMethod(ImportCommand& command, std::ostream& err) {
  if (command.methodFile.empty()) return true;
  try {
    // The file's method replaces the whole one in the settings, so nothing from the options is
    // mixed in. Exceptions other than AiaError pass on to the caller.
    command.settings.method = ReadIntegrationMethod(command.methodFile);
    return true;
  } catch (const AiaError& e) {
    err << "tarvel-import: " << Quoted(e.what()) << '\n';
    return false;
  }
}

// Standard output gets nothing but the assay id, so a script can read it as it is; notes and
// failures go to `err`. A failed reintegration writes no id.
int RunReintegration(const ImportCommand& command, std::ostream& out, std::ostream& err) {
  const ReintegrationOutcome outcome = Reintegrate(command.settings.database, command.reintegrate, command.settings.method);
  const std::string analysis = "analysis " + std::to_string(command.reintegrate);
  if (!outcome.done) {
    err << analysis << ": " << Quoted(outcome.reason) << '\n';
    return platform::kExitFailure;
  }
  out << outcome.assayId << '\n';
  err << analysis << ": note: " << outcome.peaks << " peaks (" << outcome.peaksBefore << " before), "
      << outcome.namesCarried << " names carried to the peak at the same apex\n";
  for (const ReintegrationOutcome::LostName& lost : outcome.namesLost)
    err << analysis << ": note: no peak at the apex of \"" << Quoted(platform::ToUtf8(lost.name)) << "\" ("
        << platform::ToUtf8(platform::Format(u"%.3f", lost.time)) << " min, channel " << lost.channel
        << "): the name is on no peak now\n";
  // The stream may hold the id in its buffer, so a full disk or a closed pipe may show only after
  // the flush. The analysis has already changed by then, hence an exit code apart from
  // kExitFailure.
  out.flush();
  if (!out) {
    err << "tarvel-import: cannot write the analysis id to standard output; " << analysis
        << " was integrated again all the same\n";
    return kExitIdsNotWritten;
  }
  return platform::kExitDone;
}

}  // namespace

// Turns the arguments into a command or throws UsageError. Values are read first and combinations
// checked afterwards, so the checks don't depend on the order in which options were given.
ImportCommand ParseImportCommand(const std::vector<std::string>& arguments) {
  static const std::vector<platform::OptionSpec> specs = {
      {"--db"},         {"--files"},      {"--sample"}, {"--min-height"},        {"--min-area"},
      {"--peak-width"}, {"--method"},     {"--reintegrate"}, {"--calibration", false}, {"--integrate", false}};
  const platform::CommandLine line = platform::ParseCommandLine(arguments, specs, true);
  ImportCommand command;
  command.help = line.help;
  command.files.assign(line.operands.begin(), line.operands.end());
  for (const auto& [option, value] : line.options) {
    if (option == "--db") {
      command.settings.database = value;
    } else if (option == "--calibration") {
      command.settings.calibration = true;
    } else if (option == "--integrate") {
      command.settings.integrate = true;
    } else if (option == "--files") {
      command.settings.folder = value;
    } else if (option == "--sample") {
      command.settings.sample = platform::FromUtf8(value);
    } else if (option == "--min-height") {
      command.settings.method.options.minHeight = ParseNumber(option, value);
    } else if (option == "--min-area") {
      command.settings.method.options.minArea = ParseNumber(option, value);
    } else if (option == "--peak-width") {
      command.settings.method.options.peakWidth = ParseNumber(option, value);
    } else if (option == "--method") {
      command.methodFile = value;
    } else if (option == "--reintegrate") {
      command.reintegrate = ParseAnalysisId(option, value);
    }
  }
  // Help returns ahead of the checks for missing or clashing options, so it can be asked for
  // without --db or a file.
  if (command.help) return command;
  if (!line.Has("--db")) throw UsageError("--db is missing");
  // A method file says every parameter: a value beside it would be a second answer.
  if (line.Has("--method"))
    for (const char* parameter : {"--min-height", "--min-area", "--peak-width"})
      if (line.Has(parameter)) throw UsageError(std::string(parameter) + " does not go with --method: the method sets it");
  // Reintegration works on an analysis already in the database, so options that only matter to an
  // import are refused rather than silently ignored. The method options remain allowed, since
  // RunReintegration uses them.
  if (command.reintegrate != 0) {
    for (const char* importOnly : {"--files", "--sample", "--calibration", "--integrate"})
      if (line.Has(importOnly)) throw UsageError(std::string(importOnly) + " does not go with --reintegrate");
    if (!command.files.empty()) throw UsageError("--reintegrate takes no AIA file");
    return command;
  }
  if (command.files.empty()) throw UsageError("no AIA file given");
  return command;
}

// Works on a copy because TakeMethod writes the method into the settings. That must come before
// the importer is built, as it is given the settings in its constructor.
int RunImportCommand(const ImportCommand& given, std::ostream& out, std::ostream& err) {
  ImportCommand command = given;
  if (!TakeMethod(command, err)) return platform::kExitFailure;
  if (command.reintegrate != 0) return RunReintegration(command, out, err);
  AiaImporter importer(command.settings);
  int status = platform::kExitDone;
  std::vector<std::int64_t> imported;
  // No id is printed until ImportAll has returned for all files. One failure doesn't hide the
  // others: if the second of three files fails, two ids go to `out`, one reason goes to `err` and
  // the status is kExitFailure.
  for (const ImportOutcome& outcome : importer.ImportAll(command.files)) {
    const std::string file = Quoted(outcome.file.string());
    if (outcome.Imported()) {
      out << outcome.assayId << '\n';
      imported.push_back(outcome.assayId);
      for (const std::string& note : outcome.notes) err << file << ": note: " << Quoted(note) << '\n';
    } else {
      err << file << ": " << Quoted(outcome.reason) << '\n';
      status = platform::kExitFailure;
    }
  }
  out.flush();
  // Lost ids outrank a failed file: this exit code replaces `status` even when some files were not
  // imported. With nothing imported there is no id to lose, and `status` stands.
  if (!out && !imported.empty()) {
    // The files are in the database: a script must not import them again, and learns their ids here.
    std::string ids;
    // Ids 7 and 12 become "7, 12"; the separator is left out before the first.
    for (std::int64_t id : imported) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    err << "tarvel-import: cannot write the analysis ids to standard output; the files were imported all the "
           "same, as analyses "
        << ids << '\n';
    return kExitIdsNotWritten;
  }
  return status;
}

int ImportCommandMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return platform::CommandMain("tarvel-import", kImportUsage, argc, argv, out, err, &ParseImportCommand,
                               &RunImportCommand);
}
