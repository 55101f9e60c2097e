#pragma once
#include <cstdint>
#include <string>

// One integrated peak as the host stored it.
struct Peak {
  std::u16string nameId;  // the host's identifier of the peak's name; stored only
  std::u16string name;    // component name from the host's identification; empty = unnamed
  std::int32_t channel = 0;
  double area = 0.0;
  double time = 0.0;  // retention time, minutes
  double height = 0.0;
  double front = 0.0;
  double back = 0.0;
};
