// Every option a program's --help prints is documented in the OPTIONS section of its manual
// page, and the page documents no option the program does not know.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "RunProcess.h"

namespace {

std::set<std::string> LongOptions(const std::string& text) {
  static const std::regex option(R"(--[a-z][a-z0-9-]*)");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert(it->str());
  return found;
}

// The options of the page's OPTIONS section: those named in the tag line of an item (the line
// after .TP or .TQ), with groff's escapes taken off ("\-" is a hyphen, "\fI" a font change).
std::set<std::string> DocumentedOptions(const std::string& page) {
  std::ifstream in(page);
  std::string line, tags;
  bool inOptions = false, tagNext = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) {
      inOptions = line.find("OPTIONS") != std::string::npos;
      tagNext = false;
      continue;
    }
    if (!inOptions) continue;
    if (line == ".TP" || line == ".TQ") {
      tagNext = true;
      continue;
    }
    if (tagNext) {
      tags += std::regex_replace(std::regex_replace(line, std::regex(R"(\\f[BIRP])"), ""), std::regex(R"(\\-)"), "-");
      tags += '\n';
      tagNext = false;
    }
  }
  return LongOptions(tags);
}

struct Program {
  const char* name;
  const char* executable;
};

class ManualPageTest : public ::testing::TestWithParam<Program> {};

TEST_P(ManualPageTest, DocumentsEveryOptionOfTheHelp) {
  const Program program = GetParam();
  const ProcessResult help = RunProcess(program.executable, {"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  const std::set<std::string> printed = LongOptions(help.out);
  ASSERT_FALSE(printed.empty()) << help.out;

  const std::string page = std::string(ZELVAT_MAN_DIR) + "/" + program.name + ".1";
  const std::set<std::string> documented = DocumentedOptions(page);
  for (const std::string& option : printed)
    EXPECT_TRUE(documented.count(option)) << option << " is printed by " << program.name << " --help but not documented in "
                                          << page;
  for (const std::string& option : documented) {
    if (option == "--help") continue;  // the usage text does not list itself
    EXPECT_TRUE(printed.count(option)) << option << " is documented in " << page << " but " << program.name
                                       << " --help does not print it";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPageTest,
                         ::testing::Values(Program{"zelvat-report", ZELVAT_REPORT_EXE},
                                           Program{"tarvel-import", TARVEL_IMPORT_EXE}, Program{"tarvel", TARVEL_EXE}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
