// The AIA reader on files the netCDF library writes: the variable and attribute combinations
// real files have, and every input it must refuse with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "AiaTestFile.h"
#include "FileBytes.h"
#include "ModuleLoader.h"
#include "host/import/AiaError.h"
#include "host/import/AiaFile.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// Chromatograms are described in memory as AiaTestFile, changed in one or a few places, written to
// a temporary folder and read back through AiaFile, whose fields are then compared with what went
// in. Refused input arrives as AiaError; Refusal turns it into its English reason and has the
// Russian one checked on the way. Tests of damaged input hand raw bytes to AiaFile::FromBytes
// instead. The signal and peaks below are shared, so changing a number here changes what several
// tests expect.
const std::vector<double> kSignal = {1, 1, 2, 6, 12, 6, 2, 1, 1, 1, 3, 9, 3, 1, 1, 1};
// Each peak is time, area, height, start, end and name. The times fit the signal at 0.5 s per
// sample: the maximum at index 4 is at 2.0 and the one at index 11 at 5.5, counted from the first
// sample. The second peak has no name on purpose.
const std::vector<AiaTestPeak> kPeaks = {{2.0, 30.0, 11.0, 1.4, 3.0, "Бензол"}, {5.5, 14.0, 8.0, 5.0, 6.2, ""}};

// The host's window shows the Russian reason: it must be one, in Russian.
void ExpectRussian(const AiaError& e) {
  const std::string russian = e.Russian();
  // In UTF-8 the letters of the Russian alphabet start with the byte D0 or D1, so finding either
  // shows that the text has Cyrillic in it.
  EXPECT_TRUE(russian.find('\xD0') != std::string::npos || russian.find('\xD1') != std::string::npos)
      << e.what() << " / " << russian;
  EXPECT_EQ(russian.find('\n'), std::string::npos);
}

class AiaFileTest : public ::testing::Test {
 protected:
  // Writes and reads back a real file, so the netCDF library takes part in every case. The name is
  // the same each time and a later call replaces the earlier file.
  AiaFile Read(const AiaTestFile& f) {
    f.Write(dir / "run.cdf");
    return AiaFile::Read(dir / "run.cdf");
  }
  // Gives the English reason of the refusal, or "(read)" when the file was accepted, so a
  // comparison with the expected reason fails and shows what happened. Exceptions other than
  // AiaError are not caught.
  std::string Refusal(const AiaTestFile& f) {
    try {
      Read(f);
    } catch (const AiaError& e) {
      ExpectRussian(e);
      return e.what();
    }
    return "(read)";
  }
  // A fresh, valid file with 16 samples every 0.5 s, a delay of -1 s and two peaks, for a test to
  // alter.
  AiaTestFile Typical() { return TypicalAia(kSignal, 0.5, -1.0, kPeaks); }
  TempDir dir;
};

TEST_F(AiaFileTest, TypicalFileGivesSignalPeaksAndAttributes) {
  AiaTestFile f = Typical();
  f.Attribute("sample_name", "АИ-92, партия 2417").Attribute("sample_id", "2417/1").Attribute("operator_name", "Иванова Е. П.");
  f.Attribute("injection_date_time_stamp", "20250310100000+0300").Attribute("dataset_origin", "ЦЗЛ");
  f.Attribute("detector_name", "FID").Attribute("experiment_title", "DHA").Attribute("company_method_name", "ГОСТ Р 52714");
  f.Attribute("retention_unit", "seconds").Attribute("detector_unit", "pA");
  AiaFile aia = Read(f);
  EXPECT_EQ(aia.signal, kSignal);
  EXPECT_DOUBLE_EQ(aia.interval, 0.5);
  EXPECT_DOUBLE_EQ(aia.delay, -1.0);
  ASSERT_TRUE(aia.hasPeakTable);
  ASSERT_EQ(aia.peaks.size(), 2u);
  EXPECT_DOUBLE_EQ(aia.peaks[0].time, 2.0);
  EXPECT_DOUBLE_EQ(aia.peaks[0].area, 30.0);
  EXPECT_DOUBLE_EQ(aia.peaks[0].height, 11.0);
  // 1.4 has no exact binary form and loses digits when stored as a 32-bit float, so this compares
  // at float precision. The next check widens 6.2f to double for the same reason, while 2.0, 30.0
  // and 11.0 are exact.
  EXPECT_FLOAT_EQ(aia.peaks[0].start, 1.4);
  EXPECT_DOUBLE_EQ(aia.peaks[1].end, 6.2f);
  EXPECT_EQ(aia.peaks[0].name, u"Бензол");
  EXPECT_EQ(aia.peaks[1].name, u"");
  EXPECT_EQ(aia.sampleName, u"АИ-92, партия 2417");
  EXPECT_EQ(aia.sampleId, u"2417/1");
  EXPECT_EQ(aia.operatorName, u"Иванова Е. П.");
  EXPECT_EQ(aia.datasetOrigin, u"ЦЗЛ");
  EXPECT_EQ(aia.detectorName, u"FID");
  EXPECT_EQ(aia.detectorUnit, u"pA");
  EXPECT_EQ(aia.experimentTitle, u"DHA");
  EXPECT_EQ(aia.companyMethodName, u"ГОСТ Р 52714");
  // The time is optional and must be present before it is dereferenced below.
  ASSERT_TRUE(aia.injectionTime);
  EXPECT_EQ(*aia.injectionTime, 1741590000);  // 07:00 UTC
  EXPECT_FALSE(aia.minutes);
}

