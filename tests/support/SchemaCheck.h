#pragma once
// Validates a JSON output against the schema the product ships, with Debian's python3-jsonschema
// (a validator that is not ours, so the schema and the writer check each other).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileBytes.h"

namespace testfiles {

// "" when `json` is valid against the shipped schema, else what is wrong.
inline std::string SchemaProblems(const std::string& json) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("zelvat-schema-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path document = folder / "document.json", problems = folder / "problems.txt";
  WriteFile(document, json);
  const std::string command = std::string("/usr/bin/python3 ") + ZELVAT_TESTS_SUPPORT_DIR "/validate_json.py " +
                              ZELVAT_RESULTS_SCHEMA + " " + document.string() + " > " + problems.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::string text = ReadFile(problems);
  std::filesystem::remove_all(folder);
  if (status == 0) return "";
  return text.empty() ? "the validator could not run" : text;
}

}  // namespace testfiles
