#pragma once
// What became of one AIA file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ImportOutcome {
  std::filesystem::path file;
  std::int64_t assayId = 0;  // the new analysis; 0 = not imported
  std::filesystem::path chromatogram;  // its chromatogram file
  std::string reason;        // why it was not imported, one line
  std::vector<std::string> notes;  // what the laboratory should know about an imported file
  std::size_t peaks = 0;
  bool integrated = false;  // the peaks come from the integrator, not the file's table

  bool Imported() const { return assayId != 0; }
};
