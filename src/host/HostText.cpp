// The host's own texts in Russian or English, by the language it runs in.
#include "host/HostText.h"

#include "sdk/HostServiceTable.h"

namespace {
std::uint16_t g_language = TARVEL_LANGUAGE_RUSSIAN;
}

void SetHostTextLanguage(std::uint16_t languageId) { g_language = languageId; }

std::uint16_t HostTextLanguage() { return g_language; }

QString HostText(const char* russian, const char* english) {
  return QString::fromUtf8(g_language == TARVEL_LANGUAGE_RUSSIAN ? russian : english);
}
