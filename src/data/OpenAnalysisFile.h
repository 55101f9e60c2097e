#pragma once
#include <cstdint>

namespace DataBase {
class Handle;
}

// Asks the host ("Main/OpenAssayFile") to open the chromatogram file of analysis `id`, hidden
// or not. The caller has checked that the host offers the service. Throws
// DataBase::SqlException on database failures.
void OpenAnalysisFile(DataBase::Handle& handle, std::uint32_t id);
