// Writes the demo's gasoline analyses into a host database and chromatogram files.
#include "host/DemoData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <system_error>

#include "host/bases/BaseComponents.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Text.h"

namespace {

// Builds seven made-up gasoline analyses and stores them in a new host database. WriteDemoData
// reads the component base, DemoAnalyses turns the share tables into recipes, and Inject makes the
// peaks of one run from a recipe, with MakePeak giving each its time, area, height and limits. A
// single noise generator with a fixed seed runs through all the analyses in order, so inserting a
// peak or a run changes the numbers of those after it. The database is built under a temporary
// name and renamed once it is complete.
struct Share {
  const char16_t* name;
  double massPercent;
};

// A typical Russian АИ-92 (reformate, cat-cracked gasoline and isomerate), mass per cent.
const Share kAi92[] = {
    {u"Изобутан", 0.45}, {u"Изобутен", 0.08}, {u"1-Бутен", 0.10}, {u"н-Бутан", 1.30}, {u"транс-2-Бутен", 0.25},
    {u"2,2-Диметилпропан", 0.05}, {u"цис-2-Бутен", 0.20}, {u"3-Метил-1-бутен", 0.12}, {u"2-Метилбутан", 11.00},
    {u"1-Пентен", 0.35}, {u"2-Метил-1-бутен", 0.70}, {u"н-Пентан", 2.60}, {u"Изопрен", 0.05},
    {u"транс-2-Пентен", 0.90}, {u"цис-2-Пентен", 0.50}, {u"2-Метил-2-бутен", 1.40}, {u"2,2-Диметилбутан", 1.50},
    {u"Циклопентен", 0.15}, {u"Циклопентан", 0.35}, {u"2,3-Диметилбутан", 1.60}, {u"4-Метил-транс-2-пентен", 0.10},
    {u"2-Метилпентан", 3.80}, {u"3-Метилпентан", 2.40}, {u"2-Метил-1-пентен", 0.20}, {u"1-Гексен", 0.15},
    {u"н-Гексан", 1.60}, {u"транс-2-Гексен", 0.30}, {u"2-Метил-2-пентен", 0.40}, {u"3-Метил-цис-2-пентен", 0.25},
    {u"цис-2-Гексен", 0.20}, {u"3-Метил-транс-2-пентен", 0.30}, {u"2,3-Диметил-2-бутен", 0.08},
    {u"2,2-Диметилпентан", 0.20}, {u"Метилциклопентан", 1.90}, {u"2,4-Диметилпентан", 0.60},
    {u"2,2,3-Триметилбутан", 0.08}, {u"1-Метилциклопентен", 0.30}, {u"Бензол", 0.75}, {u"3,3-Диметилпентан", 0.12},
    {u"Циклогексан", 0.45}, {u"2-Метилгексан", 1.20}, {u"2,3-Диметилпентан", 0.80}, {u"1,1-Диметилциклопентан", 0.15},
    {u"3-Метилгексан", 1.30}, {u"цис-1,3-Диметилциклопентан", 0.30}, {u"Циклогексен", 0.05},
    {u"транс-1,3-Диметилциклопентан", 0.28}, {u"3-Этилпентан", 0.20}, {u"транс-1,2-Диметилциклопентан", 0.40},
    {u"2,2,4-Триметилпентан", 3.50}, {u"1-Гептен", 0.10}, {u"транс-3-Гептен", 0.10}, {u"н-Гептан", 0.60},
    {u"2-Метил-2-гексен", 0.15}, {u"транс-2-Гептен", 0.12}, {u"Метилциклогексан", 1.10},
    {u"2,4,4-Триметил-1-пентен", 0.10}, {u"Этилциклопентан", 0.20}, {u"2,5-Диметилгексан", 0.50},
    {u"2,4-Диметилгексан", 0.60}, {u"2,2,3-Триметилпентан", 0.15}, {u"2,3,4-Триметилпентан", 1.20},
    {u"1-Метилциклогексен", 0.08}, {u"Толуол", 10.00}, {u"2,3,3-Триметилпентан", 1.00}, {u"2,3-Диметилгексан", 0.40},
    {u"2-Метилгептан", 0.40}, {u"4-Метилгептан", 0.20}, {u"3,4-Диметилгексан", 0.15}, {u"3-Метилгептан", 0.40},
    {u"цис-1,3-Диметилциклогексан", 0.25}, {u"транс-1,4-Диметилциклогексан", 0.10}, {u"1-Октен", 0.05},
    {u"н-Октан", 0.30}, {u"Этилциклогексан", 0.25}, {u"2,6-Диметилгептан", 0.15}, {u"Этилбензол", 2.10},
    {u"м-Ксилол", 4.60}, {u"п-Ксилол", 1.90}, {u"2-Метилоктан", 0.30}, {u"3-Метилоктан", 0.30}, {u"Стирол", 0.10},
    {u"о-Ксилол", 2.80}, {u"н-Нонан", 0.15}, {u"Изопропилбензол", 0.15}, {u"н-Пропилциклогексан", 0.10},
    {u"н-Пропилбензол", 0.60}, {u"1-Метил-3-этилбензол", 2.20}, {u"1-Метил-4-этилбензол", 0.80},
    {u"4-Метилнонан", 0.10}, {u"2-Метилнонан", 0.10}, {u"1,3,5-Триметилбензол", 0.90}, {u"1-Метил-2-этилбензол", 0.60},
    {u"1,2,4-Триметилбензол", 3.80}, {u"н-Декан", 0.15}, {u"1,2,3-Триметилбензол", 0.60}, {u"Индан", 0.30},
    {u"1,3-Диэтилбензол", 0.20}, {u"1-Метил-3-пропилбензол", 0.30}, {u"1,4-Диэтилбензол", 0.15},
    {u"н-Бутилбензол", 0.10}, {u"1,3-Диметил-5-этилбензол", 0.30}, {u"1,4-Диметил-2-этилбензол", 0.20},
    {u"1,2-Диметил-4-этилбензол", 0.30}, {u"н-Ундекан", 0.08}, {u"1,2,4,5-Тетраметилбензол", 0.15},
    {u"1,2,3,5-Тетраметилбензол", 0.20}, {u"Нафталин", 0.25}, {u"2-Метилнафталин", 0.15}, {u"1-Метилнафталин", 0.10},
};

// АИ-95 is blended with more reformate and alkylate, less cat-cracked gasoline and 8 % MTBE.
constexpr double kMtbePercent = 8.0;
// These names are compared with those of kAi92 character by character; one spelled differently
// would silently get the factor of its group instead.
const char16_t* const kAlkylate[] = {u"2,2,4-Триметилпентан", u"2,3,4-Триметилпентан", u"2,3,3-Триметилпентан",
                                     u"2,2,3-Триметилпентан", u"2,5-Диметилгексан", u"2,4-Диметилгексан"};

// Peaks of a station sample that the host's method left unnamed or named outside the base.
const Share kUnknown[] = {{u"3-Метил-1-гексен", 0.35}, {u"2,2,5-Триметилгептан", 0.25},
                          {u"1-Метил-3-изобутилбензол", 0.20}};
// Read in parallel with kUnnamedPercent: index 452.0 belongs to 0.18 %. Both arrays need the same
// length, as the loop that joins them counts only this one.
const double kUnnamedIndex[] = {452.0, 611.5, 743.0, 905.0, 1066.0, 1190.0};
const double kUnnamedPercent[] = {0.18, 0.30, 0.22, 0.40, 0.25, 0.15};
// One index for each entry of kUnknown, in the same order: 690.5 belongs to the first.
const double kUnknownIndex[] = {690.5, 884.0, 1096.0};

// A share of 10 % at factor 1 gives an area of 120000.
constexpr double kAreaPerPercent = 12000.0;  // detector area (height × s) per mass per cent at factor 1

// Deterministic noise: the same demo on every machine.
class Noise {
 public:
  // The seed is the whole state, so two generators with the same seed give the same sequence.
  explicit Noise(std::uint64_t seed) : m_state(seed) {}
  double Uniform() {
    // The state moves on by a fixed step and a copy of it is scrambled by shifts and
    // multiplications. The arithmetic is unsigned, so overflow wraps around as intended.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The upper 53 bits, as many as a double holds exactly, are divided by 2^53. The result can be
    // 0 but stays below 1.
    return static_cast<double>(z >> 11) / 9007199254740992.0;
  }
  // About normal, mean 0 and deviation 1.
  double Gauss() {
    // Twelve uniform numbers have a mean sum of 6 and a variance of 12 × 1/12 = 1, so taking off 6
    // is all the scaling needed. The result cannot leave the range from -6 to 6, and each call
    // uses up twelve draws.
    double sum = 0.0;
    for (int i = 0; i < 12; ++i) sum += Uniform();
    return sum - 6.0;
  }

