#pragma once
// One row of an AIA file's peak table. Times in seconds from injection; a value the file
// leaves out (absent variable, -9999 or the fill value) is NaN.
#include <string>

struct AiaPeak {
  double time = 0.0;  // apex; always present (rows without it are not kept)
  double area = 0.0;  // always present (rows without it are not kept)
  double height = 0.0;
  double start = 0.0;
  double end = 0.0;
  std::u16string name;  // empty = unnamed
};
