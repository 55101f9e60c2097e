// The option loop every program shares: what it takes, what it refuses and in which words.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/CommandLine.h"

using namespace platform;

namespace {

// Runs the shared parser over tables of argument lists, then runs CommandMain around a small probe
// program. Accepted lists are flattened to text by Describe and refused ones are compared by
// exception message, while the probe shows how parsing, running and the exit status join up. In
// these specs an option takes a value unless marked false, as --flag is.
const std::vector<OptionSpec> kSpecs = {{"--db"}, {"--ids"}, {"--flag", false}};

// Each option or operand ends in a space, hence the trailing space in the expected texts. Options
// print before operands whatever their order in the arguments, and an empty value prints as the
// bare name.
std::string Describe(const CommandLine& line) {
  std::string text;
  for (const GivenOption& o : line.options) text += o.name + (o.value.empty() ? "" : "=" + o.value) + " ";
  for (const std::string& operand : line.operands) text += "[" + operand + "] ";
  return text + (line.help ? "help" : "");
}

}  // namespace

TEST(CommandLine, TakesOptionsFlagsOperandsAndHelp) {
  const struct {
    std::vector<std::string> arguments;
    const char* parsed;
  } cases[] = {
      {{}, ""},
      {{"--db", "a.db", "--flag", "x.cdf"}, "--db=a.db --flag [x.cdf] "},
      {{"--ids=1,2", "--db=--flag"}, "--ids=1,2 --db=--flag "},
      {{"--db", "--ids"}, "--db=--ids "},  // a valued option takes the next argument whatever it is
      {{"-", "--", "--db", "-h"}, "[-] [--db] [-h] "},
      {{"--db", "a", "-h"}, "--db=a help"},
      {{"--help", "--help"}, "help"},
  };
  // The rows also fix what "--" does: "--db" and "-h" after it are plain operands, whereas "-h"
  // after "--db a" asks for help. A repeated --help is accepted, unlike other repeated options.
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments, kSpecs, true);
    EXPECT_EQ(Describe(line), c.parsed);
  }
}

TEST(CommandLine, RefusesWithTheFirstProblemNamed) {
  const struct {
    std::vector<std::string> arguments;
    bool operands;
    const char* problem;
  } cases[] = {
      {{"--colour", "red"}, true, "unknown argument \"--colour\""},
      {{"--colour=red"}, true, "unknown argument \"--colour=red\""},
      {{"-x"}, true, "unknown argument \"-x\""},
      {{"x.cdf"}, false, "unknown argument \"x.cdf\""},
      {{"--", "x.cdf"}, false, "unknown argument \"x.cdf\""},
      {{"--db", "a", "--db=b"}, true, "--db is given twice"},
      {{"--flag", "--flag"}, true, "--flag is given twice"},
      {{"--flag=yes"}, true, "--flag takes no value"},
      {{"--db"}, true, "--db needs a value"},
      {{"--db="}, true, "--db needs a value"},
      {{"--db", ""}, true, "--db needs a value"},
  };
  // The message quotes the argument as given: "--colour=red" appears whole, but "--colour"
  // followed by "red" names only the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    try {
      ParseCommandLine(c.arguments, kSpecs, c.operands);
      // Reached only when nothing was thrown; the failure is recorded and the remaining rows still
      // run.
      ADD_FAILURE() << "taken";
    } catch (const UsageError& e) {
      EXPECT_STREQ(e.what(), c.problem);
    }
  }
}

namespace {

struct Probe {
  bool help = false;
  std::string db;
};

Probe ParseProbe(const std::vector<std::string>& arguments) {
  const CommandLine line = ParseCommandLine(arguments, kSpecs, false);
  // Help is tested before the required option, so "--help" alone succeeds without --db.
  if (line.help) return {true, {}};
  if (!line.Has("--db")) throw UsageError("--db is missing");
  return {false, *line.Value("--db")};
}

int RunProbe(const Probe& probe, std::ostream& out, std::ostream&) {
  out << probe.db;
  // The table expects 7 back from CommandMain, which shows that the run function's result becomes
  // the exit status.
  return 7;
}

}  // namespace

// The whole program: statuses, where the usage text goes, and a program started with no
// arguments at all (argc 0, argv holding only its terminating null).
TEST(CommandLine, CommandMainStatusesAndStreams) {
  const struct {
    std::vector<std::string> argv;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"probe", "--db", "a.db"}, 7, "a.db", ""},
      {{"probe", "--help"}, kExitDone, "usage\n", ""},
      {{"probe"}, kExitUsage, "", "probe: --db is missing\n\nusage\n"},
      {{}, kExitUsage, "", "probe: --db is missing\n\nusage\n"},
      {{"probe", "--db", "a\x1b[2J"}, 7, "a\x1b[2J", ""},
      {{"probe", "--d\x1b[2Jb"}, kExitUsage, "", "probe: unknown argument \"--d\\x1b[2Jb\"\n\nusage\n"},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    // The pointers borrow the strings held in the table row, which outlive the call.
    for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::ostringstream out, err;
    EXPECT_EQ(CommandMain("probe", "usage\n", static_cast<int>(c.argv.size()), argv.data(), out, err, &ParseProbe,
                          &RunProbe),
              c.status);
    EXPECT_EQ(out.str(), c.out);
    // An escape byte in a refused argument must reach the error stream as the four characters
    // \x1b, while RunProbe's own output keeps the raw byte.
    EXPECT_EQ(err.str(), c.err);
  }
}
