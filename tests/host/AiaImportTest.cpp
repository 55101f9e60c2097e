// The importer and tarvel-import: each AIA file becomes one analysis the module can load
// (database rows and chromatogram file), or nothing at all.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ctime>
#include <limits>
#include <set>
#include <thread>

#include "AiaTestFile.h"
#include "FileBytes.h"
#include "ModuleLoader.h"
#include "../cli/RunProcess.h"
#include "data/AnalysisList.h"
#include "data/CTarvelFile4.h"
#include "data/SignalScale.h"
#include "data/Handle.h"
#include "host/import/AiaImporter.h"
#include "host/import/ImportJournal.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/File.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// Returns 2400 samples 0.05 s apart, so a run of 120 s. On a baseline of 2.5 stand two Gaussian
// peaks: 400 high at 30 s with a width of 0.8 s, and 150 high at 70 s with a width of 1.0 s. The
// peak table below is computed from these numbers, so the two must be changed together.
std::vector<double> TwoPeakSignal() {
  std::vector<double> s(2400);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) * 0.05;
    s[i] = 2.5 + 400.0 * std::exp(-0.5 * std::pow((t - 30.0) / 0.8, 2)) + 150.0 * std::exp(-0.5 * std::pow((t - 70.0) / 1.0, 2));
  }
  return s;
}

// Each entry gives time, area, height, start and end in seconds, then the name. The areas are
// those of the Gaussians: 400 × 0.8 × √(2π) ≈ 802 and 150 × 1.0 × √(2π) ≈ 376. The limits lie
// three widths from the top, as 30 − 3 × 0.8 = 27.6. The second peak has no name so that an empty
// one is carried through too.
const std::vector<AiaTestPeak> kPeaks = {{30.0, 802.0, 400.0, 27.6, 32.4, "Бензол"}, {70.0, 376.0, 150.0, 67.0, 73.0, ""}};

// Builds an input that imports without a single note: signal, peak table, sample name and a
// plausible injection stamp. Tests start from it and change one thing. To replace an attribute
// they call Without first and then Attribute.
AiaTestFile Typical() {
  AiaTestFile f = TypicalAia(TwoPeakSignal(), 0.05, 0.0, kPeaks);
  f.Attribute("sample_name", "АИ-92, партия 2417").Attribute("operator_name", "Иванова Е. П.");
  f.Attribute("dataset_origin", "ЦЗЛ, лаборатория № 2").Attribute("injection_date_time_stamp", "20250310100000+0300");
  f.Attribute("detector_name", "FID").Attribute("company_method_name", "ДУА 100 м");
  return f;
}

// Everything in a folder, path → size and a digest of the bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  // A folder that does not exist gives an empty map, so a caller can compare states before and
  // after without first checking that the folder was made.
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) {
      // Folders are listed as well, so one that a failed import left behind, even empty, makes the
      // two states differ.
      out[e.path().string()] = "(folder)";
      continue;
    }
    const std::string bytes = testfiles::ReadFile(e.path());
    // The digest serves only to compare two states within one run of the program; std::hash
    // promises no fixed values beyond that, so it must not be written into an expectation.
    out[e.path().string()] = std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return out;
}

// Keeps the inputs in <dir>/in and the database with its chromatograms in <dir>/lab. Because of
// this split, a snapshot of lab shows what an import did and is not disturbed by files a test adds
// to in.
class AiaImportTest : public ::testing::Test {
 protected:
  // Writes the test file under the given name and returns its path. The name matters: the
  // chromatogram takes its stem, and so does the sample when the file names none.
  fs::path Aia(const std::string& name, const AiaTestFile& f) {
    fs::path file = dir / "in" / name;
    fs::create_directories(file.parent_path());
    f.Write(file);
    return file;
  }
  // The database's folder must be there before an import makes the database in it; the command's
  // test below expects a missing one to be refused.
  void SetUp() override { fs::create_directories(dir / "lab"); }
  // Returns a new value on each call, so a test may change its copy without touching other
  // imports. The chromatogram folder is left unset, and the files then go to "chromatograms"
  // beside the database.
  ImportSettings Settings() {
    ImportSettings s;
    s.database = dir / "lab" / "tarvel.db";
    return s;
  }
  // Runs statements on the test's database between imports, mostly to plant triggers. The writer
  // is a temporary that ends with the statement, so it is not held across an import.
  void Sql(const std::string& sql) { HostDatabaseWriter(Settings().database).Execute(sql); }
  TempDir dir;
};

TEST_F(AiaImportTest, FileBecomesAnAnalysisTheModuleLoads) {
  fs::path file = Aia("run 1.cdf", Typical());
  AiaImporter importer(Settings());
  ImportOutcome outcome = importer.Import(file);
  ASSERT_TRUE(outcome.Imported()) << outcome.reason;
  // The database is new, so the first analysis gets id 1, which the load below relies on.
  EXPECT_EQ(outcome.assayId, 1);
  // The file brings its own peak table and the settings do not ask for integration, so the table
  // is taken as it stands.
  EXPECT_FALSE(outcome.integrated);
  EXPECT_TRUE(outcome.notes.empty());

  std::u16string location = platform::FromUtf8(Settings().database.string());
  DataBase::Handle handle(location.c_str());
  AnalysisList list;
  ASSERT_EQ(list.LoadAnalysis(handle, 1), 0);
  const Analysis& a = list[0];
  EXPECT_EQ(a.sample, u"АИ-92, партия 2417");
  // The stamp 2025-03-10 10:00:00 +0300 is 07:00:00 UTC, which is 1741590000 seconds since 1970. A
  // lost or reversed zone offset would show here as a difference of three or six hours.
  EXPECT_EQ(a.date, 1741590000);
  EXPECT_EQ(a.operatorName, u"Иванова Е. П.");
  EXPECT_EQ(a.place, u"ЦЗЛ, лаборатория № 2");
  EXPECT_EQ(fs::path(platform::ToUtf8(a.fileName)), dir / "lab" / "chromatograms" / "run 1.stg");
  ASSERT_EQ(a.peaks.size(), 2u);
  EXPECT_EQ(a.peaks[0].name, u"Бензол");
  // AIA times are in seconds here and the analysis keeps minutes: 30 s becomes 0.5. Area and
  // height are carried over unchanged.
  EXPECT_DOUBLE_EQ(a.peaks[0].time, 0.5);
  EXPECT_DOUBLE_EQ(a.peaks[0].area, 802.0);
  EXPECT_DOUBLE_EQ(a.peaks[0].height, 400.0);
  // Compared as a float, since the front does not keep the full precision of a double: 27.6 s / 60
  // = 0.46 min.
  EXPECT_FLOAT_EQ(a.peaks[0].front, 27.6f / 60.0);
  EXPECT_EQ(a.peaks[1].name, u"");
  EXPECT_EQ(a.peaks[1].channel, 1);

  CTarvelFile4 chromatogram;
  ASSERT_EQ(chromatogram.Read(a.fileName.c_str()), CTarvelFile4::kRead);
  ASSERT_EQ(chromatogram.m_channels.size(), 1u);
  const Channel& channel = chromatogram.m_channels[0];
  EXPECT_EQ(channel.number, 1);
  // value2 holds samples per second: an interval of 0.05 s gives 1 / 0.05 = 20. The tolerance
  // takes up the rounding of the interval.
  EXPECT_NEAR(channel.value2, 20.0, 1e-5);  // the file's interval is a float
  ASSERT_EQ(channel.samples.size(), 2400u);
  ASSERT_EQ(channel.table.size(), 2u);
  EXPECT_EQ(channel.table[0].name, u"Бензол");
  // With no concentrations given, the chromatogram's table gets the peak's share of the total area
  // in percent: 802 / (802 + 376) × 100 ≈ 68.08.
  EXPECT_NEAR(channel.table[0].concent, 802.0 / 1178.0 * 100.0, 1e-9);
  std::map<std::u16string, std::u16string> entries;
  // Looking up a missing name in this map yields an empty string instead of an error. For the
  // signal's offset and step that makes std::stod throw, so a missing entry still fails the test.
  for (const PassportEntry& e : chromatogram.m_passport.entries) entries[e.name] = e.value;
  EXPECT_EQ(entries[u"detector_name"], u"FID");
  EXPECT_EQ(chromatogram.m_passport.method, u"ДУА 100 м");
  // The passport keeps minutes: 2400 samples × 0.05 s = 120 s = 2 min.
  EXPECT_NEAR(chromatogram.m_passport.duration, 2.0, 1e-6);
  // The signal comes back from the passport's offset and step within one step.
  const SignalScale scale = SignalScaleOf(chromatogram.m_passport);
  // Compared for exact equality: the passport's text must give back the very double the reader
  // uses, since any loss would be multiplied by the step count of every sample.
  EXPECT_EQ(scale.offset, std::stod(platform::ToUtf8(entries[u"signal_offset"])));
  EXPECT_EQ(scale.step, std::stod(platform::ToUtf8(entries[u"signal_step"])));
  const std::vector<double> signal = TwoPeakSignal();
  // Every 97th sample is enough, about 25 of the 2400, and 97 is no round number that would keep
  // hitting the same kind of position. The expected value is cut to a float first, because the
  // file holds the signal in single precision here.
  for (std::size_t i = 0; i < signal.size(); i += 97)
    EXPECT_NEAR(scale.Value(channel.samples[i]), static_cast<float>(signal[i]), scale.step);
}

