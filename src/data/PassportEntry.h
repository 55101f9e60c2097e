#pragma once
#include <string>

// A free entry of a chromatogram passport: any passport element the format gives no field to.
struct PassportEntry {
  std::u16string name;  // the element name, e.g. "operator" or "place"
  std::u16string title;
  std::u16string value;
};
