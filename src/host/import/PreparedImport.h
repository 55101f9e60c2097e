#pragma once
// One AIA file made ready for the database: read, checked, integrated and encoded. What is left
// (its chromatogram file's name, the file itself, its rows) the importing thread writes.
#include <string>

#include "host/import/ImportOutcome.h"
#include "host/writer/HostAnalysis.h"

struct PreparedImport {
  ImportOutcome outcome;     // a reason here = the file cannot be imported
  HostAnalysis analysis;     // `file` not yet settled
  std::string chromatogram;  // the chromatogram file's bytes
};