TEST_F(AiaImportTest, SampleCalibrationAndFallbacks) {
  ImportSettings settings = Settings();
  // A sample given in the settings wins over the file's own sample_name, which this input still
  // has.
  settings.sample = u"Проба АЗС № 14";
  settings.calibration = true;
  AiaTestFile noStamp = Typical();
  noStamp.Without("injection_date_time_stamp");
  fs::path file = Aia("calib.cdf", noStamp);
  // Pins the file's date to the present, because that date is what the analysis receives once the
  // injection stamp is gone.
  fs::last_write_time(file, fs::file_time_type::clock::now());
  AiaImporter importer(settings);
  ImportOutcome outcome = importer.Import(file);
  ASSERT_TRUE(outcome.Imported()) << outcome.reason;
  ASSERT_EQ(outcome.notes.size(), 1u);
  EXPECT_EQ(outcome.notes[0], "no injection time stamp: the file's date is taken");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Settings().database.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT sample, iscalibration, date FROM assay WHERE id = 1", -1, &q, nullptr);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))), "Проба АЗС № 14");
  EXPECT_EQ(sqlite3_column_int(q, 1), 1);
  // A minute of leeway covers the time between setting the file's date and reading the clock here.
  EXPECT_NEAR(static_cast<double>(sqlite3_column_int64(q, 2)), static_cast<double>(std::time(nullptr)), 60.0);
  sqlite3_finalize(q);
  sqlite3_close(db);

  // Without sample_name the sample is the sample_id, else the file's name.
  AiaTestFile byId = Typical();
  // The file's own identifier is the first fallback for the sample name; the next input has
  // neither attribute and falls back to the stem of its file name.
  byId.Without("sample_name").Attribute("sample_id", "2417/3");
  AiaTestFile bare = Typical();
  bare.Without("sample_name");
  AiaImporter plain(Settings());
  ImportOutcome second = plain.Import(Aia("by-id.cdf", byId));
  ImportOutcome third = plain.Import(Aia("ночной прогон.cdf", bare));
  std::u16string location = platform::FromUtf8(Settings().database.string());
  DataBase::Handle handle(location.c_str());
  AnalysisList list;
  // Loading appends to the list, so the two calls leave two analyses in the order of the calls,
  // and the indices below depend on that order.
  list.LoadAnalysis(handle, static_cast<std::uint32_t>(second.assayId));
  list.LoadAnalysis(handle, static_cast<std::uint32_t>(third.assayId));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].sample, u"2417/3");
  EXPECT_EQ(list[1].sample, u"ночной прогон");
}

