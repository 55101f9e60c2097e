#pragma once
// The choice between the two component bases: the setting "SourceDateBase" (section
// "settings"), the file of each base, and the library's moves when the choice is used.
#include <filesystem>

class CComponentLibrary;

// 0 the GOST 52714 base, 1 the ASTM D6730 base.
enum BaseChoice : int { kBaseGost = 0, kBaseAstm = 1 };

// <public documents>/Tarvel4/zelvat/ and the file name of string 262 (GOST) or 263 (ASTM).
std::filesystem::path BaseFilePath(int base);

// The stored choice: 1 (ASTM) for any nonzero value, 0 when it is 0, missing, or the settings
// store cannot be reached, so that the choice always names one of the two files.
int ReadBaseSetting();
// Stores the choice; false when the settings store cannot be reached.
bool WriteBaseSetting(int base);

// Start-up: the stored choice becomes library.m_base and its file is loaded (LoadBase).
bool LoadChosenBase(CComponentLibrary& library);

// Writes the records back into the file they were read from (library.FilePath()), never into the
// file of another base: the choice may have changed since, or not have been stored at all.
// False, writing nothing, when the records came from no base table that can take them;
// throws platform::FileError when the file cannot be written.
bool SaveBaseBack(CComponentLibrary& library);
