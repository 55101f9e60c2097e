#pragma once
// A report that cannot be made: the template, the transformation, the printing to PDF or the
// report's file. Its text says why in one line and names the file concerned.
#include <stdexcept>
#include <string>

class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const std::string& what) : std::runtime_error(what) {}
};
