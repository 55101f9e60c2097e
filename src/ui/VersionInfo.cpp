// The version texts of the current resource module, read once while readers live.
#include "ui/VersionInfo.h"

#include <string_view>

#include "platform/Format.h"
#include "res/ResourceModule.h"

namespace {

constexpr const char16_t* kNames[VersionInfo::kFieldCount] = {
    u"CompanyName",    u"FileDescription",  u"FileVersion", u"InternalName",
    u"LegalCopyright", u"OriginalFilename", u"ProductName", u"ProductVersion",
};

// The first translation in English (United States) or Russian, specific or neutral, as
// "%04x%04x" of language and code page; empty when there is none.
std::u16string TranslationKey(const res::VersionResource& version) {
  for (std::size_t i = 0; i < version.translationCount; ++i) {
    const res::VersionTranslation& t = version.translations[i];
    if (t.language == 0x0409 || t.language == 0x0419 || t.language == 0x0019)
      return platform::Format(u"%04x%04x", static_cast<unsigned>(t.language), static_cast<unsigned>(t.codePage));
  }
  return {};
}

}  // namespace

int VersionInfo::s_liveObjects = 0;
std::array<std::u16string, VersionInfo::kFieldCount> VersionInfo::s_texts;

VersionInfo::VersionInfo() {
  if (s_liveObjects++ == 0) Read();
}

VersionInfo::~VersionInfo() {
  if (--s_liveObjects == 0)
    for (std::u16string& text : s_texts) std::u16string().swap(text);
}

const std::u16string& VersionInfo::Get(Field field) const { return s_texts[static_cast<std::size_t>(field)]; }

const char16_t* VersionInfo::Name(Field field) { return kNames[static_cast<std::size_t>(field)]; }

void VersionInfo::Read() {
  for (std::u16string& text : s_texts) text.clear();
  const res::VersionResource* version = res::Current().version;
  if (!version) return;
  const std::u16string key = TranslationKey(*version);
  if (key.empty()) return;
  for (std::size_t t = 0; t < version->tableCount; ++t) {
    const res::VersionStringTable& table = version->tables[t];
    if (!table.key || std::u16string_view(table.key) != key) continue;
    for (std::size_t i = 0; i < s_texts.size(); ++i)
      if (table.values[i]) s_texts[i] = table.values[i];
    return;
  }
}
