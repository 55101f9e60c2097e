#pragma once
// Everything a chromatogram file holds, as the writer lays it out.
#include <cstdint>
#include <vector>

#include "data/Channel.h"
#include "data/Passport.h"

struct ChromatogramContent {
  std::uint8_t version = 1;
  Passport passport;              // `path` is not written
  std::vector<Channel> channels;  // blocks in this order; each `table` goes into the XML
};
