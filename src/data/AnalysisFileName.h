#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace DataBase {
class Handle;
}

// The stored chromatogram file name of analysis `id`, hidden or not (empty when the row has
// none); nothing when there is no such analysis. Throws DataBase::SqlException on database
// failures.
std::optional<std::u16string> AnalysisFileName(DataBase::Handle& handle, std::uint32_t id);
