// Loading analyses from a real host database and real chromatogram files, and asking the
// stand-in host to open an analysis's file.
#include <sqlite3.h>

#include <climits>
#include <optional>

#include "DataFixture.h"
#include "data/AnalysisList.h"
#include "data/Handle.h"
#include "data/AnalysisFileName.h"
#include "data/SqlException.h"
#include "host/writer/HostDatabaseWriter.h"

namespace {

// Builds a host database and chromatogram files in a temporary folder, loads analyses from them
// through AnalysisList and compares what arrives. Add and Execute use a writer of their own per
// call and Load a handle of its own, so a change made by one call is there for the next. Load
// gives the position in the list, or -1 when there is nothing to load; a database failure comes as
// SqlException, which LoadFails turns into a value. GoogleTest makes a new fixture for each test,
// so positions start at 0.
class AnalysisLoaderTest : public ::testing::Test {
 protected:
  // The id comes back as a signed 64-bit number while Load takes an unsigned 32-bit one, hence the
  // casts in the tests.
  std::int64_t Add(HostAnalysis analysis) { return HostDatabaseWriter(database).AddAnalysis(analysis); }
  void Execute(const std::string& sql) { HostDatabaseWriter(database).Execute(sql); }
  std::int32_t Load(std::uint32_t id) {
    DataBase::Handle handle(Wide(database).c_str());
    return list.LoadAnalysis(handle, id);
  }
  // Gives nullopt when the load went through, so a test can assert that it failed and then look at
  // the code and the statement. Exceptions of other types pass through and fail the test.
  std::optional<DataBase::SqlException> LoadFails(std::uint32_t id) {
    try {
      Load(id);
    } catch (const DataBase::SqlException& e) {
      return e;
    }
    return std::nullopt;
  }

  TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  std::filesystem::path database = dir / "tarvel.db";
  AnalysisList list;
};

// Keeps the list's order, so one comparison checks the number of peaks and their sorting together.
std::vector<std::pair<std::int32_t, double>> Order(const Analysis& a) {
  std::vector<std::pair<std::int32_t, double>> out;
  for (const Peak& p : a.peaks) out.emplace_back(p.channel, p.time);
  return out;
}

TEST_F(AnalysisLoaderTest, LoadsTheRowTheFilesPassportAndThePeaks) {
  HostAnalysis written = SmallAnalysis(dir / "a.stg");
  written.uuid = u"{0f8fad5b-d9cb-469f-a165-70867728950e}";
  const std::int64_t id = Add(written);

  ASSERT_EQ(Load(static_cast<std::uint32_t>(id)), 0);
  ASSERT_EQ(list.size(), 1u);
  const Analysis& a = list[0];
  EXPECT_EQ(a.id, id);
  EXPECT_EQ(a.uuid, written.uuid);
  EXPECT_EQ(a.date, written.date);
  EXPECT_EQ(a.fileName, Wide(written.file));
  EXPECT_EQ(a.sample, written.sample);
  EXPECT_EQ(a.mixture, written.mixture);
  EXPECT_EQ(a.atmPressure, 101.3);
  EXPECT_EQ(a.airTemperature, 21.5);
  EXPECT_EQ(a.operatorName, u"Иванова");
  EXPECT_EQ(a.place, u"Лаборатория 2");
  EXPECT_EQ(a.number, -1);
  ASSERT_EQ(a.peaks.size(), 3u);
  // Channel counts before time: the peak at 0.30 on channel 2 comes after the one at 0.42 on
  // channel 1.
  EXPECT_EQ(Order(a), (std::vector<std::pair<std::int32_t, double>>{{1, 0.18}, {1, 0.42}, {2, 0.30}}));
  const Peak& benzene = a.peaks[0];
  EXPECT_EQ(benzene.name, u"Бензол");
  EXPECT_EQ(benzene.nameId, u"12");  // a number stored there reads as its decimal text
  EXPECT_EQ(benzene.area, 800.0);
  EXPECT_EQ(benzene.height, 250.0);
  EXPECT_EQ(a.peaks[2].name, u"");  // unnamed: NULL in the database
  EXPECT_EQ(a.peaks[2].nameId, u"");
}

TEST_F(AnalysisLoaderTest, AnalysisAlreadyInTheListIsNeitherReloadedNorChanged) {
  const std::int64_t first = Add(SmallAnalysis(dir / "a.stg"));
  const std::int64_t second = Add(SmallAnalysis(dir / "b.stg"));
  ASSERT_EQ(Load(static_cast<std::uint32_t>(first)), 0);
  ASSERT_EQ(Load(static_cast<std::uint32_t>(second)), 1);
  // Set in the list alone and not in the database, so finding 5 again after the next Load shows
  // that the entry was not rebuilt.
  list[0].number = 5;
  // Changes the row and removes the peaks, so a reload would show either way: the sample would
  // read "changed" and the three peaks would be gone.
  Execute("UPDATE assay SET sample = 'changed'; DELETE FROM peak;");
  EXPECT_EQ(Load(static_cast<std::uint32_t>(first)), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].sample, u"АИ-95 партия 7");
  EXPECT_EQ(list[0].peaks.size(), 3u);
  EXPECT_EQ(list[0].number, 5);
}