// Whatever unit the file uses, AiaFile gives seconds. With minutes the interval 0.5 becomes 30,
// the delay -1 becomes -60 and the second peak's time 5.5 becomes 330. A blank unit counts as
// seconds, and both spellings of the attribute name are accepted.
TEST_F(AiaFileTest, RetentionUnitSpellings) {
  const struct {
    const char* attribute;
    const char* text;
    bool minutes;
  } cases[] = {{"retention_unit", "seconds", false},      {"retention_unit", "Seconds", false},
               {"retention_unit", "SECONDS", false},      {"retention_unit", "time in seconds", false},
               {"retention_unit", "Time in Seconds", false}, {"retention_unit", "Time-Sec", false},
               {"retention_unit", "Minutes", true},       {"retention_units", "minutes\0", true},
               {"retention_unit", "   ", false},          {nullptr, nullptr, false}};
  for (const auto& c : cases) {
    AiaTestFile f = Typical();
    // The last case has a null name and leaves the typical file as it is.
    if (c.attribute) f.Attribute(c.attribute, c.text);
    AiaFile aia = Read(f);
    const double scale = c.minutes ? 60.0 : 1.0;
    SCOPED_TRACE(c.text ? c.text : "(none)");
    EXPECT_EQ(aia.minutes, c.minutes);
    EXPECT_DOUBLE_EQ(aia.interval, 0.5 * scale);
    EXPECT_DOUBLE_EQ(aia.delay, -1.0 * scale);
    EXPECT_DOUBLE_EQ(aia.peaks[1].time, 5.5 * scale);
    EXPECT_FLOAT_EQ(aia.peaks[0].start, 1.4f * scale);
  }
  // A unit that is neither is refused with its text quoted, not taken for seconds, since a wrong
  // guess would scale every time by 60.
  AiaTestFile hours = Typical();
  hours.Attribute("retention_unit", "hours");
  EXPECT_EQ(Refusal(hours), "retention unit \"hours\" is neither seconds nor minutes");
}

TEST_F(AiaFileTest, SignalOnlyAndTableOnly) {
  AiaTestFile signal = TypicalAia(kSignal, 0.25, 0.0, {});
  // Samples stored as 16-bit integers must give the same doubles; all of kSignal fits that type.
  signal.Find("ordinate_values")->type = NC_SHORT;
  AiaFile a = Read(signal);
  EXPECT_EQ(a.signal, kSignal);
  EXPECT_FALSE(a.hasPeakTable);
  EXPECT_TRUE(a.peaks.empty());

  // Without a signal the interval of 0 is no reason to refuse the file, although it is one when
  // samples are present.
  AiaFile b = Read(TypicalAia({}, 0.0, 0.0, kPeaks));
  EXPECT_TRUE(b.signal.empty());
  ASSERT_TRUE(b.hasPeakTable);
  EXPECT_EQ(b.peaks.size(), 2u);

  // Times without areas are no table the calculation can use: the signal is what is left.
  AiaTestFile noAreas = Typical();
  noAreas.Without("peak_area");
  AiaFile c = Read(noAreas);
  EXPECT_FALSE(c.hasPeakTable);
  EXPECT_EQ(c.signal.size(), kSignal.size());
}

