#pragma once
// The peak rows of the analysis that names a chromatogram file, from the host's database, read
// without ever changing or creating the file. A database of an older host, without the rows'
// baseline columns, gives peaks without codes.
#include <QString>
#include <cstdint>
#include <vector>

#include "host/ChromatogramPeak.h"

struct AssayPeakTable {
  std::int64_t assayId = 0;  // 0: no analysis (or more than one) names the file
  std::vector<ChromatogramPeak> peaks;  // by channel and time; `share` is the area's % of its channel
  bool integrated = false;  // the integrator found the peaks (the table `integration` says so)
  QString method;           // the integration method's name; may be empty
  QString error;            // why the database could not be read; empty when it was

  static AssayPeakTable OfFile(const QString& database, const QString& file);
};
