// The program zelvat-report.
#include <csignal>
#include <iostream>

#include "cli/ReportCommand.h"

int main(int argc, char** argv) {
  // A reader of standard output that went away is a write failure the command answers with
  // status 1 after taking back its files, not a signal that ends it with the files in place.
  std::signal(SIGPIPE, SIG_IGN);
  return ReportCommandMain(argc, argv, std::cout, std::cerr);
}