// A peak needs a time and an area. "A" lacks height and start and is kept with NaN in their place;
// "no time", "no area" and "default fill" are dropped and counted, which leaves two peaks and
// three skipped. The last one shows that netCDF's default fill value counts as absent just as
// -9999 does.
TEST_F(AiaFileTest, FillValuesAreAbsentValues) {
  AiaTestFile f = TypicalAia(kSignal, 0.5, 0.0,
                             {{1.0, 5.0, -9999.0, -9999.0, 2.0, "A"},
                              {-9999.0, 5.0, 1.0, 0.5, 2.0, "no time"},
                              {3.0, -9999.0, 1.0, 2.5, 3.5, "no area"},
                              {4.0, 7.0, 2.0, 3.6, 4.4, "B"},
                              {5.0, NC_FILL_DOUBLE, 2.0, 4.6, 5.4, "default fill"}});
  f.Find("ordinate_values")->numbers[3] = -9999.0;
  // Sample 4 equals the fill value the variable declares for itself on the next line, so 77 means
  // absent here and would be a plain reading elsewhere.
  f.Find("ordinate_values")->numbers[4] = 77.0;
  f.Find("ordinate_values")->fill = 77.0;
  AiaFile aia = Read(f);
  ASSERT_EQ(aia.peaks.size(), 2u);
  EXPECT_EQ(aia.skippedPeaks, 3u);
  EXPECT_TRUE(std::isnan(aia.peaks[0].height));
  EXPECT_TRUE(std::isnan(aia.peaks[0].start));
  EXPECT_EQ(aia.peaks[1].name, u"B");
  EXPECT_TRUE(std::isnan(aia.signal[3]));
  EXPECT_TRUE(std::isnan(aia.signal[4]));
  // Absent samples keep their place as NaN. Were they removed, the later ones would move to
  // earlier times and index 5 would no longer hold 6.
  EXPECT_EQ(aia.signal[5], 6.0);
}

TEST_F(AiaFileTest, TextsInUtf8Cp1251AndPadded) {
  AiaTestFile f = Typical();
  std::string cp1251;
  ASSERT_TRUE(platform::ToCp1251(u"Толуол", cp1251));
  std::string operator1251;
  ASSERT_TRUE(platform::ToCp1251(u"Петров", operator1251));
  // Rows padded with NULs, with blanks, and one that fills its row with no terminator at all.
  f.Without("peak_name").Variable({"peak_name", NC_CHAR, {{"peak_number", 2}, {"_6_byte_string", 6}}, {},
                                   AiaNames({"Ethyl"}, 6, ' ') + cp1251, {}});
  // The explicit length keeps the NUL in the attribute; built from the literal alone the string
  // would end before it. The same holds for the blank title on the next line, which must come out
  // empty.
  f.Attribute("operator_name", operator1251).Attribute("sample_name", std::string("Y\0", 2));
  f.Attribute("experiment_title", std::string(" \0 \0", 4)).Attribute("dataset_origin", "Лаборатория");
  AiaFile aia = Read(f);
  EXPECT_EQ(aia.peaks[0].name, u"Ethyl");
  EXPECT_EQ(aia.peaks[1].name, u"Толуол");  // six bytes, no terminator
  EXPECT_EQ(aia.operatorName, u"Петров");
  EXPECT_EQ(aia.sampleName, u"Y");
  EXPECT_EQ(aia.experimentTitle, u"");
  EXPECT_EQ(aia.datasetOrigin, u"Лаборатория");
}

