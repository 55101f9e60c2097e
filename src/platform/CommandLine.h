#pragma once
// The command-line contract our programs share: the option loop (--name VALUE, --name=VALUE,
// flags, --help and -h, -- before operands), the exit statuses, the usage text on a usage
// error, and a process that survives a reader gone away and a closed standard stream.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UsageError.h"

namespace platform {

// Exit statuses every program keeps; a program may document more of its own above these.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct OptionSpec {
  std::string name;  // with its dashes: "--db"
  bool takesValue = true;
};

struct GivenOption {
  std::string name;
  std::string value;  // empty for a flag
};

struct CommandLine {
  std::vector<GivenOption> options;  // in the order given, each name at most once
  std::vector<std::string> operands;
  bool help = false;  // --help or -h was given

  bool Has(std::string_view name) const;
  std::optional<std::string> Value(std::string_view name) const;
};

// The option loop. An option is given at most once; a valued one takes the next argument or
// what follows "=", never an empty value; a flag takes none. "-" and every argument not
// starting with "-" are operands, and so is everything after "--"; a program that takes no
// operands (`operands` false) refuses them. Throws UsageError naming the first problem.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& specs,
                             bool operands);

// The arguments after the program's name; none when the program was started without even that.
std::vector<std::string> CommandArguments(int argc, char** argv);

// The parts of CommandMain that need no template.
void PrepareProcess();
int SayUsageError(std::string_view program, std::string_view usage, const UsageError& error, std::ostream& err);
int SayHelp(std::string_view usage, std::ostream& out);

// A whole program: a reader of standard output that goes away is a failed write the program
// answers, never a signal that ends it, and a standard stream the caller closed stays closed
// (no file the program opens takes its place). Then `parse`; a UsageError is said as
// "program: problem", followed by the usage text, with status 2; --help prints the usage text
// on `out` with status 0; else `run` gives the status. Every message quoting the command line
// has its control characters escaped.
template <typename Command>
int CommandMain(std::string_view program, std::string_view usage, int argc, char** argv, std::ostream& out,
                std::ostream& err, Command (*parse)(const std::vector<std::string>&),
                int (*run)(const Command&, std::ostream&, std::ostream&)) {
  PrepareProcess();
  Command command;
  try {
    command = parse(CommandArguments(argc, argv));
  } catch (const UsageError& e) {
    return SayUsageError(program, usage, e, err);
  }
  if (command.help) return SayHelp(usage, out);
  return run(command, out, err);
}

}  // namespace platform