 private:
  std::uint64_t m_state;
};

// The percentages need not add up to 100: nothing here rescales them, and each peak's area follows
// from its own share alone.
struct Recipe {
  std::vector<std::pair<std::u16string, double>> shares;  // named peaks, mass per cent
  std::vector<std::pair<double, double>> unnamed;         // (index, mass per cent)
};

// `timeShift` is in minutes. The response factor divides, so a component with a larger factor
// gives a smaller area for the same mass, and multiplying the area by the factor leads back to the
// share. The factor must not be 0.
HostPeak MakePeak(const std::u16string& name, double index, double massPercent, double factor, double timeShift) {
  HostPeak peak;
  peak.name = name;
  peak.channel = 1;
  peak.time = DemoRetentionTime(index) + timeShift;
  peak.area = massPercent / factor * kAreaPerPercent;
  // The width grows with the retention time, and is in seconds while times are in minutes, hence
  // the division by 60 below. For 1 % at index 700 and factor 1 the time is 21.6 min and sigma
  // 0.9376 s. The area of 12000 then gives a height of about 5106, the height of a Gaussian with
  // that area, and limits of 21.553 and 21.647 min.
  const double sigmaSeconds = 0.7 + 0.011 * peak.time;
  peak.height = peak.area / (sigmaSeconds * std::sqrt(2.0 * std::numbers::pi));
  peak.front = peak.time - 3.0 * sigmaSeconds / 60.0;
  peak.back = peak.time + 3.0 * sigmaSeconds / 60.0;
  return peak;
}

// The peaks of one injection of a recipe: each share varies a little from run to run, as the
// areas of parallel chromatograms do.
std::vector<HostPeak> Inject(const Recipe& recipe, const std::map<std::u16string, DemoBaseEntry>& base, Noise& noise,
                             double spread) {
  std::vector<HostPeak> peaks;
  for (const auto& [name, percent] : recipe.shares) {
    // These defaults would put a component missing from `base` at the very start of the run.
    // DemoAnalyses checks its names beforehand, so its recipes do not get that far.
    double index = 0.0, factor = 1.0;
    if (auto it = base.find(name); it != base.end()) {
      index = it->second.index;
      factor = it->second.responseFactor;
    }
    // The noise is relative: a spread of 0.01 and a draw of -1.5 leave 98.5 % of the share. The
    // floor of one half keeps a large spread from giving a tiny or negative area; as a draw is at
    // least -6, it matters only for spreads above about 0.083.
    double varied = percent * std::max(0.5, 1.0 + spread * noise.Gauss());
    peaks.push_back(MakePeak(name, index, varied, factor, 0.003 * noise.Gauss()));
  }
  for (const auto& [index, percent] : recipe.unnamed)
    peaks.push_back(MakePeak(std::u16string(), index, percent * std::max(0.5, 1.0 + spread * noise.Gauss()), 1.0,
                             0.003 * noise.Gauss()));
  // The unnamed peaks were appended after the named ones and the shifts can swap close neighbours,
  // so elution order is restored here.
  std::sort(peaks.begin(), peaks.end(), [](const HostPeak& a, const HostPeak& b) { return a.time < b.time; });
  return peaks;
}

// Fills in what the demo's runs have in common; hidden and deleted runs get their flag from the
// caller afterwards.
HostAnalysis Analysis(std::int64_t id, std::int64_t date, std::u16string sample, std::filesystem::path file,
                      std::vector<HostPeak> peaks) {
  HostAnalysis a;
  a.id = id;
  a.date = date;
  a.file = std::move(file);
  a.sample = std::move(sample);
  a.mixture = u"Бензин неэтилированный";
  a.atmPressure = 100.4;
  a.airTemperature = 21.5;
  a.operatorName = u"Иванова Е. П.";
  a.place = u"ЦЗЛ, хроматографическая лаборатория № 2";
  a.method = u"ГОСТ Р 52714-2018, ДУА, капиллярная колонка 100 м";
  a.series = u"2025-03";
  // The same channel number that MakePeak gives each peak.
  a.channels = {1};
  // Long enough for the latest time DemoRetentionTime can return, 93.0 min.
  a.durationMinutes = 100.0;
  a.sampleRateHz = 20.0;
  a.peaks = std::move(peaks);
  return a;
}

}  // namespace

