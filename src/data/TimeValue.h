#pragma once
#include <cstdint>

namespace DataBase {

// A column read as a time value: signed seconds since 1970-01-01 00:00 UTC. A distinct type so
// that a row callback can ask for it; NULL reads as 0 here but as -1 for a plain 64-bit integer.
enum class TimeValue : std::int64_t {};

}  // namespace DataBase
