#pragma once
// A component base file with its column of additional names emptied (the second column of each
// record; the header kept), for tests that compare a base against one without them.
#include <cstddef>
#include <sstream>
#include <string>

namespace testfiles {

inline std::string WithoutAdditionalNames(const std::string& base) {
  std::string stripped;
  std::istringstream lines(base);
  bool header = true;
  for (std::string line; std::getline(lines, line); header = false) {
    const std::size_t first = line.find(';'), second = line.find(';', first + 1);
    if (!header && first != std::string::npos && second != std::string::npos) line.erase(first + 1, second - first - 1);
    stripped += line + "\n";
  }
  return stripped;
}

}  // namespace testfiles
