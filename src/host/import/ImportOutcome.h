#pragma once
// What became of one AIA file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ImportOutcome {
  std::filesystem::path file;
  std::int64_t assayId = 0;  // the new analysis; 0 = not imported
  std::filesystem::path chromatogram;  // its chromatogram file
  std::string reason;        // why it was not imported, one line
  std::string reasonRussian;  // the same for the host's window
  std::vector<std::string> notes;  // what the laboratory should know about an imported file
  std::vector<std::string> notesRussian;  // the same notes, in the same order
  std::size_t peaks = 0;
  bool integrated = false;  // the peaks come from the integrator, not the file's table
  std::u16string method;    // the integration method's name when integrated (may be empty)
  std::map<std::string, std::size_t> baselineCodes;  // how many peaks have each baseline code

  bool Imported() const { return assayId != 0; }
  void Note(std::string english, std::string russian) {
    notes.push_back(std::move(english));
    notesRussian.push_back(std::move(russian));
  }
};
