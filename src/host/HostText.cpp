#include "host/HostText.h"

namespace {
std::uint16_t g_language = 1049;
}

void SetHostTextLanguage(std::uint16_t languageId) { g_language = languageId; }

std::uint16_t HostTextLanguage() { return g_language; }

QString HostText(const char* russian, const char* english) {
  return QString::fromUtf8(g_language == 1049 ? russian : english);
}