TEST_F(AnalysisLoaderTest, HiddenDeletedOrUnknownAnalysesAreNotLoaded) {
  HostAnalysis hidden = SmallAnalysis(dir / "h.stg");
  hidden.hidden = true;
  HostAnalysis deleted = SmallAnalysis(dir / "d.stg");
  deleted.deleted = true;
  HostAnalysis unflagged = SmallAnalysis(dir / "n.stg");
  // A braced list is evaluated from left to right, so ids[2] belongs to the unflagged analysis
  // that the next statement changes.
  const std::int64_t ids[] = {Add(hidden), Add(deleted), Add(unflagged)};
  // NULL is not the same as 0 in this column: an analysis whose flag is NULL is passed over just
  // like a hidden one.
  Execute("UPDATE assay SET ishidden = NULL WHERE id = " + std::to_string(ids[2]));
  // The last two ids have no row. 0xFFFFFFFF is the largest the parameter can hold and would turn
  // into -1 in a signed 32-bit number.
  for (std::uint32_t id : {static_cast<std::uint32_t>(ids[0]), static_cast<std::uint32_t>(ids[1]),
                           static_cast<std::uint32_t>(ids[2]), 777u, 0xFFFFFFFFu})
    EXPECT_EQ(Load(id), -1) << id;
  EXPECT_TRUE(list.empty());
}

