#pragma once
// How AIA files are imported: where to, and what the command line or the menu asked for.
#include <filesystem>
#include <string>

#include "host/import/IntegrationMethod.h"

struct ImportSettings {
  std::filesystem::path database;  // created with the host's schema when missing
  std::filesystem::path folder;    // chromatogram files; empty = "chromatograms" beside the database
  std::u16string sample;           // replaces the files' sample names; empty = each file's own
  bool calibration = false;        // the analyses are calibrations
  bool integrate = false;          // integrate the signal even when the file has a peak table
  IntegrationMethod method;        // how the signal is integrated; recorded with each analysis it integrates
};
