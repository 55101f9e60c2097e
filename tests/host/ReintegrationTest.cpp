// Integration methods, the peak rows' baselines in the host's database (older databases
// upgraded in place), and an imported analysis integrated again: rows replaced in one
// transaction, names carried to the same apex, the chromatogram file untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

#include "AiaTestFile.h"
#include "FileBytes.h"
#include "ModuleLoader.h"
#include "../cli/RunProcess.h"
#include "data/AnalysisList.h"
#include "data/Handle.h"
#include "host/import/AiaError.h"
#include "host/import/AiaImporter.h"
#include "host/import/IntegrationMethod.h"
#include "host/import/Reintegration.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// Three peaks on a flat baseline: 400 at 30 s, 20 at 50 s, 150 at 70 s; 20 samples a second.
std::vector<double> ThreePeakSignal() {
  // 2400 samples 0.05 s apart make a run of 120 s. Peak times in the database are in minutes, so
  // the apex at 50 s is stored as about 0.833.
  std::vector<double> s(2400);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) * 0.05;
    s[i] = 2.5 + 400.0 * std::exp(-0.5 * std::pow((t - 30.0) / 0.8, 2)) +
           20.0 * std::exp(-0.5 * std::pow((t - 50.0) / 0.8, 2)) + 150.0 * std::exp(-0.5 * std::pow((t - 70.0) / 1.0, 2));
  }
  return s;
}

// The part of a stored peak that the tests compare; hasCode is false when the baseline code is
// empty, as it is for rows written before the code existed.
struct Row {
  std::int64_t id;
  double time;
  std::u16string name;
  bool hasCode;
};

// The analysis's peak rows as they stand in the file.
std::vector<Row> Rows(const fs::path& database, std::int64_t assay) {
  // Each call opens a connection of its own, so it sees only what has been committed. The tests
  // index the result by position and expect the order of time: 30 s, 50 s, 70 s.
  HostDatabaseWriter writer(database, HostDatabaseWriter::Open::Existing);
  std::vector<Row> rows;
  for (const HostDatabaseWriter::StoredPeak& p : writer.PeaksOf(assay))
    rows.push_back({p.id, p.peak.time, p.peak.name, !p.peak.baselineCode.empty()});
  return rows;
}

// Evaluates one SQL expression or single-value SELECT and returns it as text. The query is placed
// in parentheses as a scalar subquery, so it must yield one column; NULL and "no row" both come
// back as an empty string.
std::string Scalar(const fs::path& database, const std::string& sql) {
  HostDatabaseWriter writer(database, HostDatabaseWriter::Open::Existing);
  std::string value;
  // A temporary table belongs to this connection alone, so the helper adds nothing to the database
  // under test.
  writer.Execute("CREATE TEMP TABLE IF NOT EXISTS answer(v)");
  writer.Execute("DELETE FROM answer; INSERT INTO answer SELECT (" + sql + ")");
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(writer.get(), "SELECT v FROM answer", -1, &q, nullptr);
  // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into the
  // string first. A NULL column gives a null pointer, which must not reach std::string.
  if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_text(q, 0))
    value = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
  sqlite3_finalize(q);
  return value;
}

// Gives each test a fresh folder with a place for the database but no database yet; Import creates
// or extends it and also sets chromatogram, so tests that touch that file must import first.
class Reintegration : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "in");
    database = dir / "lab" / "tarvel.db";
    fs::create_directories(database.parent_path());
  }
  // The three-peak run imported through the integrator with `method`; its analysis id.
  std::int64_t Import(const IntegrationMethod& method = {}) {
    const fs::path file = dir / "in" / "run.cdf";
    // The empty last argument leaves the file without a peak table of its own, so the peaks come
    // from the integrator and depend on the method.
    AiaTestFile aia = TypicalAia(ThreePeakSignal(), 0.05, 0.0, {});
    aia.Attribute("detector_unit", "pA");
    aia.Write(file);
    ImportSettings settings;
    settings.database = database;
    settings.method = method;
    ImportOutcome outcome = AiaImporter(settings).Import(file);
    // A failed import is reported but does not stop here, so the id returned is of use only if
    // this check passed.
    EXPECT_TRUE(outcome.Imported()) << outcome.reason;
    chromatogram = outcome.chromatogram;
    return outcome.assayId;
  }
  // The second argument names the source of the text and appears in error messages, as in
  // "integration method m.json: ...".
  IntegrationMethod Method(const std::string& json) { return ParseIntegrationMethod(json, "test"); }

  TempDir dir;
  fs::path database;
  fs::path chromatogram;
};