// An injection stamp no analysis can have is noted in both languages and the file's own date
// stands for it; a stamp of the import's own day is taken as it is.
TEST_F(AiaImportTest, ImplausibleInjectionDatesAreNotedAndTheFilesDateTaken) {
  // 2025-03-10 07:00 UTC, a moment well in the past, so the file's date cannot be mistaken for the
  // time of the import.
  constexpr std::int64_t kFileDate = 1741590000;
  // Read once and used both for the stamp and for the expected date. The stamp holds whole
  // seconds, as time_t does, so the two can be compared exactly.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char today[32];
  std::strftime(today, sizeof today, "%Y%m%d%H%M%S+0000", &utc);
  // The first three stamps fail for different reasons: too early, too late, and not in the
  // required form. The last is the counter-case: it must pass without a note, which keeps the
  // check for future dates from refusing a run made today.
  const struct {
    const char* stamp;
    const char* english;  // nullptr: taken as it is
    const char* russian;
  } cases[] = {
      {"19000101120000+0000", "\"19000101120000+0000\" is before 1970", "\"19000101120000+0000\" раньше 1970 года"},
      {"39910101120000+0300", "\"39910101120000+0300\" is later than the day of the import",
       "\"39910101120000+0300\" позже дня импорта"},
      {"2025-03-10 10:00", "\"2025-03-10 10:00\" is not YYYYMMDDhhmmss±hhmm", "\"2025-03-10 10:00\" не в виде"},
      {today, nullptr, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    AiaTestFile f = Typical();
    f.Without("injection_date_time_stamp").Attribute("injection_date_time_stamp", c.stamp);
    const fs::path file = Aia("stamp" + std::to_string(++n) + ".cdf", f);
    // Sets access and modification time to the known date. It has to come after the file is
    // written, since writing would move the date to the present again.
    const struct timespec times[2] = {{kFileDate, 0}, {kFileDate, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const ImportOutcome outcome = AiaImporter(Settings()).Import(file);
    ASSERT_TRUE(outcome.Imported()) << outcome.reason;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Settings().database.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    // The cases share one database, so the row is looked up by the id this import reported, not by
    // a fixed number.
    sqlite3_prepare_v2(db, "SELECT date FROM assay WHERE id = ?", -1, &q, nullptr);
    sqlite3_bind_int64(q, 1, outcome.assayId);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    const std::int64_t date = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(db);
    // No expected text marks the stamp that is taken as it is: no note, and the date is the
    // stamp's own, not the file's.
    if (!c.english) {
      EXPECT_TRUE(outcome.notes.empty());
      EXPECT_EQ(date, static_cast<std::int64_t>(now));
      continue;
    }
    ASSERT_EQ(outcome.notes.size(), 1u);
    // The two lists run in parallel: the entry at one index is the same note in English and in
    // Russian. Both must quote the stamp and say which date was used instead.
    EXPECT_NE(outcome.notes[0].find(c.english), std::string::npos) << outcome.notes[0];
    EXPECT_NE(outcome.notesRussian[0].find(c.russian), std::string::npos) << outcome.notesRussian[0];
    EXPECT_NE(outcome.notes[0].find("the file's date is taken"), std::string::npos);
    EXPECT_NE(outcome.notesRussian[0].find("взята дата файла"), std::string::npos);
    EXPECT_EQ(date, kFileDate);
  }
}

TEST_F(AiaImportTest, SignalOnlyFileIsIntegratedAndIntegrateReplacesTheTable) {
  AiaImporter importer(Settings());
  // Without a peak table the importer integrates the signal by itself, although the settings do
  // not ask for it.
  ImportOutcome signalOnly = importer.Import(Aia("signal.cdf", TypicalAia(TwoPeakSignal(), 0.05, 0.0, {})));
  ASSERT_TRUE(signalOnly.Imported()) << signalOnly.reason;
  EXPECT_TRUE(signalOnly.integrated);
  EXPECT_GE(signalOnly.peaks, 1u);

  ImportSettings integrate = Settings();
  // Asking for integration sets aside a table the file does have, so the result is reported as
  // integrated.
  integrate.integrate = true;
  AiaImporter again(integrate);
  ImportOutcome replaced = again.Import(Aia("table.cdf", Typical()));
  ASSERT_TRUE(replaced.Imported()) << replaced.reason;
  EXPECT_TRUE(replaced.integrated);

  // When integration is asked for, the file's table is no fallback: with no signal the file is
  // refused, although its two peaks could have been stored.
  ImportOutcome nothing = again.Import(Aia("table-only.cdf", TypicalAia({}, 0.0, 0.0, kPeaks)));
  EXPECT_FALSE(nothing.Imported());
  EXPECT_EQ(nothing.reason, "nothing to integrate: the file has no signal");
}

TEST_F(AiaImportTest, SameFileTwiceIsImportedAgainAndSaidSo) {
  fs::path file = Aia("run.cdf", Typical());
  AiaImporter importer(Settings());
  ImportOutcome first = importer.Import(file);
  ImportOutcome second = importer.Import(file);
  // A second importer object finds the earlier imports as well, so the knowledge comes from the
  // database and not from the memory of one importer.
  ImportOutcome third = AiaImporter(Settings()).Import(file);
  ASSERT_TRUE(first.Imported() && second.Imported() && third.Imported());
  EXPECT_TRUE(first.notes.empty());
  ASSERT_EQ(second.notes.size(), 1u);
  EXPECT_EQ(second.notes[0], "the same file was imported before (analysis 1); imported again as analysis 2");
  EXPECT_EQ(second.notesRussian, (std::vector<std::string>{"этот же файл уже импортирован (анализ 1); импортирован снова как анализ 2"}));
  EXPECT_EQ(third.notes[0], "the same file was imported before (analysis 1, 2); imported again as analysis 3");
  // Three files that never collide.
  std::set<std::string> names;
  // The first file keeps the plain stem; later ones get -2 and -3, the next free number.
  for (const auto& [path, bytes] : Contents(dir / "lab" / "chromatograms")) names.insert(fs::path(path).filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"run.stg", "run-2.stg", "run-3.stg"}));
}

TEST_F(AiaImportTest, ChecksumNamesItsAlgorithmAndOneByteMakesAnotherFile) {
  const fs::path a = Aia("a.cdf", Typical());
  std::string bytes = testfiles::ReadFile(a);
  // Flipping one bit leaves the size and the structure as they were, so only a checksum over the
  // content can tell the two files apart.
  bytes[bytes.size() - 1] ^= 1;  // the last sample's lowest bit
  const fs::path b = dir / "in" / "b.cdf";
  testfiles::WriteFile(b, bytes);
  AiaImporter importer(Settings());
  ImportOutcome first = importer.Import(a);
  ImportOutcome other = importer.Import(b);
  ASSERT_TRUE(first.Imported() && other.Imported()) << first.reason << other.reason;
  // No note may appear: one changed bit makes it another file and not a repeated import.
  EXPECT_TRUE(other.notes.empty()) << other.notes.front();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Settings().database.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT checksum FROM aiasource ORDER BY assayid", -1, &q, nullptr);
  std::vector<std::string> sums;
  while (sqlite3_step(q) == SQLITE_ROW) sums.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
  sqlite3_finalize(q);
  sqlite3_close(db);
  ASSERT_EQ(sums.size(), 2u);
  for (const std::string& sum : sums) {
    // Nine characters of prefix and 32 hexadecimal digits, four bits each, for 128 bits. The
    // prefix tells stored sums apart should the algorithm ever change.
    ASSERT_EQ(sum.size(), 9u + 32u) << sum;
    EXPECT_EQ(sum.substr(0, 9), "xxh3-128:");
    EXPECT_EQ(sum.find_first_not_of("0123456789abcdef", 9), std::string::npos) << sum;
  }
  EXPECT_NE(sums[0], sums[1]);
}

// The signal's steps are std::round of (value − offset) / step, clamped to 32 bits, also at
// the halves where a faster rounding could differ.
TEST_F(AiaImportTest, SignalStepsRoundHalvesAwayFromZero) {
  // One signal with the name it is reported under. A null offset means the passport's text is not
  // compared; the steps are checked in each case all the same.
  struct Case {
    const char* what;
    std::vector<double> signal;
    const char16_t* offset = nullptr;  // the passport's text, where it matters
  };
  std::vector<double> halves, whole, gaps;
  // Around every half step there are three values: the half itself, one a little below it, and the
  // nearest double below it. The first rounds up and the others down, so a shortcut such as adding
  // 0.5 and cutting off can go wrong on the last.
  for (int k = 0; k < 20000; ++k) {
    halves.push_back((k + 0.5) * 1e-4);
    halves.push_back(k * 1e-4 + 0.4999999 * 1e-4);
    halves.push_back(std::nextafter((k + 0.5) * 1e-4, 0.0));
    whole.push_back(static_cast<double>((k * 7919u) % 4294967295u) * 1000.0);
    // Every thirteenth value is the missing-value mark −9999, including the very first, which has
    // no sample before it to repeat.
    gaps.push_back(k % 13 == 0 ? -9999.0 : 3.0 + 0.25 * (k % 9));
  }
  halves.push_back(1000.0);  // a range of 1000: steps of 1e-4 from 0
  whole.push_back(4294967295.0);
  // A zero at the bottom keeps the sign of the first zero in the signal.
  const std::vector<double> plusFirst = {0.25, 0.0, 0.5, 0.75, -0.0, 1.5, 0.0, 2.25, 1.0};
  // Same numbers as above with the signs of the first two zeros exchanged. The two compare equal,
  // so a minimum search that takes another zero of the signal shows only in the passport's text,
  // "0" or "-0".
  const std::vector<double> minusFirst = {0.25, -0.0, 0.5, 0.75, 0.0, 1.5, 0.0, 2.25, 1.0};
  // Absent values of every kind, also before the first sample; a length no multiple of a lane.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::vector<double> absent = {-9999.0, nan, 5.5, inf, -inf, 2.25, -9999.0, 7.0, 1.0, 3.75, nan};
  // Whole numbers spanning more than 32 bits, below zero too: steps of a hundred, halves among them.
  std::vector<double> wide;
  // Runs from −3.0e9 to about 2.0e9, a span of 5.0e9 where 32 bits hold about 4.29e9, so a step of
  // 1 does not fit. The added 50s land on halves: k = 9 gives −2954999950, which is 45000050 above
  // the offset, or 450000.5 steps, and must round to 450001.
  for (int k = 0; k < 1001; ++k) wide.push_back(-3.0e9 + k * 5.0e6 + (k % 4) * 50.0 + (k % 3));
  const Case cases[] = {{"halves of a step", halves},
                        {"whole numbers", whole},
                        {"gaps repeat the sample before", gaps},
                        {"zero first", plusFirst, u"0"},
                        {"minus zero first", minusFirst, u"-0"},
                        {"absent values of every kind", absent},
                        {"nothing but gaps", {-9999.0, nan, -9999.0}, u"0"},
                        {"whole numbers wider than 32 bits", wide, u"-3000000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AiaTestFile f = TypicalAia(c.signal, 0.05, 0.0, {});
    // The signal must be stored in double precision: as floats the values next to a half would
    // merge with it and the test would lose its point.
    f.Find("ordinate_values")->type = NC_DOUBLE;
    ImportOutcome outcome = AiaImporter(Settings()).Import(Aia(std::string(c.what) + ".cdf", f));
    ASSERT_TRUE(outcome.Imported()) << outcome.reason;
    CTarvelFile4 chromatogram;
    ASSERT_EQ(chromatogram.Read(platform::FromUtf8(outcome.chromatogram.string()).c_str()), CTarvelFile4::kRead);
    const std::vector<std::uint32_t>& samples = chromatogram.m_channels.at(0).samples;
    std::map<std::u16string, std::u16string> entries;
    for (const PassportEntry& e : chromatogram.m_passport.entries) entries[e.name] = e.value;
    if (c.offset) {
      EXPECT_EQ(entries[u"signal_offset"], c.offset);
    }
    const double offset = std::stod(platform::ToUtf8(entries[u"signal_offset"]));
    const double step = std::stod(platform::ToUtf8(entries[u"signal_step"]));
    ASSERT_EQ(samples.size(), c.signal.size());
    // Gaps before the first real sample have nothing to repeat and are expected as step 0; a
    // signal of nothing but gaps is therefore all zeros.
    std::uint32_t last = 0;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < c.signal.size(); ++i) {
      // Only a finite value other than −9999 moves the expected step on; for anything else the
      // step before it stays expected.
      if (std::isfinite(c.signal[i]) && c.signal[i] != -9999.0)
        last = static_cast<std::uint32_t>(std::clamp(std::round((c.signal[i] - offset) / step), 0.0, 4294967295.0));
      // Mismatches are counted and reported once per case, as the longest signals have some 60000
      // samples and a check on each could flood the output.
      wrong += samples[i] != last;
    }
    EXPECT_EQ(wrong, 0u) << "offset " << offset << ", step " << step;
  }
}

// The temporary file a chromatogram is written to before it takes its name.
bool IsChromatogramBeingWritten(int fd) {
  // Asks /proc which file the descriptor is open on. readlink puts no zero at the end, so the text
  // below is bounded by the returned length; a failure returns −1 and counts as no match.
  char name[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
  // Matches a name with something after the extension, such as .b.stg.X1y2Z3. A finished
  // good-2.stg has no dot behind .stg and is not matched.
  return n > 0 && std::string_view(name, static_cast<std::size_t>(n)).find(".stg.") != std::string_view::npos;
}

TEST_F(AiaImportTest, FailureLeavesDatabaseAndFolderAsTheyWere) {
  fs::path good = Aia("good.cdf", Typical());
  // One successful import comes first, so there is a row and a file that a failure could damage.
  // It also takes the name good.stg, which is why later messages speak of good-2.stg.
  ASSERT_TRUE(AiaImporter(Settings()).Import(good).Imported());
  const fs::path folder = dir / "lab" / "chromatograms";

  // One way an import can fail: arrange brings the fault about, undo takes it away for the next
  // case, and the two texts must occur in the English and the Russian reason.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> undo;
    ImportSettings settings;
    const char* reason;
    const char* russian;  // what the host's window says
  };
  fs::path notAia = dir / "in" / "notes.cdf";
  testfiles::WriteFile(notAia, "netcdf notes {}\n");
  sqlite3* locker = nullptr;
  std::vector<Case> cases;
  cases.push_back({"not a netCDF file", [] {}, [] {}, Settings(), "not a netCDF file", "не файл netCDF"});
  cases.push_back({"the peak table refused by the database",
                   [&] { Sql("CREATE TRIGGER refuse BEFORE INSERT ON peak BEGIN SELECT RAISE(ABORT, 'no more peaks'); END"); },
                   [&] { Sql("DROP TRIGGER refuse"); }, Settings(), "no more peaks", "no more peaks"});
  // The file, or its folder's new entry, does not reach the disk: no row may name it.
  platform::SyncCall system = nullptr;
  // Static so that the function below can use it without a capture.
  static bool written = false;  // the chromatogram's bytes were flushed, its name comes next
  cases.push_back({"the chromatogram cannot be flushed",
                   [&] {
                     // Only the flush of the chromatogram's temporary file fails, with an I/O
                     // error; every other descriptor, the database's among them, is flushed for
                     // real. The former call is kept so that undo can put it back.
                     system = platform::ReplaceSyncCall([](int fd) {
                       return IsChromatogramBeingWritten(fd) ? (errno = EIO, -1) : ::fsync(fd);
                     });
                   },
                   [&] { platform::ReplaceSyncCall(system); }, Settings(), "good-2.stg: Input/output error",
                   "good-2.stg: Input/output error"});
  cases.push_back({"the chromatogram's folder cannot be flushed",
                   [&] {
                     // Cleared on every arrangement, as the flag keeps its value for the whole run
                     // of the program.
                     written = false;
                     system = platform::ReplaceSyncCall([](int fd) {
                       struct stat st {};
                       // Fails the first folder flushed after the chromatogram's bytes, which is
                       // the point where its new name is made durable. Flushes of folders before
                       // that go through. The comma expression sets errno and then returns −1.
                       if (written && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return errno = EIO, -1;
                       written = written || IsChromatogramBeingWritten(fd);
                       return ::fsync(fd);
                     });
                   },
                   [&] { platform::ReplaceSyncCall(system); }, Settings(), "good-2.stg: Input/output error",
                   "good-2.stg: Input/output error"});
  cases.push_back({"locked database",
                   [&] {
                     // A second connection takes the exclusive lock and keeps it for the whole
                     // import, so waiting does not help. Closing that connection in undo ends its
                     // transaction and frees the database.
                     sqlite3_open(Settings().database.c_str(), &locker);
                     sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                   },
                   [&] { sqlite3_close(locker); }, Settings(), "database is locked",
                   "база данных занята другой программой"});
  ImportSettings elsewhere = Settings();
  // The path leads through a regular file, so making the folder fails whatever rights the user
  // has, even for the superuser.
  elsewhere.folder = good / "chromatograms";  // under a file
  cases.push_back({"folder that cannot be made", [] {}, [] {}, elsewhere, "cannot create the chromatogram folder",
                   "папка хроматограмм"});
  ImportSettings foreign = Settings();
  foreign.database = dir / "lab" / "other.db";
  // Makes a database with the host's tables and then swaps one for a table of the same name with
  // other columns: looking at table names alone would not notice.
  cases.push_back({"not the host's schema",
                   [&] { HostDatabaseWriter(foreign.database).Execute("DROP TABLE peak; CREATE TABLE peak(x)"); }, [] {},
                   foreign, "not the host's analysis database: table peak has no column id",
                   "это не база анализов хоста: в таблице peak нет столбца id"});
  ImportSettings notDb = Settings();
  notDb.database = dir / "in" / "notes.cdf";
  cases.push_back({"not a database", [] {}, [] {}, notDb, "file is not a database", "файл не является базой данных"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    // Taken after arrange, since a trigger or another database already changes the folder, and
    // compared with a state taken before undo changes it again. What is left between the two is
    // the work of the import alone.
    auto before = Contents(dir / "lab");
    ImportOutcome outcome = AiaImporter(c.settings).Import(std::string(c.what) == "not a netCDF file" ? notAia : good);
    auto after = Contents(dir / "lab");
    c.undo();
    EXPECT_FALSE(outcome.Imported());
    EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
    // Callers show each file on one line, so a reason must not bring a line break, not even one
    // from a library's message.
    EXPECT_EQ(outcome.reason.find('\n'), std::string::npos);
    EXPECT_NE(outcome.reasonRussian.find(c.russian), std::string::npos) << outcome.reasonRussian;
    EXPECT_EQ(outcome.reasonRussian.find('\n'), std::string::npos);
    // The database is compared byte for byte, along with the list of files and folders.
    EXPECT_EQ(after, before);
  }
}

// A run killed part-way leaves files no committed row names: the next import removes those of
// that run (empty, written, or cut short in the writing) and nothing else, and its own file
// takes the name as if the run had never been.
TEST_F(AiaImportTest, FilesOfAnInterruptedRunAreRemovedByTheNextImport) {
  ASSERT_TRUE(AiaImporter(Settings()).Import(Aia("good.cdf", Typical())).Imported());
  const fs::path folder = dir / "lab" / "chromatograms";
  const fs::path committed = folder / "good.stg";
  // Kept to prove later that the clean-up did not touch the committed file, and used as the
  // content of one that was written but not committed.
  const std::string committedBytes = testfiles::ReadFile(committed);
  testfiles::WriteFile(folder / "notes.stg", "not made by an import");
  testfiles::WriteFile(folder / "other.stg", "another import's file");

  // The run: it listed what it made and was killed (no destructor ran).
  const pid_t run = ::fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    // Made in the child process, so that the journal belongs to a process that is really gone when
    // the next import looks at it.
    ImportJournal journal(folder, Settings().database);
    journal.Add(committed);  // its row committed
    // A name is listed before its file is made: a run killed between the two leaves an entry
    // without a file, and not a file that no journal knows.
    journal.Add(folder / "a.stg");  // reserved only
    testfiles::WriteFile(folder / "a.stg", "");
    journal.Add(folder / "b.stg");  // written, its row not committed
    testfiles::WriteFile(folder / "b.stg", committedBytes);
    // This temporary name is not listed in the journal; the clean-up has to tie it to the listed
    // b.stg.
    testfiles::WriteFile(folder / ".b.stg.X1y2Z3", "cut short");
    journal.Add(folder / "other.stg");  // taken by another import first
    // Dropping the name gives up the claim, so the clean-up must leave the other import's file
    // alone although the killed run once listed it.
    journal.Drop(folder / "other.stg");
    ::_exit(0);
  }
  int status = 0;
  // Waits until the child has ended; before that its journal would be the one of a run still
  // going.
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  ASSERT_TRUE(WIFEXITED(status));

  // A run still going keeps its files.
  ImportJournal going(folder, Settings().database);
  // This journal lives until the end of the test, so its run counts as going and its empty c.stg
  // must stay, although it looks just like the abandoned a.stg.
  going.Add(folder / "c.stg");
  testfiles::WriteFile(folder / "c.stg", "");

  const ImportOutcome next = AiaImporter(Settings()).Import(Aia("a.cdf", Typical()));
  ASSERT_TRUE(next.Imported()) << next.reason;
  // The leftover a.stg was removed before the name was chosen; had it been there, the new file
  // would be a-2.stg.
  EXPECT_EQ(next.chromatogram.filename(), "a.stg");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  // Journal files are left out of the comparison, since the run still going has one in the folder.
  // erase returns the next element, which keeps the iterator valid.
  for (auto it = names.begin(); it != names.end();) it = it->rfind(".import-run-", 0) == 0 ? names.erase(it) : std::next(it);
  // Gone are b.stg and its cut-short temporary file; a.stg is there again as the new import's own.
  EXPECT_EQ(names, (std::set<std::string>{"good.stg", "a.stg", "notes.stg", "other.stg", "c.stg"}));
  EXPECT_EQ(testfiles::ReadFile(committed), committedBytes);
  EXPECT_EQ(testfiles::ReadFile(folder / "other.stg"), "another import's file");
}

// A pipe would hold the database's write lock waiting for a writer that never comes, and
// /dev/zero would be read until memory runs out: neither is opened, and the batch goes on.
TEST_F(AiaImportTest, InputsThatAreNoRegularFilesAreRefusedBeforeTheyAreOpened) {
  const fs::path pipe = dir / "in" / "pipe.cdf";
  fs::create_directories(pipe.parent_path());
  // Nobody opens the pipe for writing, so a plain open for reading would block and the test would
  // hang instead of failing.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<ImportOutcome> outcomes =
      AiaImporter(Settings()).ImportAll({pipe, "/dev/zero", Aia("good.cdf", Typical())});
  ASSERT_EQ(outcomes.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(outcomes[i].file.string());
    EXPECT_FALSE(outcomes[i].Imported());
    EXPECT_EQ(outcomes[i].reason, "not a regular file");
    EXPECT_EQ(outcomes[i].reasonRussian, "это не обычный файл");
  }
  // The regular file behind the two refused ones shows that a refusal costs only its own entry.
  EXPECT_TRUE(outcomes[2].Imported()) << outcomes[2].reason;
}

// A new database whose making fails part-way (here a file size limit, as a full disk would)
// keeps none of its schema: the import says the fault itself, makes no chromatogram folder, and
// the next import, with room again, makes the database whole.
TEST_F(AiaImportTest, ANewDatabaseIsMadeWholeOrNotAtAll) {
  // The input is written before the limit is set, because the limit holds for every file this
  // process writes.
  const fs::path file = Aia("a.cdf", Typical());
  fs::create_directories(Settings().database.parent_path());
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Only the soft limit is lowered; the hard one is copied, so the old value can be set again
  // without special rights.
  struct rlimit small = old;
  small.rlim_cur = 8192;  // room for the first table, not for the second
  // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal ignored
  // the write fails with an error instead, as it would on a full disk.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const ImportOutcome refused = AiaImporter(Settings()).Import(file);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and signal are put back before the first check, so a failing one can still write its
  // report.
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(refused.Imported());
  EXPECT_NE(refused.reason.find("disk I/O error"), std::string::npos) << refused.reason;
  EXPECT_NE(refused.reasonRussian.find("ошибка ввода-вывода диска"), std::string::npos) << refused.reasonRussian;
  // The folder is made only once the database is in order, so a refused import leaves none behind.
  EXPECT_FALSE(fs::exists(Settings().database.parent_path() / "chromatograms"));

  // The same path is used again: a database left half made by the first try would make this import
  // fail.
  const ImportOutcome imported = AiaImporter(Settings()).Import(file);
  EXPECT_TRUE(imported.Imported()) << imported.reason;
}

TEST_F(AiaImportTest, InABatchAFailedFileLeavesNoTraceAndTheOthersStay) {
  AiaImporter(Settings()).Import(Aia("first.cdf", Typical()));  // the schema is there
  // The analysis row goes in and its peak rows are refused: the row must go back with them.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON peak WHEN (SELECT sample FROM assay WHERE id = NEW.assayid) = 'refused'"
      " BEGIN SELECT RAISE(ABORT, 'refused by the laboratory'); END");
  AiaTestFile refused = Typical();
  // The trigger looks for this sample name, so it strikes only the middle one of the three files.
  refused.Without("sample_name").Attribute("sample_name", "refused");
  std::vector<fs::path> files = {Aia("a.cdf", Typical()), Aia("refused.cdf", refused), Aia("b.cdf", Typical())};
  std::vector<std::size_t> asked;
  // The callback is asked before each file with the number of files done so far; returning false
  // ends the batch.
  std::vector<ImportOutcome> outcomes = AiaImporter(Settings()).ImportAll(files, [&](std::size_t done) {
    asked.push_back(done);
    return true;
  });
  EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2}));
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].assayId, 2);
  // RAISE(ABORT) undoes only the refused peak insert and leaves the transaction open, so the
  // importer itself has to take back the analysis row stored just before it.
  EXPECT_EQ(outcomes[1].reason.find("refused by the laboratory") != std::string::npos, true) << outcomes[1].reason;
  EXPECT_EQ(outcomes[2].assayId, 3);  // the refused file's analysis row went back, its id is free
  std::set<std::string> names;
  for (const auto& [path, bytes] : Contents(dir / "lab" / "chromatograms")) names.insert(fs::path(path).filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"first.stg", "a.stg", "b.stg"}));

  // Stopped after the first file: one outcome, one analysis more.
  std::vector<ImportOutcome> stopped =
      AiaImporter(Settings()).ImportAll(files, [](std::size_t done) { return done < 1; });
  // The callback agrees at 0 and declines at 1, so exactly one file is imported and the other two
  // get no outcome at all.
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0].assayId, 4);
}

