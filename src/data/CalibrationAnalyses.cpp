#include "data/CalibrationAnalyses.h"

#include "data/Statement.h"

std::vector<std::uint32_t> CalibrationAnalysisIds(DataBase::Handle& handle) {
  DataBase::Statement statement(
      handle, u"SELECT id FROM [assay] WHERE iscalibration <> 0 AND ishidden = 0 AND isdeleted = 0 ORDER BY date DESC, id;");
  std::vector<std::uint32_t> ids;
  statement.ForEachRow([&ids](std::int64_t id) {
    if (id >= 0 && id <= static_cast<std::int64_t>(UINT32_MAX)) ids.push_back(static_cast<std::uint32_t>(id));
  });
  return ids;
}
