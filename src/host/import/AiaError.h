#pragma once
// Why an AIA file cannot be imported: one line a chemist can act on.
#include <stdexcept>
#include <string>

class AiaError : public std::runtime_error {
 public:
  explicit AiaError(const std::string& reason) : std::runtime_error(reason) {}
};
