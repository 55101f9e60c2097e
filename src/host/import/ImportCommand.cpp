// tarvel-import: the command line read, files imported or an analysis integrated again.
#include "host/import/ImportCommand.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>

#include "platform/UsageError.h"
#include "host/import/AiaImporter.h"
#include "host/import/Reintegration.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace {

double ParseNumber(const std::string& option, const std::string& text) {
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0)
    throw UsageError(option + ": \"" + text + "\" is not a number of zero or more");
  return value;
}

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
    command.settings.method = ReadIntegrationMethod(command.methodFile);
    return true;
  } catch (const AiaError& e) {
    err << "tarvel-import: " << e.what() << '\n';
    return false;
  }
}

int RunReintegration(const ImportCommand& command, std::ostream& out, std::ostream& err) {
  const ReintegrationOutcome outcome = Reintegrate(command.settings.database, command.reintegrate, command.settings.method);
  const std::string analysis = "analysis " + std::to_string(command.reintegrate);
  if (!outcome.done) {
    err << analysis << ": " << outcome.reason << '\n';
    return 1;
  }
  out << outcome.assayId << '\n';
  err << analysis << ": note: " << outcome.peaks << " peaks (" << outcome.peaksBefore << " before), "
      << outcome.namesCarried << " names carried to the peak at the same apex\n";
  for (const ReintegrationOutcome::LostName& lost : outcome.namesLost)
    err << analysis << ": note: no peak at the apex of \"" << platform::ToUtf8(lost.name) << "\" ("
        << platform::ToUtf8(platform::Format(u"%.3f", lost.time)) << " min, channel " << lost.channel
        << "): the name is on no peak now\n";
  out.flush();
  if (!out) {
    err << "tarvel-import: cannot write to standard output\n";
    return 1;
  }
  return 0;
}

}  // namespace

ImportCommand ParseImportCommand(const std::vector<std::string>& arguments) {
  ImportCommand command;
  std::set<std::string> seen;
  bool haveDb = false, optionsEnd = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    if (optionsEnd || option.empty() || option[0] != '-' || option == "-") {
      command.files.emplace_back(option);
      continue;
    }
    if (option == "--") {
      optionsEnd = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    if (std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = option.substr(eq + 1);
      option.erase(eq);
    }
    if (option == "--help" || option == "-h") {
      command.help = true;
      continue;
    }
    static const std::set<std::string> flags = {"--calibration", "--integrate"};
    static const std::set<std::string> valued = {"--db",       "--files",      "--sample",    "--min-height",
                                                 "--min-area", "--peak-width", "--method", "--reintegrate"};
    if (!flags.count(option) && !valued.count(option)) throw UsageError("unknown argument \"" + arguments[i] + "\"");
    if (!seen.insert(option).second) throw UsageError(option + " is given twice");
    if (flags.count(option)) {
      if (inlineValue) throw UsageError(option + " takes no value");
      (option == "--calibration" ? command.settings.calibration : command.settings.integrate) = true;
      continue;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      if (i + 1 >= arguments.size()) throw UsageError(option + " needs a value");
      value = arguments[++i];
    }
    if (value.empty()) throw UsageError(option + " needs a value");
    if (option == "--db") {
      command.settings.database = value;
      haveDb = true;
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
  if (command.help) return command;
  if (!haveDb) throw UsageError("--db is missing");
  // A method file says every parameter: a value beside it would be a second answer.
  if (seen.count("--method"))
    for (const char* parameter : {"--min-height", "--min-area", "--peak-width"})
      if (seen.count(parameter)) throw UsageError(std::string(parameter) + " does not go with --method: the method sets it");
  if (command.reintegrate != 0) {
    for (const char* importOnly : {"--files", "--sample", "--calibration", "--integrate"})
      if (seen.count(importOnly)) throw UsageError(std::string(importOnly) + " does not go with --reintegrate");
    if (!command.files.empty()) throw UsageError("--reintegrate takes no AIA file");
    return command;
  }
  if (command.files.empty()) throw UsageError("no AIA file given");
  return command;
}

int RunImportCommand(const ImportCommand& given, std::ostream& out, std::ostream& err) {
  ImportCommand command = given;
  if (!TakeMethod(command, err)) return 1;
  if (command.reintegrate != 0) return RunReintegration(command, out, err);
  AiaImporter importer(command.settings);
  int status = 0;
  for (const ImportOutcome& outcome : importer.ImportAll(command.files)) {
    const std::string file = outcome.file.string();
    if (outcome.Imported()) {
      out << outcome.assayId << '\n';
      for (const std::string& note : outcome.notes) err << file << ": note: " << note << '\n';
    } else {
      err << file << ": " << outcome.reason << '\n';
      status = 1;
    }
  }
  out.flush();
  if (!out) {
    err << "tarvel-import: cannot write to standard output\n";
    status = 1;
  }
  return status;
}

int ImportCommandMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ImportCommand command;
  try {
    command = ParseImportCommand(arguments);
  } catch (const UsageError& e) {
    err << "tarvel-import: " << e.what() << "\n\n" << kImportUsage;
    return 2;
  }
  if (command.help) {
    out << kImportUsage;
    return 0;
  }
  return RunImportCommand(command, out, err);
}