// A file that cannot be read leaves the analysis with its identity and peaks, without the
// conditions or the passport's texts.
TEST_F(AnalysisLoaderTest, UnreadableFileStillAddsTheAnalysis) {
  struct Case {
    const char* what;
    std::function<void(HostAnalysis&)> arrange;
  };
  // Setting writeFile to false keeps the writer from making the file, which leaves its path free
  // for the junk bytes or the directory.
  const Case cases[] = {
      {"missing file", [](HostAnalysis& a) { a.writeFile = false; }},
      {"no file name", [](HostAnalysis& a) { a.file.clear(); }},
      {"malformed file", [&](HostAnalysis& a) { a.writeFile = false; WriteBytes(a.file, "STG\x01 junk"); }},
      {"a directory", [&](HostAnalysis& a) { a.writeFile = false; std::filesystem::create_directory(a.file); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostAnalysis written = SmallAnalysis(dir / ("f" + std::to_string(n++) + ".stg"));
    c.arrange(written);
    const std::int64_t id = Add(written);
    const std::int32_t position = Load(static_cast<std::uint32_t>(id));
    // The cases share one list, so the position grows from case to case; what matters is that it
    // is not -1.
    ASSERT_GE(position, 0);
    const Analysis& a = list[static_cast<std::size_t>(position)];
    EXPECT_EQ(a.sample, written.sample);
    EXPECT_EQ(a.peaks.size(), 3u);
    // Pressure and temperature are columns of the assay row, yet they stay at zero when the file
    // cannot be read. A zero here therefore does not mean that the column was empty.
    EXPECT_EQ(a.atmPressure, 0.0);
    EXPECT_EQ(a.airTemperature, 0.0);
    EXPECT_EQ(a.operatorName, u"");
    EXPECT_EQ(a.place, u"");
  }
}

TEST_F(AnalysisLoaderTest, PassportEntriesAreTakenByExactNameTheLastOneWinning) {
  HostAnalysis written = SmallAnalysis(dir / "a.stg");
  written.writeFile = false;
  const std::int64_t id = Add(written);
  // Starts from the content the writer would have made for this analysis and replaces only the
  // passport entries, so the file stays valid in all other respects.
  ChromatogramContent content = ChromatogramWriter::ContentOf(written);
  // "operator" occurs twice in its exact spelling and the later value is taken. "Place" and
  // "OPERATOR" differ only in case and must match nothing, which leaves the place empty; matching
  // without case would bring in the wrong texts.
  content.passport.entries = {{u"operator", u"", u"первый"}, {u"Place", u"", u"не тот"},
                              {u"operator", u"", u"второй"}, {u"OPERATOR", u"", u"не тот"}};
  ChromatogramWriter::Write(written.file, content);
  // Clears one of the two conditions to show that they are read independently: pressure becomes
  // 0.0 while temperature stays 21.5.
  Execute("UPDATE assay SET atmpressure = NULL");

  ASSERT_EQ(Load(static_cast<std::uint32_t>(id)), 0);
  EXPECT_EQ(list[0].operatorName, u"второй");
  EXPECT_EQ(list[0].place, u"");
  EXPECT_EQ(list[0].atmPressure, 0.0);
  EXPECT_EQ(list[0].airTemperature, 21.5);
}

TEST_F(AnalysisLoaderTest, PeaksAreOrderedByChannelThenTime) {
  HostAnalysis written = SmallAnalysis(dir / "a.stg");
  // The third value is the channel and the fourth the time. INT_MIN and INT_MAX expose a
  // comparison done by subtraction, since INT_MIN - 1 overflows an int.
  written.peaks = {
      {u"a", 0, 2, 0.8, 1, 1, 0, 0},       {u"b", 0, 2, 1.2, 1, 1, 0, 0},
      {u"c", 0, 1, 1.5, 1, 1, 0, 0},       {u"max", 0, INT_MAX, 0.1, 1, 1, 0, 0},
      {u"min", 0, INT_MIN, 9.0, 1, 1, 0, 0}, {u"max2", 0, INT_MAX, 0.05, 1, 1, 0, 0},
      {u"first", 0, 1, 2.0, 1, 1, 0, 0},   {u"second", 0, 1, 2.0, 1, 1, 0, 0},
  };
  // Peaks come from the database, so this test needs no chromatogram file.
  written.writeFile = false;
  const std::int64_t id = Add(written);
  ASSERT_EQ(Load(static_cast<std::uint32_t>(id)), 0);
  std::vector<std::u16string> names;
  for (const Peak& p : list[0].peaks) names.push_back(p.name);
  // Equal channel and time keep the database's order.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"min", u"c", u"first", u"second", u"a", u"b", u"max2", u"max"}));
}

TEST_F(AnalysisLoaderTest, NullsAndTextWhereNumbersBelongGiveTheDefaults) {
  HostAnalysis written = SmallAnalysis(dir / "a.stg");
  // Leaves one written peak. With the two rows inserted below the analysis has three, and the
  // written one sorts between them.
  written.peaks.resize(1);
  const std::int64_t id = Add(written);
  // Text that holds a number gives that number ('99.5' gives 99.5), text that does not gives zero
  // ('soon', 'warm'), and a number where text belongs becomes its decimal text (42). NULL gives an
  // empty string or zero.
  Execute("UPDATE assay SET uuid = NULL, date = 'soon', sample = NULL, mixture = 42, atmpressure = '99.5',"
          " airtemp = 'warm';"
          "INSERT INTO peak(assayid, nameid, name, area, time, height, channel, front, back)"
          " VALUES(" + std::to_string(id) + ", 'C6', NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
          " (" + std::to_string(id) + ", NULL, 'Толуол', '12.5', 'x', 'y', '2', 'z', '0.5');");
  ASSERT_EQ(Load(static_cast<std::uint32_t>(id)), 0);
  const Analysis& a = list[0];
  EXPECT_EQ(a.uuid, u"");
  EXPECT_EQ(a.date, 0);
  EXPECT_EQ(a.sample, u"");
  EXPECT_EQ(a.mixture, u"42");
  EXPECT_EQ(a.atmPressure, 99.5);
  EXPECT_EQ(a.airTemperature, 0.0);
  ASSERT_EQ(a.peaks.size(), 3u);
  const Peak& nulls = a.peaks[0];  // channel 0, time 0
  EXPECT_EQ(nulls.nameId, u"C6");
  EXPECT_EQ(nulls.name, u"");
  EXPECT_EQ(std::tie(nulls.channel, nulls.area, nulls.time, nulls.height, nulls.front, nulls.back),
            std::make_tuple(0, 0.0, 0.0, 0.0, 0.0, 0.0));
  const Peak& text = a.peaks[2];  // channel 2
  EXPECT_EQ(text.name, u"Толуол");
  EXPECT_EQ(std::tie(text.channel, text.area, text.time, text.height, text.front, text.back),
            std::make_tuple(2, 12.5, 0.0, 0.0, 0.0, 0.5));
}

TEST_F(AnalysisLoaderTest, TwoHundredFiftySixAnalysesLoadInTheGivenOrder) {
  std::vector<HostAnalysis> analyses;
  for (int i = 0; i < 256; ++i) {
    HostAnalysis a = SmallAnalysis(dir / ("a" + std::to_string(i) + ".stg"));
    // Ids run from 1000 to 1255 and are loaded from the highest down, so position 0 holds 1255 and
    // position 255 holds 1000. A list that followed the database's order instead of the calls'
    // would fail.
    a.id = 1000 + i;
    a.durationMinutes = 0.1;
    a.sample = platform::FromUtf8("проба " + std::to_string(i));
    analyses.push_back(a);
  }
  HostDatabaseWriter(database).AddAnalyses(analyses);
  // One handle serves all 256 loads, unlike the fixture's Load, which makes one for each call.
  DataBase::Handle handle(Wide(database).c_str());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(list.LoadAnalysis(handle, static_cast<std::uint32_t>(1255 - i)), i);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(list[static_cast<std::size_t>(i)].id, static_cast<std::uint32_t>(1255 - i));
    EXPECT_EQ(list[static_cast<std::size_t>(i)].operatorName, u"Иванова");
  }
}

TEST_F(AnalysisLoaderTest, DatabaseWithoutTheTablesOrColumnsFailsBeforeAnythingIsAdded) {
  const std::int64_t id = Add(SmallAnalysis(dir / "a.stg"));
  struct Case {
    const char* what;
    const char* sql;
  };
  // The cases run on the same database and their changes add up, so the order matters: the column
  // has to be dropped while the assay table still exists.
  const Case cases[] = {
      {"no peak table", "DROP TABLE peak;"},
      {"no ishidden column", "ALTER TABLE assay DROP COLUMN ishidden;"},
      {"no assay table", "DROP TABLE assay;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Execute(c.sql);
    std::optional<DataBase::SqlException> e = LoadFails(static_cast<std::uint32_t>(id));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_code, SQLITE_ERROR);
    // A missing table or column is reported without a statement; a failure while the peak rows are
    // being read carries its SQL, as the damaged-page test shows.
    EXPECT_FALSE(e->m_sql.has_value());
    EXPECT_TRUE(list.empty());
  }
}

// A damaged page under the peak rows of the second analysis: the first stays loaded, the
// second is not kept with part of its peaks.
TEST_F(AnalysisLoaderTest, FailureInThePeakRowsLeavesNoHalfLoadedAnalysis) {
  HostAnalysis good = SmallAnalysis(dir / "good.stg");
  HostAnalysis damaged = SmallAnalysis(dir / "damaged.stg");
  damaged.peaks.clear();
  // So many long names spread the peak table over many pages, which leaves its later pages to this
  // analysis alone.
  for (int i = 0; i < 3000; ++i)
    damaged.peaks.push_back({u"компонент с длинным названием " + platform::FromUtf8(std::to_string(i)), i, 1,
                             0.01 * (i + 1), 1, 1, 0, 0});
  // The good analysis has to go in first, so that its three peaks lie at the start of the table,
  // away from the page that gets damaged.
  const std::int64_t goodId = Add(good);
  const std::int64_t damagedId = Add(damaged);

  std::int64_t page = 0, pageSize = 0;
  {
    // The block ends the writer's life before the file's bytes are read and replaced behind
    // SQLite's back.
    HostDatabaseWriter writer(database);
    sqlite3_stmt* s = nullptr;
    // dbstat has a row for each page of the database; the highest-numbered leaf of the peak table
    // is the page to damage.
    ASSERT_EQ(sqlite3_prepare_v2(writer.get(),
                                 "SELECT max(pageno), (SELECT page_size FROM pragma_page_size) FROM dbstat"
                                 " WHERE name = 'peak' AND pagetype = 'leaf'",
                                 -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    page = sqlite3_column_int64(s, 0);
    pageSize = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
  }
  // Page 1 carries the database header, and damage there would break the whole file rather than
  // one analysis.
  ASSERT_GT(page, 1);
  std::string bytes = ReadBytes(database);
  // SQLite counts pages from 1, so page n starts at (n - 1) * pageSize: with pages of 4096 bytes,
  // page 3 starts at byte 8192. A page filled with 0xFF has no valid page type, which SQLite
  // reports as corruption when it reads it.
  bytes.replace(static_cast<std::size_t>((page - 1) * pageSize), static_cast<std::size_t>(pageSize),
                static_cast<std::size_t>(pageSize), '\xFF');
  WriteBytes(database, bytes);

  DataBase::Handle handle(Wide(database).c_str());
  ASSERT_EQ(list.LoadAnalysis(handle, static_cast<std::uint32_t>(goodId)), 0);
  try {
    list.LoadAnalysis(handle, static_cast<std::uint32_t>(damagedId));
    FAIL() << "no SqlException";
  } catch (const DataBase::SqlException& e) {
    // The low byte is SQLite's primary result code; the mask keeps the check valid if an extended
    // code with more detail above it is reported.
    EXPECT_EQ(e.m_code & 0xFF, SQLITE_CORRUPT);
    // The text is compared exactly, including its two spaces before FROM. The query sorts by time
    // only, so the order by channel is made after the rows are read.
    EXPECT_EQ(e.m_sql, std::optional<std::string>("SELECT nameid, name, area, time, height, channel, front, back  "
                                                  "FROM [peak] WHERE assayid = ? ORDER BY time;"));
  }
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, goodId);
  EXPECT_EQ(list[0].peaks.size(), 3u);
}

TEST_F(AnalysisLoaderTest, DatabaseLockedByTheHostEndsTheLoad) {
  const std::int64_t id = Add(SmallAnalysis(dir / "a.stg"));
  // This connection stays open with its transaction during the load. Add had to finish before it,
  // as it writes through a connection of its own.
  HostDatabaseWriter host(database);
  host.Execute("BEGIN EXCLUSIVE; UPDATE assay SET sample = 'x';");
  std::optional<DataBase::SqlException> e = LoadFails(static_cast<std::uint32_t>(id));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->m_code, SQLITE_BUSY);
  EXPECT_TRUE(list.empty());
  host.Execute("ROLLBACK;");
}

TEST_F(AnalysisLoaderTest, FileNameOfAnAnalysisHiddenOrNot) {
  HostAnalysis hidden = SmallAnalysis(dir / "Хроматограмма 1.stg");
  hidden.hidden = true;
  const std::int64_t hiddenId = Add(hidden);
  HostAnalysis nameless = SmallAnalysis(dir / "x.stg");
  nameless.file.clear();
  const std::int64_t namelessId = Add(nameless);

  DataBase::Handle handle(Wide(database).c_str());
  // There are three outcomes: the name, an empty string for a row without one, and nullopt when
  // there is no such row. A hidden analysis is found here although LoadAnalysis passes it over.
  EXPECT_EQ(AnalysisFileName(handle, static_cast<std::uint32_t>(hiddenId)), Wide(hidden.file));
  EXPECT_EQ(AnalysisFileName(handle, static_cast<std::uint32_t>(namelessId)), std::u16string());
  EXPECT_EQ(AnalysisFileName(handle, 999), std::nullopt);
}

}  // namespace
