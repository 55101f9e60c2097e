# Writes the icon PNG as a C++ byte array (run at build time).
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Generated from zelvat.png\n#include \"res/LanguageTables.h\"\nnamespace res {\nconst unsigned char kIconPng[] = {${bytes}};\nconst std::size_t kIconPngSize = sizeof kIconPng;\n}\n")
