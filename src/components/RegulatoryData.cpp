// Reads the regulated components and the limit sets from their JSON files; keeps the chosen set.
#include "components/RegulatoryData.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "settings/SettingsStore.h"
#include "platform/Text.h"

namespace {

using nlohmann::json;

// A key's position is the numeric value of its Regulated enumerator: RegulatedKey indexes with it
// and RegulatedFromKey casts it back. A reordering here must go together with one of the
// enumeration.
constexpr std::array<std::string_view, kRegulatedCount> kKeys = {
    "benzene",  "aromatics",    "olefins",    "oxygen", "methanol",        "ethanol",
    "isopropanol", "tert_butanol", "isobutanol", "ethers", "other_oxygenates"};

// Being noreturn, it lets callers use a value straight after the check that guards it.
[[noreturn]] void Fail(const std::string& file, const std::string& what) {
  throw RegulatoryDataError(file + ": " + what);
}

json Parse(std::string_view bytes, const std::string& file) {
  // Comments are allowed: a laboratory may want to say why it set a figure.
  json document = json::parse(bytes.begin(), bytes.end(), nullptr, false, true);
  // With exceptions switched off in the call above, a syntax error comes back as a discarded
  // value, which has to be caught before the document is used.
  if (document.is_discarded()) Fail(file, "not a JSON document");
  if (!document.is_object()) Fail(file, "the document is not an object");
  return document;
}

// The reference points into `object`, so it is good only while the parsed document lives.
const json& Member(const json& object, const char* key, const std::string& file, const std::string& where) {
  auto found = object.find(key);
  if (found == object.end()) Fail(file, where + ": \"" + key + "\" is missing");
  return *found;
}

std::string Text(const json& object, const char* key, const std::string& file, const std::string& where) {
  const json& value = Member(object, key, file, where);
  // The type test must come first: get_ref on a value that is not a string throws the JSON
  // library's own exception, not RegulatoryDataError. An empty text is refused like a wrong type.
  if (!value.is_string() || value.get_ref<const std::string&>().empty())
    Fail(file, where + ": \"" + key + "\" must be a text");
  return value.get<std::string>();
}

std::string OptionalText(const json& object, const char* key, const std::string& file, const std::string& where) {
  // Only an absent key gives the empty text; a key that is present but empty or not a text still
  // fails in Text.
  if (!object.contains(key)) return {};
  return Text(object, key, file, where);
}

RegulatedMember ReadMember(const json& entry, Regulated quantity, const std::string& file, const std::string& where) {
  if (!entry.is_object()) Fail(file, where + " is not an object");
  RegulatedMember member;
  member.quantity = quantity;
  // Position 0 is the GOST name and 1 the ASTM name, the same numbering as BaseChoice. Both are
  // required.
  member.names[0] = platform::FromUtf8(Text(entry, "gost", file, where));
  member.names[1] = platform::FromUtf8(Text(entry, "astm", file, where));
  return member;
}

void ReadMembers(const json& document, const std::string& file, RegulatoryData& data) {
  const json& benzene = Member(document, "benzene", file, "the document");
  if (!benzene.is_array()) Fail(file, "\"benzene\" must be a list");
  for (std::size_t i = 0; i < benzene.size(); ++i)
    data.members.push_back(ReadMember(benzene[i], Regulated::kBenzene, file, "benzene entry " + std::to_string(i + 1)));

  const json& oxygenates = Member(document, "oxygenates", file, "the document");
  if (!oxygenates.is_array()) Fail(file, "\"oxygenates\" must be a list");
  for (std::size_t i = 0; i < oxygenates.size(); ++i) {
    const std::string where = "oxygenate entry " + std::to_string(i + 1);
    const json& entry = oxygenates[i];
    if (!entry.is_object()) Fail(file, where + " is not an object");
    const std::string key = Text(entry, "class", file, where);
    std::optional<Regulated> quantity = RegulatedFromKey(key);
    // A known key is not enough: "olefins" or "oxygen" gives a quantity, yet neither is a class an
    // oxygenate can belong to.
    if (!quantity || !IsOxygenateClass(*quantity)) Fail(file, where + ": \"" + key + "\" is not an oxygenate class");
    RegulatedMember member = ReadMember(entry, *quantity, file, where);
    const json& atoms = Member(entry, "oxygen_atoms", file, where);
    // A figure written as 1.0 is refused, since JSON parsing makes it a floating-point number. The
    // range is tested as long long, before the narrowing to int below.
    if (!atoms.is_number_integer() || atoms.get<long long>() < 1 || atoms.get<long long>() > 20)
      Fail(file, where + ": \"oxygen_atoms\" must be a whole number from 1 to 20");
    member.oxygenAtoms = atoms.get<int>();
    data.members.push_back(std::move(member));
  }
}

void ReadLimitSets(const json& document, const std::string& file, RegulatoryData& data) {
  const json& sets = Member(document, "limit_sets", file, "the document");
  if (!sets.is_array()) Fail(file, "\"limit_sets\" must be a list");
  std::set<std::string> names;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // Messages name the set by its position, counted from 1, until its name has been read.
    std::string where = "limit set " + std::to_string(i + 1);
    const json& entry = sets[i];
    if (!entry.is_object()) Fail(file, where + " is not an object");
    LimitSet set;
    set.name = Text(entry, "name", file, where);
    where = "limit set \"" + set.name + "\"";
    // Names compare exactly, so two that differ only in case are two sets. A repeated name has to
    // fail because FindLimitSet returns the first match and the second set could not be reached by
    // name.
    if (!names.insert(set.name).second) Fail(file, where + " is given twice");
    set.title = OptionalText(entry, "title", file, where);
    if (set.title.empty()) set.title = set.name;
    set.source = OptionalText(entry, "source", file, where);
    const json& limits = Member(entry, "limits", file, where);
    if (!limits.is_object()) Fail(file, where + ": \"limits\" must be an object");
    // Only quantities named in the file are assigned, and an empty object is accepted as a set
    // that limits nothing.
    for (const auto& [key, limit] : limits.items()) {
      std::optional<Regulated> quantity = RegulatedFromKey(key);
      if (!quantity) Fail(file, where + ": \"" + key + "\" is not a quantity of the summary");
      const std::string limitWhere = where + ", " + key;
      if (!limit.is_object()) Fail(file, limitWhere + " is not an object");
      const json& max = Member(limit, "max", file, limitWhere);
      // is_number guards the get<double> calls, which would throw the library's own type error on
      // a text or an object. A limit of 0 is valid.
      if (!max.is_number() || !std::isfinite(max.get<double>()) || max.get<double>() < 0.0)
        Fail(file, limitWhere + ": \"max\" must be a number, 0 or more");
      set.limits[*quantity] = RegulatedLimit{max.get<double>(), OptionalText(limit, "source", file, limitWhere)};
    }
    data.limitSets.push_back(std::move(set));
  }
}

