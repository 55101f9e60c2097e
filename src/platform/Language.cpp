// The three-letter abbreviation of a Windows language id, as satellite names use it.
#include "platform/Language.h"

#include <map>

namespace platform {

namespace {

// The map is built on the first call and stays unchanged after it. Every call returns a reference
// to the same object, so the iterator from one call in LanguageAbbreviation may be compared with
// end() from another.
const std::map<std::uint16_t, const char16_t*>& Abbreviations() {
  static const std::map<std::uint16_t, const char16_t*> table = {
      {1025, u"ARA"}, {1026, u"BGR"}, {1027, u"CAT"}, {1028, u"CHT"}, {1029, u"CSY"},
      {1030, u"DAN"}, {1031, u"DEU"}, {1032, u"ELL"}, {1033, u"ENU"}, {1035, u"FIN"},
      {1036, u"FRA"}, {1037, u"HEB"}, {1038, u"HUN"}, {1040, u"ITA"}, {1041, u"JPN"},
      {1042, u"KOR"}, {1043, u"NLD"}, {1044, u"NOR"}, {1045, u"PLK"}, {1046, u"PTB"},
      {1048, u"ROM"}, {1049, u"RUS"}, {1050, u"HRV"}, {1051, u"SKY"}, {1053, u"SVE"},
      {1055, u"TRK"}, {1058, u"UKR"}, {1059, u"BEL"}, {1060, u"SLV"}, {1061, u"ETI"},
      {1062, u"LVI"}, {1063, u"LTH"}, {1087, u"KKZ"}, {1091, u"UZB"}, {2052, u"CHS"},
      {2057, u"ENG"}, {2070, u"PTG"}, {3079, u"DEA"}, {3082, u"ESN"}, {1034, u"ESP"},
      {4105, u"ENC"}, {3081, u"ENA"}, {2055, u"DES"}, {2060, u"FRB"}, {3084, u"FRC"},
  };
  return table;
}

}  // namespace

std::u16string LanguageAbbreviation(std::uint16_t languageId) {
  auto it = Abbreviations().find(languageId);
  return it == Abbreviations().end() ? std::u16string() : std::u16string(it->second);
}

bool IsLanguageAbbreviation(std::u16string_view abbreviation) {
  // The map is ordered by id, so a search by abbreviation has to walk the entries. The comparison
  // is exact: u"enu" does not match u"ENU", and empty text matches nothing because no entry is
  // empty.
  for (const auto& [id, known] : Abbreviations())
    if (abbreviation == known) return true;
  return false;
}

}  // namespace platform
