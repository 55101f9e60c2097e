#pragma once
// What the regulatory summary needs besides the run's results: which components are benzene,
// which class each oxygenate counts in and how many oxygen atoms it has, and the limit sets a
// laboratory checks against. Both are files beside the component bases, so that a laboratory
// can read them, see where each figure comes from, and add its own sets.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The quantities of the summary, in the order it shows them.
enum class Regulated : int {
  kBenzene,
  kAromatics,
  kOlefins,
  kOxygen,  // the only one in mass %; the others are volume %
  kMethanol,
  kEthanol,
  kIsopropanol,
  kTertButanol,
  kIsobutanol,
  kEthers,  // ethers with five or more carbon atoms
  kOtherOxygenates,
};
inline constexpr std::size_t kRegulatedCount = 11;

// The stable key of a quantity in the data files and in the JSON results ("benzene", …).
std::string_view RegulatedKey(Regulated quantity);
std::optional<Regulated> RegulatedFromKey(std::string_view key);
// The oxygenate classes are the quantities from kMethanol on.
bool IsOxygenateClass(Regulated quantity);

// A component named in the data: its name in the GOST base (0) and in the ASTM base (1).
struct RegulatedMember {
  std::array<std::u16string, 2> names;
  Regulated quantity = Regulated::kBenzene;  // kBenzene or an oxygenate class
  int oxygenAtoms = 0;                       // oxygenates only
};

struct RegulatedLimit {
  double max = 0.0;  // not more than; a figure equal to it complies
  std::string source;
};

struct LimitSet {
  std::string name;  // what the settings and --limits name it by
  std::string title;
  std::string source;
  std::map<Regulated, RegulatedLimit> limits;  // a quantity without a limit has no verdict
};

struct RegulatoryData {
  std::vector<RegulatedMember> members;  // benzene first, then the oxygenates, in file order
  std::vector<LimitSet> limitSets;       // in file order

  const LimitSet* FindLimitSet(std::string_view name) const;
};

// A data file that cannot be read or does not say what it must; the text names the file and
// what is wrong with it.
struct RegulatoryDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr char kRegulatedFileName[] = "GASOLINE-REGULATED.json";
inline constexpr char kLimitsFileName[] = "GASOLINE-LIMITS.json";

// Reads both files of `folder`. Throws RegulatoryDataError.
RegulatoryData LoadRegulatoryData(const std::filesystem::path& folder);

// The chosen limit set in the host's profile ("settings", "LimitSet"). The profile keeps only
// integers: the set is stored as a 32-bit FNV-1a hash of its name (0 = none), so that a set
// added to the file or moved in it does not change the choice.
std::int32_t LimitSetKey(std::string_view name);
// The set of `data` whose key is stored; "" when none is, or none of `data` has that key.
std::string ReadLimitSetSetting(const RegulatoryData& data);
// False when the setting cannot be stored.
bool WriteLimitSetSetting(std::string_view name);

// The least share of the sample's mass, per cent, that must be identified for the regulatory
// summary to give verdicts: below it the figures stand for the identified part only.
inline constexpr double kDefaultMinIdentified = 95.0;
// The threshold in the host's profile ("settings", "MinIdentified", in hundredths of a per
// cent); the default when it is missing or not from 0 to 100 %.
double ReadMinIdentifiedSetting();
// Stores `percent` (0 to 100, kept in whole hundredths); false when the host could not keep it.
bool WriteMinIdentifiedSetting(double percent);

// The folder whose files a run uses: `preferred` (the folder of the component base in use,
// where a laboratory keeps its own limit sets) when it has the member file, else the copy the
// product ships in <prefix>/share/zelvat/bases beside the running program, else `preferred`
// (so that the error names the file the laboratory is expected to have).
std::filesystem::path RegulatoryDataFolder(const std::filesystem::path& preferred);
// The same from the bytes of the two files (the paths only name them in errors).
RegulatoryData ParseRegulatoryData(std::string_view regulatedBytes, std::string_view limitsBytes,
                                   const std::string& regulatedName = kRegulatedFileName,
                                   const std::string& limitsName = kLimitsFileName);