TEST_F(AiaFileTest, InjectionTimeStamps) {
  // A stamp without an offset is local time, so the zone is fixed for the test. Moscow is three
  // hours ahead of UTC, which makes 10:00 there the same moment as 07:00 UTC and gives the plain
  // stamp the same result as the one with +0300. The C library takes up the change at tzset.
  setenv("TZ", "Europe/Moscow", 1);
  tzset();
  // The first six stamps name one moment; seven further digits after the seconds do not alter it.
  // The others give no time: 31 February, a digit too few, separators, month 13, an offset without
  // minutes, and empty text.
  const struct {
    const char16_t* stamp;
    std::optional<std::int64_t> time;
  } cases[] = {{u"20250310100000+0300", 1741590000},
               {u"20250310070000+0000", 1741590000},
               {u"20250310020000-0500", 1741590000},
               {u"20250310100000", 1741590000},  // local time
               {u"202503101000003600000", 1741590000},
               {u"202503101000003600000+0300", 1741590000},
               {u"20250231100000+0300", std::nullopt},
               {u"2025031010000", std::nullopt},
               {u"2025-03-10 10:00", std::nullopt},
               {u"20251310100000+0300", std::nullopt},
               {u"20250310100000+03", std::nullopt},
               {u"", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.stamp));
    EXPECT_EQ(AiaFile::TimeOf(c.stamp), c.time);
  }
  // TZ belongs to the whole process, so it is removed and tzset called again to keep the zone out
  // of later tests.
  unsetenv("TZ");
  tzset();
}

TEST_F(AiaFileTest, BadInputsAreRefusedWithAReason) {
  // Builds one broken file from a fresh typical one, so the cases do not affect each other and
  // everything left unchanged is valid.
  auto with = [&](auto change) {
    AiaTestFile f = Typical();
    change(f);
    return f;
  };
  // Reasons are compared whole, including names, indexes and counts. They also show which check
  // comes first: a NaN interval is stopped as not finite, with its index, whereas 0 and -0.1 are
  // finite and fail as not positive.
  const struct {
    const char* what;
    AiaTestFile file;
    const char* reason;
  } cases[] = {
      {"no ordinate_values, no table", with([](AiaTestFile& f) { f.Without("ordinate_values").Without("peak_area"); }),
       "no ordinate_values and no peak table: not an AIA chromatogram"},
      {"zero samples", with([](AiaTestFile& f) {
         // Dropping the areas takes the peak table away, so the empty signal leaves nothing to
         // read.
         f.Without("peak_area");
         *f.Find("ordinate_values") = {"ordinate_values", NC_FLOAT, {{"point_number", 0}}, {}, {}, {}};
       }),
       "ordinate_values has no samples and there is no peak table"},
      {"no interval", with([](AiaTestFile& f) { f.Without("actual_sampling_interval"); }),
       "the signal has no actual_sampling_interval"},
      {"interval zero", with([](AiaTestFile& f) { f.Find("actual_sampling_interval")->numbers = {0.0}; }),
       "actual_sampling_interval is not a positive number"},
      {"interval negative", with([](AiaTestFile& f) { f.Find("actual_sampling_interval")->numbers = {-0.1}; }),
       "actual_sampling_interval is not a positive number"},
      {"interval NaN", with([](AiaTestFile& f) { f.Find("actual_sampling_interval")->numbers = {NAN}; }),
       "actual_sampling_interval[0] is not a finite number"},
      {"interval absurd", with([](AiaTestFile& f) { f.Find("actual_sampling_interval")->numbers = {3600.0}; }),
       "actual_sampling_interval of 3600.000000 s is absurd"},
      {"lengths disagree", with([](AiaTestFile& f) {
         // Variables on the same dimension cannot differ in length, so the areas are moved to a
         // dimension of their own with three entries against two times.
         f.Find("peak_area")->dimensions = {{"other_number", 3}};
         f.Find("peak_area")->numbers = {1, 2, 3};
       }),
       "peak variables disagree in length: peak_retention_time has 2, peak_area has 3"},
      {"names disagree", with([](AiaTestFile& f) {
         *f.Find("peak_name") = {"peak_name", NC_CHAR, {{"name_number", 3}, {"_4", 4}}, {}, "abcdefghijkl", {}};
       }),
       "peak variables disagree in length: peak_retention_time has 2, peak_name has 3"},
      {"NaN area", with([](AiaTestFile& f) { f.Find("peak_area")->numbers[1] = NAN; }),
       "peak_area[1] is not a finite number"},
      {"infinite time", with([](AiaTestFile& f) { f.Find("peak_retention_time")->numbers[0] = INFINITY; }),
       "peak_retention_time[0] is not a finite number"},
      {"names not a table", with([](AiaTestFile& f) {
         *f.Find("peak_name") = {"peak_name", NC_CHAR, {{"peak_number", 2}}, {}, "ab", {}};
       }),
       "peak_name: not a table of strings"},
      {"text signal", with([](AiaTestFile& f) {
         *f.Find("ordinate_values") = {"ordinate_values", NC_CHAR, {{"point_number", 3}}, {}, "abc", {}};
       }),
       "ordinate_values: text where numbers belong"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Refusal(c.file), c.reason);
  }
}