// Turns the platform's error into RegulatoryDataError, so that an unreadable file and a malformed
// one reach the caller of LoadRegulatoryData as the same type.
std::string ReadBytes(const std::filesystem::path& path) {
  try {
    return platform::ReadWholeFile(path);
  } catch (const platform::FileError&) {
    throw RegulatoryDataError(path.string() + ": cannot be read");
  }
}

}  // namespace

std::string_view RegulatedKey(Regulated quantity) { return kKeys[static_cast<std::size_t>(quantity)]; }

// The match is exact, case included; an unknown key gives nothing, and each caller decides how to
// report it.
std::optional<Regulated> RegulatedFromKey(std::string_view key) {
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    if (kKeys[i] == key) return static_cast<Regulated>(i);
  return std::nullopt;
}

// Rests on the order of the enumeration: in kKeys, "methanol" at position 4 and all keys after it
// are classes, while "oxygen" at 3 is a total. A quantity added at the end would count as a class.
bool IsOxygenateClass(Regulated quantity) { return quantity >= Regulated::kMethanol; }

// The pointer leads into limitSets and is lost when that vector changes or the data object goes
// away. The comparison is exact.
const LimitSet* RegulatoryData::FindLimitSet(std::string_view name) const {
  for (const LimitSet& set : limitSets)
    if (set.name == name) return &set;
  return nullptr;
}