TEST(IntegrationMethodFile, ReadsParametersAndEventsAndRefusesWhatItCannotTrust) {
  const IntegrationMethod method = ParseIntegrationMethod(R"({
      // the laboratory's routine method
      "name": "ДУА 100 м", "about": "C4–C12",
      "min_height": 5, "min_area": 12.5, "peak_width": 1.7, "skim_ratio": 8,
      "events": [ { "event": "valley_to_valley", "from": 40, "to": 55 },
                  { "event": "inhibit", "from": 0, "to": 6.2 },
                  { "event": "force_baseline", "at": 30.5 },
                  { "event": "negative_peaks", "from": 90, "to": 95 },
                  { "event": "inhibit", "from": 120, "to": 121 } ] })",
                                                          "m.json");
  EXPECT_EQ(method.name, u"ДУА 100 м");
  EXPECT_EQ(method.options.minHeight, 5.0);
  EXPECT_EQ(method.options.minArea, 12.5);
  EXPECT_EQ(method.options.peakWidth, 1.7);
  EXPECT_EQ(method.options.skimRatio, 8.0);
  // The text lists the events as 40, 0, 30.5, 90, 120; they must come out as 0, 30.5, 40, 90, 120.
  // The size is asserted because the lines below index the list.
  ASSERT_EQ(method.options.events.size(), 5u);  // in order of time, as the integrator wants them
  EXPECT_EQ(method.options.events[0].kind, IntegratorEvent::Kind::Inhibit);
  EXPECT_EQ(method.options.events[1].kind, IntegratorEvent::Kind::ForceBaseline);
  // A forced baseline is a single moment: its "at" is kept in the field that holds the start of a
  // range.
  EXPECT_EQ(method.options.events[1].from, 30.5);
  EXPECT_EQ(method.options.events[2].kind, IntegratorEvent::Kind::ValleyToValley);
  EXPECT_EQ(method.options.events[3].to, 95.0);

  // What is recorded reads back as the same method.
  const IntegrationMethod again = ParseIntegrationMethod(IntegrationMethodJson(method), "recorded");
  EXPECT_EQ(IntegrationMethodJson(again), IntegrationMethodJson(method));
  // Equal texts would also result if the writer dropped the events both times, so the start of the
  // last event is checked as well.
  EXPECT_EQ(again.options.events[4].from, 120.0);
  // Left out: the integrator's own defaults.
  const IntegrationMethod empty = ParseIntegrationMethod("{}", "empty.json");
  EXPECT_EQ(empty.options.skimRatio, IntegratorOptions().skimRatio);
  EXPECT_TRUE(empty.options.events.empty());

  // A text that must be refused, and a fragment the message must contain so that the user can find
  // the mistake.
  struct Bad {
    const char* json;
    const char* says;
  };
  // Unknown keys are refused, so a misspelt "min_heigth" cannot pass silently as a default. Events
  // are counted from 1 in messages. In the last case the ranges 1 to 4 and 3 to 5 meet at 3, which
  // is the moment reported.
  const Bad bad[] = {
      {"", "not a JSON text"},
      {"[1]", "not a JSON object"},
      {R"({"min_heigth": 5})", "\"min_heigth\" is not a key"},
      {R"({"min_height": -1})", "\"min_height\" must be a number, 0 or more"},
      {R"({"peak_width": "wide"})", "\"peak_width\" must be a number"},
      {R"({"skim_ratio": 0.5})", "\"skim_ratio\" must be 0"},
      {R"({"name": 7})", "\"name\" must be a text"},
      {R"({"events": {}})", "\"events\" must be a list"},
      {R"({"events": [{"event": "smooth", "from": 1, "to": 2}]})", "event 1: \"smooth\" is none of"},
      {R"({"events": [{"event": "inhibit", "from": 3}]})", "event 1: \"to\" is missing"},
      {R"({"events": [{"event": "inhibit", "from": 3, "to": 1}]})", "comes before \"from\""},
      {R"({"events": [{"event": "force_baseline", "from": 3, "to": 4}]})", "event 1: \"from\" is not a key"},
      {R"({"events": [{"event": "inhibit", "from": 1, "to": 4}, {"event": "inhibit", "from": 3, "to": 5}]})",
       "inhibit ranges overlap at 3 min"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.json);
    try {
      ParseIntegrationMethod(b.json, "m.json");
      // Reached only when the parser threw nothing, which is the failure here; another type of
      // exception would also fail the test.
      ADD_FAILURE() << "taken";
    } catch (const AiaError& e) {
      // rfind with position 0 looks only at the start of the string, so this asks that the message
      // begin with the file's name.
      EXPECT_EQ(std::string(e.what()).rfind("integration method m.json: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
      EXPECT_EQ(e.Russian().rfind("метод интегрирования m.json: ", 0), 0u) << e.Russian();
    }
  }
}

TEST_F(Reintegration, AnOlderDatabaseIsUpgradedInPlaceAndItsRowsKeepNoCode) {
  // A database as hosts before this one made it, with one analysis.
  {
    // The tables are made through SQLite directly, so that peak starts without the three base
    // columns and no integration table exists.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE assay(id INTEGER PRIMARY KEY, uuid TEXT, date INTEGER, filename TEXT, sample TEXT,"
                           " mixture TEXT, iscalibration INTEGER DEFAULT 0, atmpressure REAL, airtemp REAL,"
                           " ishidden INTEGER DEFAULT 0, isdeleted INTEGER DEFAULT 0);"
                           "CREATE TABLE peak(id INTEGER PRIMARY KEY, assayid INTEGER REFERENCES assay(id), nameid,"
                           " name TEXT, area REAL, time REAL, height REAL, channel INTEGER, front REAL, back REAL);"
                           "INSERT INTO assay(id, uuid, filename, sample) VALUES(7, 'u', '/nowhere.stg', 'old');"
                           "INSERT INTO peak(assayid, name, area, time, height, channel) VALUES(7, 'Бензол', 10, 1.5, 2, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::int64_t id = Import();
  // The id is an INTEGER PRIMARY KEY, so SQLite gives the new analysis one more than the largest
  // present: 7 becomes 8.
  EXPECT_EQ(id, 8);
  // The old row is as it was, without a code; the new rows have theirs where the integrator
  // gives them, and every one has its levels.
  const std::vector<Row> old = Rows(database, 7);
  ASSERT_EQ(old.size(), 1u);
  EXPECT_FALSE(old[0].hasCode);
  // NULL, not an empty code or a level of 0, marks that nothing is known of the old row's
  // baseline.
  EXPECT_EQ(Scalar(database, "SELECT count(*) FROM peak WHERE assayid = 7 AND basecode IS NULL AND basestart IS NULL"),
            "1");
  EXPECT_EQ(Scalar(database, "SELECT count(*) FROM peak WHERE assayid = 8"), "3");
  // The module reads both analyses as before.
  std::u16string location = platform::FromUtf8(database.string());
  // The handle gets a pointer into location, which is declared first and so outlives it.
  DataBase::Handle handle(location.c_str());
  AnalysisList list;
  // LoadAnalysis answers with the position in the list, 0 and then 1, and these are the indexes
  // used below.
  EXPECT_EQ(list.LoadAnalysis(handle, 7), 0);
  EXPECT_EQ(list.LoadAnalysis(handle, 8), 1);
  EXPECT_EQ(list[0].peaks.at(0).name, u"Бензол");
  EXPECT_EQ(list[1].peaks.size(), 3u);
  // Upgraded once: a second writer finds nothing to add.
  HostDatabaseWriter again(database, HostDatabaseWriter::Open::Existing);
  EXPECT_NO_THROW(again.UpgradeSchema());
  // The count covers all columns whose names begin with "base", so it would show both a missing
  // column and an extra one.
  EXPECT_EQ(Scalar(database, "SELECT count(*) FROM pragma_table_info('peak') WHERE name LIKE 'base%'"), "3");
}

TEST_F(Reintegration, NewRowsReplaceTheOldNamesGoToTheSameApexTheFileStays) {
  const std::int64_t id = Import();
  // A method without a name is recorded with NULL in the name column, while its JSON still carries
  // an empty "name". The first analysis of a new database has id 1, which the queries here rely
  // on.
  EXPECT_EQ(Scalar(database, "SELECT name IS NULL AND method LIKE '{\"name\":\"\"%' FROM integration WHERE assayid = 1"),
            "1");
  std::vector<Row> before = Rows(database, id);
  ASSERT_EQ(before.size(), 3u);
  // Named by hand: the large first peak and the small middle one.
  {
    HostDatabaseWriter writer(database, HostDatabaseWriter::Open::Existing);
    // A name is given only when analysis, row id and apex time all agree. The two refusals below
    // each break one of them: an id that no row has, then a real row under the wrong analysis.
    EXPECT_TRUE(writer.NamePeak(id, before[0].id, before[0].time, u"н-Пентан"));
    EXPECT_TRUE(writer.NamePeak(id, before[1].id, before[1].time, u"Изопрен"));
    EXPECT_FALSE(writer.NamePeak(id, 999, before[1].time, u"nothing"));
    EXPECT_FALSE(writer.NamePeak(id + 1, before[2].id, before[2].time, u"another analysis's"));
  }
  // The bytes are kept before the first integration, so that both later ones can be held against
  // the same original.
  const std::string file = testfiles::ReadFile(chromatogram);

  // A method whose lowest peak is above the small one.
  const ReintegrationOutcome outcome =
      Reintegrate(database, id, Method(R"({"name": "без мелочи", "min_height": 50})"));
  ASSERT_TRUE(outcome.done) << outcome.reason;
  // With a minimum height of 50 the peaks of 400 and 150 stay and the one of 20 goes, so 3 rows
  // become 2. Of the two names given, the one at 30 s finds its apex again and the one at 50 s has
  // none to go to.
  EXPECT_EQ(outcome.peaks, 2u);
  EXPECT_EQ(outcome.peaksBefore, 3u);
  EXPECT_EQ(outcome.namesCarried, 1u);
  ASSERT_EQ(outcome.namesLost.size(), 1u);
  EXPECT_EQ(outcome.namesLost[0].name, u"Изопрен");
  // The lost name is reported with its old apex in minutes, 50 / 60 = 0.833, so the user can tell
  // which peak it was; the tolerance of 0.01 min is 0.6 s.
  EXPECT_NEAR(outcome.namesLost[0].time, 50.0 / 60.0, 0.01);
  const std::vector<Row> after = Rows(database, id);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].name, u"н-Пентан");
  // The samples are the same and only the method differs, so the apex has to fall at the same time
  // almost exactly.
  EXPECT_NEAR(after[0].time, before[0].time, 1e-9);
  // The second row is now the peak at 70 s, which never had a name. Carrying names by position
  // instead of by apex would give it the name from 50 s.
  EXPECT_EQ(after[1].name, u"");
  // A row id read before may now be another peak's: naming checks the apex too.
  {
    HostDatabaseWriter writer(database, HostDatabaseWriter::Open::Existing);
    // Should the id now belong to the peak at 70 s, its apex of about 1.167 min does not match the
    // 0.833 passed here, and the name is refused.
    EXPECT_FALSE(writer.NamePeak(id, before[1].id, before[1].time, u"Изопрен"));
  }
  EXPECT_EQ(Scalar(database, "SELECT name FROM integration WHERE assayid = 1"), "без мелочи");
  EXPECT_NE(Scalar(database, "SELECT method FROM integration WHERE assayid = 1").find("\"min_height\":50"),
            std::string::npos);
  EXPECT_EQ(testfiles::ReadFile(chromatogram), file);

  // Back to the defaults: the small peak is found again, the name on the large one stays.
  const ReintegrationOutcome back = Reintegrate(database, id, IntegrationMethod());
  ASSERT_TRUE(back.done) << back.reason;
  EXPECT_EQ(back.peaks, 3u);
  // The name has now come through two replacements of the rows, one with a stricter method and one
  // back to the defaults.
  EXPECT_EQ(Rows(database, id)[0].name, u"н-Пентан");
  EXPECT_EQ(testfiles::ReadFile(chromatogram), file);
}

