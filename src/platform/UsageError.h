#pragma once
// A command line that does not follow the contract: exit status 2 with the usage text.
#include <stdexcept>
#include <string>

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};