// The first fault in either document throws, so a caller never receives partly filled data. The
// two names serve only for the messages.
RegulatoryData ParseRegulatoryData(std::string_view regulatedBytes, std::string_view limitsBytes,
                                   const std::string& regulatedName, const std::string& limitsName) {
  RegulatoryData data;
  // The parsed document is a temporary that lives until this call ends; ReadMembers copies what it
  // keeps, so no reference outlives it.
  ReadMembers(Parse(regulatedBytes, regulatedName), regulatedName, data);
  ReadLimitSets(Parse(limitsBytes, limitsName), limitsName, data);
  return data;
}

// The profile keeps integers, so a set's name is stored as this hash. Changing the constants or
// the order of the steps would leave choices already stored without a match.
std::int32_t LimitSetKey(std::string_view name) {
  if (name.empty()) return 0;
  std::uint32_t hash = 2166136261u;
  // Reading bytes as unsigned gives the same key for non-ASCII names whether or not the platform's
  // char is signed.
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  // 0 means "none"; a name that happens to hash to it is kept apart from that.
  return static_cast<std::int32_t>(hash == 0 ? 1u : hash);
}

// The hash cannot be turned back into a name, so the name of each loaded set is hashed and
// compared. A set since renamed or removed matches nothing and reads as no choice; if two names
// shared a key, the first in file order would win.
std::string ReadLimitSetSetting(const RegulatoryData& data) {
  const std::int32_t stored = settings::ProfileGetInt(u"settings", u"LimitSet", 0);
  if (stored == 0) return {};
  for (const LimitSet& set : data.limitSets)
    if (LimitSetKey(set.name) == stored) return set.name;
  return {};
}

// An empty name stores 0, which clears the choice.
bool WriteLimitSetSetting(std::string_view name) {
  return settings::ProfileSetInt(u"settings", u"LimitSet", LimitSetKey(name));
}

double ReadMinIdentifiedSetting() {
  // The fallback is -1 because 0 is a legitimate stored percentage; it fails the range test below
  // and so leads to the default.
  const std::int32_t hundredths = settings::ProfileGetInt(u"settings", u"MinIdentified", -1);
  // 10000 hundredths are 100 percent: a stored 9550 gives 95.5, while 10001 gives the default.
  return hundredths >= 0 && hundredths <= 10000 ? hundredths / 100.0 : kDefaultMinIdentified;
}

bool WriteMinIdentifiedSetting(double percent) {
  // Clamped to 0 to 100 before rounding, so what is written always passes the range test on
  // reading: 95.456 is stored as 9546, 120 as 10000, and NaN as 0.
  const auto hundredths = static_cast<std::int32_t>(std::lround(std::fmin(std::fmax(percent, 0.0), 100.0) * 100.0));
  return settings::ProfileSetInt(u"settings", u"MinIdentified", hundredths);
}

// The regulated components file alone decides which folder is taken; the limits file is not looked
// for here.
std::filesystem::path RegulatoryDataFolder(const std::filesystem::path& preferred) {
  std::error_code error;
  // With the error_code overload, a folder that cannot be reached counts as one without the file
  // and does not throw.
  if (std::filesystem::is_regular_file(preferred / kRegulatedFileName, error)) return preferred;
  const std::filesystem::path executable = platform::ExecutablePath();
  if (!executable.empty()) {
    // Two steps up from the program file: <prefix>/bin/program leads to
    // <prefix>/share/zelvat/bases.
    const std::filesystem::path shipped = executable.parent_path().parent_path() / "share" / "zelvat" / "bases";
    if (std::filesystem::is_regular_file(shipped / kRegulatedFileName, error)) return shipped;
  }
  // With the file in neither place, the preferred folder is returned, so the error from
  // LoadRegulatoryData names that path.
  return preferred;
}

RegulatoryData LoadRegulatoryData(const std::filesystem::path& folder) {
  const std::filesystem::path regulated = folder / kRegulatedFileName;
  const std::filesystem::path limits = folder / kLimitsFileName;
  // Both files are read before either is parsed, so an unreadable limits file is reported ahead of
  // a mistake in the components file.
  const std::string regulatedBytes = ReadBytes(regulated);
  const std::string limitsBytes = ReadBytes(limits);
  return ParseRegulatoryData(regulatedBytes, limitsBytes, regulated.string(), limits.string());
}