TEST_F(Reintegration, AFailureLeavesTheDatabaseAsItWas) {
  const std::int64_t id = Import();
  {
    HostDatabaseWriter writer(database, HostDatabaseWriter::Open::Existing);
    const Row first = Rows(database, id)[0];
    // A name is set so that a failure which rebuilt the rows without their names would be noticed.
    writer.NamePeak(id, first.id, first.time, u"Бензол");
  }
  const std::vector<Row> before = Rows(database, id);
  const std::string method = Scalar(database, "SELECT method FROM integration WHERE assayid = 1");
  // Compares the rows and the recorded method with the state before any attempt. The size check
  // leaves the lambda early, because the loop would otherwise index past the end of before.
  auto unchanged = [&] {
    const std::vector<Row> now = Rows(database, id);
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].id, before[i].id);
      EXPECT_EQ(now[i].name, before[i].name);
    }
    EXPECT_EQ(Scalar(database, "SELECT method FROM integration WHERE assayid = 1"), method);
  };
  // If this method took effect it would leave 2 rows instead of 3 and change the recorded text, so
  // a partial success cannot look like no change.
  const IntegrationMethod other = Method(R"({"name": "другой", "min_height": 50})");

  // One way to make the integration fail: damage is done before the call and repair undoes it
  // afterwards, so the cases can follow one another on the same database.
  struct Case {
    const char* what;
    std::function<void()> damage, repair;
    std::int64_t assay;
    const char* says;
  };
  // Import has filled in chromatogram by now; taken any earlier, the path would be empty.
  const fs::path moved = chromatogram.string() + ".away";
  const Case cases[] = {
      {"no such analysis", [] {}, [] {}, 42, "there is no analysis 42 in the database"},
      {"the chromatogram file is gone", [&] { fs::rename(chromatogram, moved); }, [&] { fs::rename(moved, chromatogram); },
       id, "the file does not exist or cannot be opened"},
      {"the new rows are refused half-way",
       [&] {
         // The trigger lets the work begin and stops the first new row. RAISE(ABORT) undoes only
         // the statement that hit it, so the old rows survive only if the whole transaction is
         // rolled back. The temporary writer closes at the end of the statement and holds no lock
         // during the attempt.
         HostDatabaseWriter(database).Execute(
             "CREATE TRIGGER refuse BEFORE INSERT ON peak BEGIN SELECT RAISE(ABORT, 'refused by the laboratory'); END");
       },
       [&] { HostDatabaseWriter(database).Execute("DROP TRIGGER refuse"); }, id, "refused by the laboratory"},
      {"the database is not there", [&] { fs::rename(database, database.string() + ".away"); },
       [&] {
         // This runs after the failed attempt and before the file is moved back, the only moment
         // when a newly created database could be seen.
         EXPECT_FALSE(fs::exists(database));  // not made anew, empty
         fs::rename(database.string() + ".away", database);
       },
       id, "unable to open database file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    const ReintegrationOutcome outcome = Reintegrate(database, c.assay, other);
    // The repair comes before the checks because unchanged() has to open the database, which one
    // of the cases has moved away.
    c.repair();
    EXPECT_FALSE(outcome.done);
    EXPECT_NE(outcome.reason.find(c.says), std::string::npos) << outcome.reason;
    EXPECT_FALSE(outcome.reasonRussian.empty());
    unchanged();
  }
  // A database another program is writing: waited for, then refused whole.
  HostDatabaseWriter writing(database, HostDatabaseWriter::Open::Existing);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, and holds it
  // through the attempt. It is released before unchanged() looks at the rows.
  writing.Execute("BEGIN IMMEDIATE");
  const ReintegrationOutcome locked = Reintegrate(database, id, other);
  writing.Execute("ROLLBACK");
  EXPECT_FALSE(locked.done);
  EXPECT_NE(locked.reason.find("database is locked"), std::string::npos) << locked.reason;
  unchanged();
}