// An error that takes the whole batch back (here a trigger's ROLLBACK; a full disk does the
// same): the file stored before it is said not imported and leaves no file, the file after it is
// imported and kept, and every row left has its chromatogram file.
TEST_F(AiaImportTest, ABatchTakenBackByAnErrorLeavesEveryRowWithItsFile) {
  AiaImporter(Settings()).Import(Aia("first.cdf", Typical()));  // the schema is there
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON assay WHEN NEW.sample = 'refused'"
      " BEGIN SELECT RAISE(ROLLBACK, 'the disk is full'); END");
  AiaTestFile refused = Typical();
  refused.Without("sample_name").Attribute("sample_name", "refused");
  std::vector<fs::path> files = {Aia("a.cdf", Typical()), Aia("refused.cdf", refused), Aia("b.cdf", Typical())};
  std::vector<ImportOutcome> outcomes = AiaImporter(Settings()).ImportAll(files);
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_FALSE(outcomes[0].Imported());
  // The trigger's rollback ends the transaction that also held a.cdf, so that file loses its row
  // although nothing was wrong with it, and its outcome has to give the reason that struck its
  // neighbour.
  EXPECT_NE(outcomes[0].reason.find("the disk is full"), std::string::npos) << outcomes[0].reason;
  EXPECT_FALSE(outcomes[1].Imported());
  // Id 2 had been given to a.cdf and became free again with the rollback; b.cdf is stored after it
  // and gets it.
  EXPECT_EQ(outcomes[2].assayId, 2);

  std::set<std::string> names;
  for (const auto& [path, bytes] : Contents(dir / "lab" / "chromatograms")) names.insert(fs::path(path).filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"first.stg", "b.stg"}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Settings().database.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  // The inner query sorts by id, so the joined names come in the order of import and can be
  // compared as one text.
  sqlite3_prepare_v2(db, "SELECT group_concat(filename, '|') FROM (SELECT filename FROM assay ORDER BY id)", -1, &q,
                     nullptr);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  const std::string rows = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
  sqlite3_finalize(q);
  sqlite3_close(db);
  // The rows hold full paths, and both files were found in the folder above, so no row is left
  // without its file.
  EXPECT_EQ(rows, (dir / "lab" / "chromatograms" / "first.stg").string() + "|" +
                      (dir / "lab" / "chromatograms" / "b.stg").string());
}

