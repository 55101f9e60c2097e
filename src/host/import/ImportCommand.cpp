#include "host/import/ImportCommand.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>

#include "platform/UsageError.h"
#include "host/import/AiaImporter.h"
#include "platform/Text.h"

namespace {

double ParseNumber(const std::string& option, const std::string& text) {
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0)
    throw UsageError(option + ": \"" + text + "\" is not a number of zero or more");
  return value;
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
    static const std::set<std::string> valued = {"--db",         "--files",    "--sample",
                                                 "--min-height", "--min-area", "--peak-width"};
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
      command.settings.integrator.minHeight = ParseNumber(option, value);
    } else if (option == "--min-area") {
      command.settings.integrator.minArea = ParseNumber(option, value);
    } else if (option == "--peak-width") {
      command.settings.integrator.peakWidth = ParseNumber(option, value);
    }
  }
  if (command.help) return command;
  if (!haveDb) throw UsageError("--db is missing");
  if (command.files.empty()) throw UsageError("no AIA file given");
  return command;
}

int RunImportCommand(const ImportCommand& command, std::ostream& out, std::ostream& err) {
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
