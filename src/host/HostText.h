#pragma once
// The host's own texts in its two languages: Russian by default, English when the host runs
// with language 1033.
#include <QString>
#include <cstdint>
#include <string>

void SetHostTextLanguage(std::uint16_t languageId);
std::uint16_t HostTextLanguage();

// The Russian text, or the English one when the host speaks English. Both are UTF-8 literals.
QString HostText(const char* russian, const char* english);

// Outside text (a file name, what a file, a database or a library said) as a window quotes it:
// its control characters escaped, so a crafted file can neither break a line of a list nor
// hide text.
QString OutsideText(const QString& text);
QString OutsideText(const std::string& utf8);
QString OutsideText(const char* utf8);
// What the importer or the database layer said in both languages, in the host's own.
QString OutsideText(const std::string& russian, const std::string& english);