// More files than are prepared ahead: outcomes, ids, file names and the progress calls in
// argument order; a stop leaves exactly the files before it; a failed commit leaves nothing.
TEST_F(AiaImportTest, ABatchLongerThanTheReadAheadKeepsArgumentOrder) {
  AiaImporter(Settings()).Import(Aia("first.cdf", Typical()));  // the schema is there
  // The analysis row goes in and its peak rows are refused: the row must go back with them.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON peak WHEN (SELECT sample FROM assay WHERE id = NEW.assayid) = 'refused'"
      " BEGIN SELECT RAISE(ABORT, 'refused by the laboratory'); END");
  const fs::path notAia = dir / "in" / "notes.cdf";
  testfiles::WriteFile(notAia, "netcdf notes {}\n");
  std::vector<fs::path> files;
  // Fourteen files, three of them special: 4 is no netCDF file, 9 is refused by the trigger, and
  // 11 is file 2 a second time. Faults and the repeat thus fall in the middle of the batch, where
  // files handled out of order would show.
  for (int i = 0; i < 14; ++i) {
    AiaTestFile f = Typical();
    f.Without("sample_name").Attribute("sample_name", i == 9 ? "refused" : "run " + std::to_string(i));
    files.push_back(i == 4 ? notAia : i == 11 ? files[2] : Aia("run" + std::to_string(i) + ".cdf", f));
  }
  const fs::path folder = dir / "lab" / "chromatograms";
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& [path, bytes] : Contents(folder)) out.push_back(fs::path(path).filename().string());
    return out;
  };

  std::vector<std::size_t> asked;
  std::vector<ImportOutcome> outcomes = AiaImporter(Settings()).ImportAll(files, [&](std::size_t done) {
    asked.push_back(done);
    return true;
  });
  ASSERT_EQ(outcomes.size(), files.size());
  // first.cdf has id 1. The count goes up only for imported files, so ids must follow one another
  // without a gap where files 4 and 9 failed.
  std::int64_t id = 1;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(asked[i], i);
    EXPECT_EQ(outcomes[i].file, files[i]);
    if (i == 4 || i == 9) {
      EXPECT_FALSE(outcomes[i].Imported());
      EXPECT_NE(outcomes[i].reason.find(i == 4 ? "not a netCDF file" : "refused by the laboratory"), std::string::npos);
      continue;
    }
    EXPECT_EQ(outcomes[i].assayId, ++id);
    // File 11 has the stem of file 2, whose chromatogram comes from the same batch, so it becomes
    // run2-2.stg.
    EXPECT_EQ(outcomes[i].chromatogram.filename(), files[i].stem().string() + (i == 11 ? "-2.stg" : ".stg"));
  }
  // File 2 became analysis 4, as files 0 and 1 took 2 and 3. File 11 becomes 11, because two files
  // before it were refused. The repeat is found although file 2 was not committed yet.
  EXPECT_EQ(outcomes[11].notes.at(0), "the same file was imported before (analysis 4); imported again as analysis 11");
  // first.stg and twelve files from the batch, 14 less the two refused.
  EXPECT_EQ(names().size(), 13u);

  // Stopped before the sixth file: what was read ahead is neither written nor recorded.
  auto before = Contents(dir / "lab");
  std::vector<ImportOutcome> stopped = AiaImporter(Settings()).ImportAll(files, [](std::size_t done) { return done < 5; });
  // The callback agrees from 0 to 4 and declines at 5. Five files are handled, and the fifth is
  // the one that is no netCDF file, so four new analyses follow the 13 there were: ids 14 to 17.
  ASSERT_EQ(stopped.size(), 5u);
  EXPECT_EQ(stopped[3].assayId, 17);
  EXPECT_EQ(names().size(), 13u + 4u);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Settings().database.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*), max(id) FROM assay", -1, &q, nullptr);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  // Count and highest id agree, so no row was stored for a file read ahead and no id was skipped.
  EXPECT_EQ(sqlite3_column_int(q, 0), 17);
  EXPECT_EQ(sqlite3_column_int(q, 1), 17);
  sqlite3_finalize(q);
  sqlite3_close(db);

  // Another program reads the database while the batch ends: the commit fails, and every
  // file of the batch is undone.
  before = Contents(dir / "lab");
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(Settings().database.c_str(), &reader), SQLITE_OK);
  std::vector<ImportOutcome> undone = AiaImporter(Settings()).ImportAll(files, [&](std::size_t done) {
    // Before the last file the reader opens a transaction, and its SELECT takes a shared lock.
    // Rows can still be written, but the commit needs the database to itself and fails. By then
    // all the files have been handled.
    if (done + 1 == files.size()) sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM assay", nullptr, nullptr, nullptr);
    return true;
  });
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  ASSERT_EQ(undone.size(), files.size());
  for (const ImportOutcome& o : undone) {
    // The files went in one transaction, so none may be reported as imported, including those that
    // had been stored without trouble.
    EXPECT_FALSE(o.Imported());
    EXPECT_FALSE(o.reason.empty());
  }
  EXPECT_NE(undone[0].reason.find("database is locked"), std::string::npos) << undone[0].reason;
  // The database is byte for byte the same and the batch's chromatograms are gone, with those of
  // earlier batches still there.
  EXPECT_EQ(Contents(dir / "lab"), before);
}

