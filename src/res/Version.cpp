// Version information of the module and of its English satellite.
#include "res/LanguageTables.h"

namespace res {
namespace {
// Used for both FileVersion and ProductVersion in both languages, so one edit keeps all four
// values equal.
constexpr const char16_t* kVersionText = u"1.0.1.0";
}

namespace ru {
// The pair must match the key of the string table below: 0x0419 and 0x04b0 give "041904b0".
const VersionTranslation kTranslations[] = {{0x0419, 0x04b0}};
const VersionStringTable kTables[] = {{
    u"041904b0",
    {u"ООО «Кероген Лабс»", u"Детальный углеводородный анализ бензинов по ГОСТ Р 52714-2018.",
     kVersionText, u"zelvat", u"© 2026 ООО «Кероген Лабс». Все права защищены.", u"zelvat.so",
     u"zelvat", kVersionText},
}};
// The counts are written by hand, so another translation or table must raise its 1.
const VersionResource kVersion = {kTranslations, 1, kTables, 1};
}  // namespace ru

namespace en {
const VersionTranslation kTranslations[] = {{0x0409, 0x04b0}};
// The values are found by position, so a text left out would shift those after it.
const VersionStringTable kTables[] = {{
    u"040904b0",
    {u"Kerogen Labs LLC", u"Detailed hydrocarbon analysis of gasolines by GOST R 52714-2018.",
     kVersionText, u"zelvat", u"© 2026 Kerogen Labs LLC. All rights reserved.", u"zelvatENU.so",
     u"zelvat", kVersionText},
}};
const VersionResource kVersion = {kTranslations, 1, kTables, 1};
}  // namespace en

}  // namespace res
