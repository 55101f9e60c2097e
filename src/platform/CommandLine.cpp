// The option loop, exit statuses and process set-up that zelvat-report and tarvel-import share.
#include "platform/CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ostream>

#include "platform/Text.h"

namespace platform {

bool CommandLine::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(), [&](const GivenOption& o) { return o.name == name; });
}

// A flag that was given yields an empty string, an option not given yields nullopt, so the two
// stay distinct.
std::optional<std::string> CommandLine::Value(std::string_view name) const {
  for (const GivenOption& o : options)
    if (o.name == name) return o.value;
  return std::nullopt;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& specs,
                             bool operands) {
  CommandLine line;
  bool optionsEnd = false;
  // Both ways to an operand end here, so a program without operands also refuses what follows
  // "--".
  auto operand = [&](const std::string& argument) {
    if (!operands) throw UsageError("unknown argument \"" + argument + "\"");
    line.operands.push_back(argument);
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A copy, because the name is cut at "=" below while the message for an unknown argument
    // quotes it whole.
    std::string option = arguments[i];
    if (optionsEnd || option.empty() || option[0] != '-' || option == "-") {
      operand(option);
      continue;
    }
    if (option == "--") {
      optionsEnd = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    // Only the first "=" splits: "--db=a=b" gives the name "--db" and the value "a=b". Options
    // with a single dash are not split.
    if (std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = option.substr(eq + 1);
      option.erase(eq);
    }
    if (option == "--help" || option == "-h") {
      // The loop goes on after help, so a later unknown argument still throws.
      line.help = true;
      continue;
    }
    const auto spec = std::find_if(specs.begin(), specs.end(), [&](const OptionSpec& s) { return s.name == option; });
    if (spec == specs.end()) throw UsageError("unknown argument \"" + arguments[i] + "\"");
    if (line.Has(option)) throw UsageError(option + " is given twice");
    std::string value;
    if (!spec->takesValue) {
      if (inlineValue) throw UsageError(option + " takes no value");
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < arguments.size()) {
      // Taken whatever it looks like, even with a leading dash; the increment keeps it from being
      // read again as an option.
      value = arguments[++i];
    }
    // Covers "--db=", an empty next argument and "--db" at the very end, which all leave the value
    // empty.
    if (spec->takesValue && value.empty()) throw UsageError(option + " needs a value");
    line.options.push_back({option, value});
  }
  return line;
}

std::vector<std::string> CommandArguments(int argc, char** argv) {
  // With argc 0 the range from argv + 1 would start beyond its end.
  if (argc <= 1 || argv == nullptr) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareProcess() {
  // Writing to a pipe without a reader now fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  // A stream the caller closed is held by /dev/null opened the other way round, so writing to
  // it still fails as a closed one does and no file opened later becomes "standard output".
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    // open gives the lowest free descriptor, which is normally `fd` itself as the loop goes
    // upwards; otherwise it is moved there.
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

int SayUsageError(std::string_view program, std::string_view usage, const UsageError& error, std::ostream& err) {
  err << program << ": " << EscapeControls(error.what()) << "\n\n" << usage;
  err.flush();
  return kExitUsage;
}

int SayHelp(std::string_view usage, std::ostream& out) {
  out << usage;
  // Flushed before the stream is tested, since a failed write of buffered text may only show here.
  out.flush();
  return out ? kExitDone : kExitFailure;
}

}  // namespace platform
