#pragma once
// The failure of a DOM call while a report document is built: it ends the report action.
#include <stdexcept>
#include <string>

class XmlError : public std::runtime_error {
 public:
  explicit XmlError(const std::string& what) : std::runtime_error(what) {}
};