TEST_F(AiaImportTest, AnotherProgramsShortWriteIsWaitedFor) {
  ASSERT_TRUE(AiaImporter(Settings()).Import(Aia("a.cdf", Typical())).Imported());
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(Settings().database.c_str(), &locker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The lock is held for 300 ms while the import below runs into it. The import has to wait and
  // try again, unlike the locked case above, where the lock outlasts its patience.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
  });
  ImportOutcome outcome = AiaImporter(Settings()).Import(Aia("b.cdf", Typical()));
  // The thread uses the connection, so it must have ended before the connection is closed.
  writer.join();
  sqlite3_close(locker);
  EXPECT_TRUE(outcome.Imported()) << outcome.reason;
}

TEST_F(AiaImportTest, ReadOnlyDatabase) {
  // File permissions do not hold back the superuser, so the import would succeed there and the
  // test would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes read-only files";
  fs::create_directories(Settings().database.parent_path());
  HostDatabaseWriter(Settings().database).UpgradeSchema();  // a database no import wrote yet
  // Only the database file is made read-only; its folder stays writable, so a chromatogram folder
  // could still be made and would be noticed below.
  fs::permissions(Settings().database, fs::perms::owner_read | fs::perms::group_read);
  auto before = Contents(dir / "lab");
  ImportOutcome outcome = AiaImporter(Settings()).Import(Aia("b.cdf", Typical()));
  EXPECT_FALSE(outcome.Imported());
  EXPECT_NE(outcome.reason.find("readonly"), std::string::npos) << outcome.reason;
  EXPECT_EQ(Contents(dir / "lab"), before);  // no chromatogram folder made for nothing
}