class ReintegrateCommand : public Reintegration {
 protected:
  // Starts the real import program as a separate process, so the tests see what a script would:
  // exit status, standard output and standard error.
  ProcessResult Run(const std::vector<std::string>& arguments) { return RunProcess(TARVEL_IMPORT_EXE, arguments); }
};

TEST_F(ReintegrateCommand, MethodFileImportAndReintegrate) {
  const fs::path aia = dir / "in" / "run.cdf";
  TypicalAia(ThreePeakSignal(), 0.05, 0.0, {}).Write(aia);
  testfiles::WriteFile(dir / "routine.json", R"({"name": "Рутинный", "min_height": 50})");
  testfiles::WriteFile(dir / "all.json", R"({"skim_ratio": 0})");  // named after the file
  testfiles::WriteFile(dir / "broken.json", R"({"min_height": "low"})");
  const std::string db = database.string();

  ProcessResult imported = Run({"--db", db, "--method", (dir / "routine.json").string(), aia.string()});
  EXPECT_EQ(imported.status, 0) << imported.err;
  // Standard output carries only the analysis id, one to a line, while notes and errors go to
  // standard error.
  EXPECT_EQ(imported.out, "1\n");
  EXPECT_EQ(Scalar(database, "SELECT name FROM integration WHERE assayid = 1"), "Рутинный");
  EXPECT_EQ(Rows(database, 1).size(), 2u);

  // A file with its own peak table keeps it unless --integrate asks otherwise, and says so.
  const fs::path table = dir / "in" / "table.cdf";
  // The table's one row agrees with the first peak of the signal: height 400 and width 0.8 give an
  // area of 400 × 0.8 × 2.507 ≈ 802, and the limits 27.6 and 32.4 lie three widths either side of
  // 30 s.
  TypicalAia(ThreePeakSignal(), 0.05, 0.0, {{30.0, 802.0, 400.0, 27.6, 32.4, "Бензол"}})
      .Attribute("injection_date_time_stamp", "20250310100000+0300")
      .Write(table);
  ProcessResult tabled = Run({"--db", db, "--method", (dir / "routine.json").string(), table.string()});
  EXPECT_EQ(tabled.status, 0) << tabled.err;
  EXPECT_EQ(tabled.out, "2\n");
  EXPECT_EQ(tabled.err, table.string() + ": note: the peaks are the file's own table: the integration method \"Рутинный\" was not used\n");
  // No integration is recorded for an analysis whose peaks were taken from the file's table.
  EXPECT_EQ(Scalar(database, "SELECT count(*) FROM integration WHERE assayid = 2"), "0");

  ProcessResult again = Run({"--db", db, "--reintegrate", "1", "--method", (dir / "all.json").string()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "1\n");
  // The small peak returns with the looser method, so 2 rows become 3. No peak was named in this
  // test, hence 0 names. The note goes to standard error although the status is 0.
  EXPECT_EQ(again.err, "analysis 1: note: 3 peaks (2 before), 0 names carried to the peak at the same apex\n");
  EXPECT_EQ(Scalar(database, "SELECT name FROM integration WHERE assayid = 1"), "all");

  ProcessResult broken = Run({"--db", db, "--reintegrate", "1", "--method", (dir / "broken.json").string()});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.err, "tarvel-import: integration method " + (dir / "broken.json").string() +
                            ": \"min_height\" must be a number, 0 or more\n");
  // The method is refused before the analysis is touched: the 3 rows of the previous run are still
  // there.
  EXPECT_EQ(Rows(database, 1).size(), 3u);
  ProcessResult missing = Run({"--db", db, "--reintegrate", "5"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "analysis 5: there is no analysis 5 in the database\n");
  ProcessResult nowhere = Run({"--db", (dir / "none.db").string(), "--reintegrate", "1"});
  EXPECT_EQ(nowhere.status, 1);
  // A mistyped path must give an error and not leave an empty database behind.
  EXPECT_FALSE(fs::exists(dir / "none.db"));

  // Mistakes in the command line itself end with status 2 and the usage text, unlike the failures
  // above, which end with 1. An id must be a number above 0; --reintegrate takes no input file,
  // --sample or --integrate; --method excludes --min-height and needs a value.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--db", db, "--reintegrate", "0"},
        {"--db", db, "--reintegrate", "one"},
        {"--db", db, "--reintegrate", "1", aia.string()},
        {"--db", db, "--reintegrate", "1", "--sample", "x"},
        {"--db", db, "--reintegrate", "1", "--integrate"},
        {"--db", db, "--method", "m.json", "--min-height", "5", aia.string()},
        {"--db", db, "--method"}}) {
    ProcessResult r = Run(bad);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("usage: tarvel-import"), std::string::npos);
  }
}

}  // namespace