TEST_F(AiaFileTest, BytesThatAreNoClassicNetCdf) {
  // Inputs with zero bytes are built with an explicit length, 8 and 72, because a literal alone
  // would end at its first NUL. The short ones stop at the signature or just after it; the longest
  // has a well-formed start and fails inside the library.
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {{"", "not a netCDF file"},
               {"CDF", "not a netCDF file"},
               {"CDF\x03xxxx", "not a netCDF file"},
               {"netcdf a { }\n", "not a netCDF file"},
               {"\x89HDF\r\n\x1a\n", "a netCDF-4 file, not an AIA (netCDF classic) file"},
               {std::string("CDF\x01\0\0\0\0", 8), "the netCDF header is cut short"},
               // A variable naming a dimension the file does not have: the library's own refusal.
               {std::string("CDF\x01\0\0\0\0" "\0\0\0\0\0\0\0\0" "\0\0\0\0\0\0\0\0"
                            "\0\0\0\x0b\0\0\0\x01" "\0\0\0\x01v\0\0\0" "\0\0\0\x01\0\0\0\x07"
                            "\0\0\0\0\0\0\0\0" "\0\0\0\x05\0\0\0\x04\0\0\0\x50" "\0\0\0\0",
                            72),
                "not a readable netCDF file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      AiaFile::FromBytes(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const AiaError& e) {
      // Only the beginning is compared, which leaves room for details after the reason.
      EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(c.reason)), c.reason);
      ExpectRussian(e);
    }
  }
  // A file that cannot be opened is reported by the same exception type as bad content.
  EXPECT_THROW(AiaFile::Read(dir / "missing.cdf"), AiaError);
}

TEST_F(AiaFileTest, DimensionClaimingMoreThanTheFileHolds) {
  // A file cut short: the header still claims every sample.
  std::vector<double> longSignal(20000, 5.0);
  TypicalAia(longSignal, 0.05, 0.0, kPeaks).Write(dir / "whole.cdf");
  std::string bytes = testfiles::ReadFile(dir / "whole.cdf");
  const std::pair<std::size_t, const char*> cuts[] = {{bytes.size() / 2, "the dimensions claim more data than the file holds"},
                                                      {300, "the netCDF header"}};
  for (const auto& [keep, reason] : cuts) {
    SCOPED_TRACE(keep);
    try {
      AiaFile::FromBytes(bytes.substr(0, keep));
      ADD_FAILURE() << "read";
    } catch (const AiaError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
      ExpectRussian(e);
    }
  }
}

// Every input the fuzzer found troublesome, and its seeds: refused or read, never a crash.
TEST_F(AiaFileTest, FuzzRegressionInputs) {
  int files = 0;
  for (const char* folder : {"aia-seeds", "aia-regressions"}) {
    fs::path dirPath = fs::path(ZELVAT_FUZZ_DIR) / "host" / folder;
    // A folder that is absent is skipped; the count at the end keeps the test from passing with
    // hardly any input.
    if (!fs::exists(dirPath)) continue;
    for (const auto& entry : fs::directory_iterator(dirPath)) {
      SCOPED_TRACE(entry.path().string());
      ++files;
      try {
        AiaFile aia = AiaFile::FromBytes(testfiles::ReadFile(entry.path()));
        // NaN is allowed, as it marks an absent sample, but an infinite value must have been
        // refused.
        for (double v : aia.signal) EXPECT_FALSE(std::isinf(v));
      } catch (const AiaError& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
        // A refusal is as good a result as a successful read, provided it has a reason in both
        // languages. Any other exception fails the test.
        ExpectRussian(e);
      }
    }
  }
  EXPECT_GE(files, 3);
}

}  // namespace