// tarvel-import as a script runs it.
class ImportCommandTest : public AiaImportTest {
 protected:
  // Starts the real program and returns its exit status with both output streams, which the tests
  // keep apart: ids on standard output, messages on standard error.
  ProcessResult Run(const std::vector<std::string>& arguments) { return RunProcess(TARVEL_IMPORT_EXE, arguments); }
};

TEST_F(ImportCommandTest, UsageHelpAndExitStatus) {
  ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: tarvel-import --db FILE", 0), 0u) << help.out;
  // In order: no arguments, no database, no files, an unknown option, a value that is no number,
  // an option given twice, a value for an option that takes none, and an option without its value.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{}, {"a.cdf"}, {"--db", "x.db"}, {"--db", "x.db", "--frobnicate", "a.cdf"},
        {"--db", "x.db", "--min-height", "high", "a.cdf"}, {"--db", "x.db", "--db", "y.db", "a.cdf"},
        {"--db", "x.db", "--calibration=yes", "a.cdf"}, {"--db"}}) {
    ProcessResult r = Run(bad);
    // Status 2 stands for wrong use and 1 for files that were not imported, so a script can tell
    // the two apart. The usage text goes to standard error here and to standard output when asked
    // for with --help.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("usage: tarvel-import"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
  }
  // Some of the refused calls named this database relative to the working folder; none of them may
  // have made it.
  EXPECT_FALSE(fs::exists("x.db"));
  ProcessResult nowhere = Run({"--db", (dir / "no such folder" / "x.db").string(), Aia("a.cdf", Typical()).string()});
  // A well-formed call whose folder is missing is a failure of the import and not of its use; the
  // folder is not made.
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("the folder " + (dir / "no such folder").string() + " does not exist"), std::string::npos)
      << nowhere.err;
}

