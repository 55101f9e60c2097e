// The program tarvel-import.
#include <iostream>

#include "host/import/ImportCommand.h"

// Hands the arguments and standard streams to ImportCommandMain and exits with its status.
int main(int argc, char** argv) { return ImportCommandMain(argc, argv, std::cout, std::cerr); }