// Keyed by the exact name, so when the base lists a name twice the later entry replaces the
// earlier one. An empty base is an error here, before it could show up as missing components.
std::map<std::u16string, DemoBaseEntry> ReadDemoBase(const std::filesystem::path& baseFile) {
  std::map<std::u16string, DemoBaseEntry> base;
  for (const BaseComponent& component : ReadBaseComponents(baseFile))
    base[component.name] = DemoBaseEntry{component.index, component.responseFactor, component.group};
  if (base.empty()) throw std::runtime_error(baseFile.string() + ": no component in the base");
  return base;
}

double DemoRetentionTime(double index) {
  // n-alkane retention times of the demo method (100 m PDMS, 35 °C to 200 °C): the index
  // is interpolated linearly between them, as temperature-programmed indices are.
  static const double kAlkane[][2] = {{100, 5.2},  {300, 6.4},  {400, 7.5},  {500, 9.6},  {600, 14.1},
                                      {700, 21.6}, {800, 32.2}, {900, 44.0}, {1000, 55.3}, {1100, 65.8},
                                      {1200, 75.4}, {1300, 84.5}, {1400, 93.0}};
  constexpr std::size_t n = std::size(kAlkane);
  // An index at or below the first alkane gets that alkane's time; nothing is extrapolated.
  if (index <= kAlkane[0][0]) return kAlkane[0][1];
  // Stops at the first alkane not below the index. For 690.5 that is 700, so the time is 14.1 +
  // 90.5 / 100 × (21.6 - 14.1), about 20.89 min. Dividing by the actual distance allows for uneven
  // steps, such as the one from 100 to 300.
  for (std::size_t i = 1; i < n; ++i)
    if (index <= kAlkane[i][0])
      return kAlkane[i - 1][1] +
             (index - kAlkane[i - 1][0]) / (kAlkane[i][0] - kAlkane[i - 1][0]) * (kAlkane[i][1] - kAlkane[i - 1][1]);
  // Beyond the last alkane the time stays at 93.0 min.
  return kAlkane[n - 1][1];
}

