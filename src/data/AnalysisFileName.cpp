// The chromatogram file an analysis of the host's database names.
#include "data/AnalysisFileName.h"

#include "data/Statement.h"

std::optional<std::u16string> AnalysisFileName(DataBase::Handle& handle, std::uint32_t id) {
  DataBase::Statement statement(handle, u"SELECT filename FROM [assay] WHERE id = ?;");
  statement.Bind(1, id);
  std::optional<std::u16string> name;
  statement.ForEachRow([&name](std::u16string fileName) { name = std::move(fileName); });
  return name;
}
