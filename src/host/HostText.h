#pragma once
// The host's own texts in its two languages: Russian by default, English when the host runs
// with language 1033.
#include <QString>
#include <cstdint>

void SetHostTextLanguage(std::uint16_t languageId);
std::uint16_t HostTextLanguage();

// The Russian text, or the English one when the host speaks English. Both are UTF-8 literals.
QString HostText(const char* russian, const char* english);
