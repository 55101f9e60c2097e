/*
 * Each filename row found for the id becomes one host call, so an unknown id calls nothing.
 */
#include "data/OpenAnalysisFile.h"

#include <string>

#include "data/Statement.h"
#include "plugin/Shell.h"

void OpenAnalysisFile(DataBase::Handle& handle, std::uint32_t id) {
  DataBase::Statement statement(handle, u"SELECT filename FROM [assay] WHERE id = ?;");
  statement.Bind(1, id);
  statement.ForEachRow([](std::u16string fileName) {
    // The pointer is good only during this call: fileName is destroyed when the callback returns.
    plugin::HostCallService("Main/OpenAssayFile", 0, reinterpret_cast<std::intptr_t>(fileName.c_str()));
  });
}
