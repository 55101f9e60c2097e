// The visible calibration analyses of the host's database, newest first.
#include "data/CalibrationAnalyses.h"

#include "data/Statement.h"
#include "data/VisibleAnalysis.h"

// Hands the calibration filter and sort order to the shared visibility query, with id as
// tie-breaker so that runs of equal date keep a fixed order.
std::vector<std::uint32_t> CalibrationAnalysisIds(DataBase::Handle& handle) {
  const std::u16string sql =
      DataBase::VisibleAnalysisSql(u"SELECT id FROM [assay]", u" AND iscalibration <> 0 ORDER BY date DESC, id;");
  DataBase::Statement statement(handle, sql.c_str());
  std::vector<std::uint32_t> ids;
  statement.ForEachRow([&ids](std::int64_t id) {
    // Row ids are signed 64-bit; one outside 32 bits is skipped because the cast would wrap it,
    // 4294967296 becoming 0.
    if (id >= 0 && id <= static_cast<std::int64_t>(UINT32_MAX)) ids.push_back(static_cast<std::uint32_t>(id));
  });
  return ids;
}
