// The program zelvat-report.
#include <iostream>

#include "cli/ReportCommand.h"

// Ties the command to the process's standard streams and exit status.
int main(int argc, char** argv) { return ReportCommandMain(argc, argv, std::cout, std::cerr); }
