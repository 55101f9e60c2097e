#pragma once
// What one import worker keeps from one file to the next: the memory of the signal and of its
// encoded samples, so that a file as long as the one before needs no new memory (no pages to
// clear, none to fault in). What it holds is overwritten by the next file.
#include <cstdint>
#include <vector>

struct ImportScratch {
  std::vector<double> signal;
  std::vector<std::uint32_t> samples;
};
