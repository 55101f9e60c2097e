// The host's own texts in Russian or English, by the language it runs in.
#include "host/HostText.h"

#include "platform/Text.h"
#include "sdk/HostServiceTable.h"

namespace {
// Chooses between paired Russian and English texts by one language id shared across the program,
// and escapes control characters in outside text. Ids other than the Russian one give English;
// strings already built keep their language.
std::uint16_t g_language = TARVEL_LANGUAGE_RUSSIAN;
}

void SetHostTextLanguage(std::uint16_t languageId) { g_language = languageId; }

std::uint16_t HostTextLanguage() { return g_language; }

QString HostText(const char* russian, const char* english) {
  return QString::fromUtf8(g_language == TARVEL_LANGUAGE_RUSSIAN ? russian : english);
}

QString OutsideText(const QString& text) {
  return QString::fromStdU16String(platform::EscapeControls(text.toStdU16String()));
}

QString OutsideText(const std::string& utf8) { return QString::fromStdString(platform::EscapeControls(utf8)); }

QString OutsideText(const char* utf8) { return OutsideText(std::string(utf8)); }

QString OutsideText(const std::string& russian, const std::string& english) {
  // An empty Russian text falls back to the English one, even when the host runs in Russian.
  return OutsideText(g_language == TARVEL_LANGUAGE_RUSSIAN && !russian.empty() ? russian : english);
}
