#pragma once
// A walk over the header of a netCDF classic file (formats 1, 2 and 5) that only checks
// every count in it against the bytes that follow. The netCDF library reserves memory for
// what a header claims before it sees whether the file holds it, so a damaged or hostile
// header must not reach it.
#include <string_view>

// Throws AiaError saying why when the header is not consistent.
void NetCdfHeaderCheck(std::string_view bytes);
