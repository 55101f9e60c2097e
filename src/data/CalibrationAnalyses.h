#pragma once
// The calibration analyses of the host's database: the runs a laboratory makes of its
// standards, among them the n-paraffin runs that give the marker times.
#include <cstdint>
#include <vector>

namespace DataBase {
class Handle;
}

// The ids of the visible analyses marked as calibrations, the newest first. Throws
// DataBase::SqlException on database failures.
std::vector<std::uint32_t> CalibrationAnalysisIds(DataBase::Handle& handle);