TEST_F(ImportCommandTest, IdsInArgumentOrderFailuresOneLineEach) {
  fs::path a = Aia("a.cdf", Typical());
  AiaTestFile signalOnly = TypicalAia(TwoPeakSignal(), 0.05, 0.0, {});
  // Gives the file a stamp, so that the import adds no note about the date; the messages below are
  // compared as a whole.
  signalOnly.Attribute("injection_date_time_stamp", "20250310120000+0300");
  fs::path b = Aia("b.cdf", signalOnly);
  fs::path bad = dir / "in" / "bad.cdf";
  // Begins with the mark of a netCDF file and then breaks off, so it passes as one and is refused
  // for its header, unlike a plain text file.
  testfiles::WriteFile(bad, "CDF\x01 but nothing more");
  const std::string db = (dir / "new" / "lab.db").string();
  fs::create_directories(dir / "new");
  // Options are accepted in both forms, with "=" and with the value as the next argument.
  ProcessResult r = Run({"--db", db, "--sample", "АИ-95", "--min-height=5", "--peak-width", "1.5", a.string(),
                         bad.string(), b.string(), (dir / "missing.cdf").string()});
  // One failed file is enough for status 1, although two others were imported and their ids
  // printed.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "1\n2\n");
  EXPECT_EQ(r.err, bad.string() + ": the netCDF header is damaged\n" + (dir / "missing.cdf").string() +
                       ": No such file or directory\n");
  EXPECT_EQ(Contents(dir / "new" / "chromatograms").size(), 2u);

  // The "--" ends the options, so what follows is read as a file name. The chromatogram goes to a
  // folder of its own, which the import has to make.
  ProcessResult again = Run({"--db", db, "--files", (dir / "elsewhere").string(), "--calibration", "--integrate", "--",
                             a.string()});
  // A note alone does not count as a failure: it goes to standard error and the status stays 0.
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "3\n");
  EXPECT_EQ(again.err, a.string() + ": note: the same file was imported before (analysis 1); imported again as analysis 3\n");
  EXPECT_EQ(Contents(dir / "elsewhere").size(), 1u);
}

// Text of a file is data: an attribute or a file name with a line break and terminal escapes
// is quoted with them escaped, so each file still has its one line and nothing steers the terminal.
TEST_F(ImportCommandTest, OutsideTextIsQuotedWithItsControlCharactersEscaped) {
  AiaTestFile f = Typical();
  // Holds a line break, an escape sequence and U+009B, which is a control character of two bytes
  // in UTF-8. The literal is split after \x9b because the digit 1 would otherwise be read as part
  // of the hexadecimal escape.
  f.Without("injection_date_time_stamp").Attribute("injection_date_time_stamp", "2025\n7\x1b[2J\xc2\x9b""1m");
  const fs::path crafted = Aia("crafted.cdf", f);
  // The name also ends its stem with the byte 0xff, which cannot occur in UTF-8, so the escaping
  // must cope with single bytes that form no character.
  const fs::path badName = dir / "in" / "bad\nname\x1b]0;x\x07\xff.cdf";
  testfiles::WriteFile(badName, "CDF\x01 but nothing more");
  const std::string db = (dir / "lab" / "tarvel.db").string();
  ProcessResult r = Run({"--db", db, crafted.string(), badName.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  // The odd stamp costs the first file only a note; it is imported with the file's own date. Only
  // the second one fails and causes status 1.
  EXPECT_EQ(r.out, "1\n");
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  for (char c : r.err)
    EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f' || c == '\xff') << r.err;
  EXPECT_EQ(r.err.rfind(crafted.string() + ": note: injection time stamp \"2025\\n7\\x1b[2J\\u009b1m\" is not", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("\n" + (dir / "in").string() + "/bad\\nname\\x1b]0;x\\x07\\xff.cdf: the netCDF header is damaged\n"),
            std::string::npos)
      << r.err;
}

// Every file committed but its id not printed: status 3 and the ids on standard error, never
// status 1 (a script would import the files again) nor death by SIGPIPE.
TEST_F(ImportCommandTest, IdsThatCannotBePrintedAfterTheCommitHaveTheirOwnStatus) {
  const fs::path a = Aia("a.cdf", Typical());
  // Every write to /dev/full fails for lack of space, though opening it works.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  int unread[2];
  // Both ends close on exec, so the program gets the pipe only as its standard output. With the
  // reading end closed, a write raises SIGPIPE, which by default would end the program before it
  // could report.
  ASSERT_EQ(::pipe2(unread, O_CLOEXEC), 0);
  ::close(unread[0]);
  const struct {
    const char* what;
    int standardOutput;
  } cases[] = {{"closed", kClosedOutput}, {"full", full}, {"unread pipe", unread[1]}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own database, so the id expected in the message is 1 each time.
    const std::string db = (dir / ("db" + std::to_string(++n)) / "tarvel.db").string();
    fs::create_directories(fs::path(db).parent_path());
    // The missing file alone would give status 1. Adding it shows that the lost ids take
    // precedence and that its failure is reported all the same.
    ProcessResult r = RunProcess(TARVEL_IMPORT_EXE, {"--db", db, a.string(), (dir / "missing.cdf").string()}, {},
                                 c.standardOutput);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("missing.cdf: No such file or directory\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tarvel-import: cannot write the analysis ids to standard output; the files were imported "
                         "all the same, as analyses 1\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Contents(fs::path(db).parent_path() / "chromatograms").size(), 1u);
    DataBase::Handle handle(platform::FromUtf8(db).c_str());
    AnalysisList loaded;
    EXPECT_EQ(loaded.LoadAnalysis(handle, 1), 0);  // the row and its complete file
  }
  // Nothing imported: nothing to lose, the failure's own status.
  ProcessResult none = RunProcess(TARVEL_IMPORT_EXE, {"--db", (dir / "db1" / "tarvel.db").string(),
                                                      (dir / "missing.cdf").string()}, {}, kClosedOutput);
  // The same closed output, but no id to print, so the ordinary status stays. It uses the database
  // left by the first case.
  EXPECT_EQ(none.status, 1) << none.err;
  ::close(full);
  ::close(unread[1]);
}

// Started without even its own name, the program says how to use it and touches nothing.
TEST_F(ImportCommandTest, NoArgumentsAtAll) {
  // The last argument leaves out even the program's name, so the argument list is empty and code
  // that skips the first entry unchecked would read past its end.
  ProcessResult r = RunProcess(TARVEL_IMPORT_EXE, {}, {}, -1, false);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("tarvel-import: --db is missing\n\nusage: tarvel-import"), std::string::npos) << r.err;
}

}  // namespace