// Tests the names against the base before anything is computed, in both directions: components of
// the recipes must be there, while those of kUnknown must not, or the station sample would lose
// its unknown peaks. `fileFolder` is only joined to the file names.
std::vector<HostAnalysis> DemoAnalyses(const std::map<std::u16string, DemoBaseEntry>& base,
                                       const std::filesystem::path& fileFolder) {
  for (const Share& share : kAi92)
    if (!base.count(share.name))
      throw std::runtime_error("the component base lacks \"" + platform::ToUtf8(share.name) + "\"");
  if (!base.count(u"МТБЭ")) throw std::runtime_error("the component base lacks MTBE");
  for (const Share& share : kUnknown)
    if (base.count(share.name))
      throw std::runtime_error("\"" + platform::ToUtf8(share.name) + "\" was meant to be unknown to the base");

  Recipe ai92;
  for (const Share& share : kAi92) ai92.shares.emplace_back(share.name, share.massPercent);

  Recipe ai95;
  double total = 0.0;
  for (const Share& share : kAi92) {
    // at() finds each name, because the loop at the top has already thrown for one that is
    // missing.
    const std::u16string& group = base.at(share.name).group;
    bool alkylate = std::any_of(std::begin(kAlkylate), std::end(kAlkylate),
                                [&](const char16_t* name) { return share.name == std::u16string_view(name); });
    // The alkylate test comes first, so those six names get 1.8 whatever their group: 3.50 % of
    // 2,2,4-trimethylpentane becomes 6.3. A group not listed here keeps its share.
    double factor = alkylate ? 1.8
                    : group == u"Ароматика" ? 1.04
                    : group == u"Олефины"   ? 0.75
                    : group == u"Парафины"  ? 0.6
                                            : 1.0;
    ai95.shares.emplace_back(share.name, share.massPercent * factor);
    total += share.massPercent * factor;
  }
  // The changed shares are brought to a sum of 92 %, which leaves room for the 8 % of MTBE. It is
  // added after this step so that it is not scaled itself. With a total of 90, a share of 10.4
  // would become about 10.63.
  for (auto& [name, percent] : ai95.shares) percent = percent / total * (100.0 - kMtbePercent);
  ai95.shares.emplace_back(u"МТБЭ", kMtbePercent);

  // The extra peaks, 0.80 % unknown and 1.50 % unnamed, come on top of the АИ-92 shares, which are
  // not scaled down to make room.
  Recipe station = ai92;
  for (const Share& share : kUnknown) station.shares.emplace_back(share.name, share.massPercent);
  for (std::size_t i = 0; i < std::size(kUnnamedIndex); ++i) station.unnamed.emplace_back(kUnnamedIndex[i], kUnnamedPercent[i]);

  // Unknown components have no base entry: their retention indices are given here.
  std::map<std::u16string, DemoBaseEntry> extended = base;
  // Only this copy knows the unknown components, so Inject can place them while the caller's base
  // stays as it was.
  for (std::size_t i = 0; i < std::size(kUnknown); ++i) extended[kUnknown[i].name] = DemoBaseEntry{kUnknownIndex[i], 1.0, {}};

  constexpr std::int64_t kMarch10 = 1741590000;  // 2025-03-10 07:00 UTC (10:00 Moscow time)
  constexpr std::int64_t kRun = 6600;             // 100 min of run, 10 min of cooling
  Noise noise(52714);
  auto file = [&](const char* name) { return fileFolder / name; };
  std::vector<HostAnalysis> analyses;
  // Runs of the same batch share a recipe and differ only by the noise, like repeated injections.
  analyses.push_back(Analysis(1, kMarch10, u"АИ-92-К5, партия 2417", file("AI92_2417_1.stg"),
                              Inject(ai92, extended, noise, 0.010)));
  analyses.push_back(Analysis(2, kMarch10 + kRun, u"АИ-92-К5, партия 2417", file("AI92_2417_2.stg"),
                              Inject(ai92, extended, noise, 0.010)));
  analyses.push_back(Analysis(3, kMarch10 + 2 * kRun, u"АИ-95-К5 с МТБЭ, партия 0388", file("AI95_0388_1.stg"),
                              Inject(ai95, extended, noise, 0.010)));
  analyses.push_back(Analysis(4, kMarch10 + 3 * kRun, u"АИ-95-К5 с МТБЭ, партия 0388", file("AI95_0388_2.stg"),
                              Inject(ai95, extended, noise, 0.010)));
  analyses.push_back(Analysis(5, kMarch10 + 86400, u"Проба АЗС № 14 (АИ-92), арбитраж", file("AZS14_arb_1.stg"),
                              Inject(station, extended, noise, 0.010)));
  // A run the operator stopped (hidden) and a mistaken injection (deleted): the module never
  // lists them.
  HostAnalysis hidden = Analysis(6, kMarch10 + 86400 + kRun, u"АИ-92-К5, партия 2417 (прерван)",
                                 file("AI92_2417_3.stg"), Inject(ai92, extended, noise, 0.05));
  hidden.hidden = true;
  analyses.push_back(std::move(hidden));
  // One peak with a spread of 0 has exactly the area of its share; its time is still shifted a
  // little.
  HostAnalysis deleted = Analysis(7, kMarch10 + 86400 + 2 * kRun, u"Холостой ввод (ошибочно)", file("blank_1.stg"),
                                  Inject(Recipe{{{u"Толуол", 10.00}}, {}}, extended, noise, 0.0));
  deleted.deleted = true;
  analyses.push_back(std::move(deleted));
  return analyses;
}

