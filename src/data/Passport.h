#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/ColumnInfo.h"
#include "data/PassportEntry.h"

// The passport of a chromatogram file: the analysis's description as the host wrote it.
struct Passport {
  std::u16string path;  // the file it was read from; set at the end of a successful read
  std::u16string assayid = u"00000000-0000-0000-0000-000000000000";
  std::u16string series;
  std::int64_t andate = 0;
  double duration = 0.0;
  std::u16string sample;
  std::u16string method;
  bool graduation = false;
  std::int64_t date = 0;
  bool defect = false;
  std::u16string mixture;
  std::vector<ColumnInfo> columns;
  std::vector<PassportEntry> entries;  // free entries, in file order
};
