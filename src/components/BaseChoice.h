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

// After "Настройки анализа" ended with OK and `newBase`: nothing when it is library.m_base
// (false). Otherwise m_base becomes `newBase`, the records are saved, unchanged, into the file
// of the base used until now, and the file of the new base is loaded. The save is skipped
// when no base table was read (the records did not come from that file). When the save
// fails the new base is loaded all the same and the save's file error is thrown afterwards;
// an error of the load is thrown at once.
bool ChangeBase(CComponentLibrary& library, int newBase);

// Closing the component editor: the stored choice is read again into library.m_base and the
// records are written into its file (SaveBase, which throws when they cannot be).
void SaveChosenBase(CComponentLibrary& library);