std::filesystem::path WriteDemoData(const std::filesystem::path& baseFile, const std::filesystem::path& folder) {
  // Reading the base comes first, so an unreadable or empty one stops the call before a folder is
  // made.
  std::map<std::u16string, DemoBaseEntry> base = ReadDemoBase(baseFile);
  std::filesystem::path files = folder / "chromatograms";
  std::error_code ec;
  // A folder that already exists is not an error.
  std::filesystem::create_directories(files, ec);
  if (ec) throw platform::FileError(files, ec.message());
  std::filesystem::path database = folder / "tarvel.db";
  // The temporary file lies in the same folder as the final one, so the rename stays within one
  // file system.
  std::filesystem::path building = folder / "tarvel.db.part";
  // Clears what an interrupted call may have left, so that the writer starts on a new file. A file
  // that is not there is no error.
  std::filesystem::remove(building, ec);
  {
    // The block ends the writer's life before the rename, so the file is no longer in its hands
    // when it gets its new name.
    HostDatabaseWriter writer(building);
    // Absolute paths are stored, so the analyses still point to their files when the database is
    // opened from another working directory.
    writer.AddAnalyses(DemoAnalyses(base, std::filesystem::absolute(files)));
  }
  std::filesystem::rename(building, database, ec);
  if (ec) {
    std::filesystem::remove(building, ec);
    throw platform::FileError(database, ec.message());
  }
  // SQLite flushed the database at its commit; its new name reaches the disk with the folder.
  platform::SyncFolderOf(database);
  return database;
}
