#pragma once
// An analysis of the host integrated again with another method: the signal comes from its
// chromatogram file (which stays untouched), the new peak rows replace the old ones in one
// transaction, and the names the old peaks had go to the new peaks at the same apex.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/import/AiaError.h"
#include "host/import/IntegrationMethod.h"

struct ReintegrationOutcome {
  std::int64_t assayId = 0;
  bool done = false;
  std::string reason;         // why nothing changed, one line
  std::string reasonRussian;  // the same for the host's window
  std::size_t peaks = 0;      // the analysis's peaks now
  std::size_t peaksBefore = 0;
  std::size_t namesCarried = 0;
  // A name of the old peaks that no new peak has at its apex, so it is no longer on any peak.
  struct LostName {
    std::u16string name;
    double time = 0.0;  // minutes
    std::int32_t channel = 0;
  };
  std::vector<LostName> namesLost;
  std::map<std::string, std::size_t> baselineCodes;  // how many new peaks have each code
};

// Integrates analysis `assayId` of the host database `database` again with `method`. Never
// throws: a failure is the outcome's reason, and then the database is as it was.
ReintegrationOutcome Reintegrate(const std::filesystem::path& database, std::int64_t assayId,
                                 const IntegrationMethod& method);

// Why a chromatogram file could not be read, from the reader's result, in both languages.
AiaError ChromatogramReadFailure(std::int32_t result);
