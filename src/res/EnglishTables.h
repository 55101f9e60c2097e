#pragma once
// The English tables as a library: the satellite zelvatENU.so exports them to the module, and the
// batch command takes them for --lang en (it loads no satellite).
#include "res/ResourceTables.h"

namespace res {

const ResourceTables& EnglishTables();

}  // namespace res
