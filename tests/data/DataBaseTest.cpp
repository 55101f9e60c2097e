// The read-only SQLite access layer against real database files.
#include <sqlite3.h>
#include <unistd.h>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "DataFixture.h"
#include "data/Handle.h"
#include "data/SqlException.h"
#include "data/Statement.h"
#include "host/writer/HostDatabaseWriter.h"

using DataBase::Handle;
using DataBase::SqlException;
using DataBase::Statement;
using DataBase::TimeValue;

namespace {

// Each test runs SQL through Handle and Statement against a real SQLite file in a temporary folder
// of its own. SetUp fills the tables v and n through HostDatabaseWriter, then the test body opens
// the same file with Handle, prepares with Statement, binds the key if there is one, and lets
// ForEachRow hand the columns to the parameters of a callback. Failures come out as SqlException,
// which Catch turns into a value so its code, message and statement text can be compared. Expected
// texts are partly taken from SQLite itself rather than written down.
class DataBaseTest : public ::testing::Test {
 protected:
  // Column x has no declared type, so SQLite keeps each value as inserted: NULL, integer, text or
  // real. The third row of n is the smallest 64-bit integer, whose abs() overflows; the step
  // failure test needs it after two good rows and before a fourth.
  void SetUp() override {
    // The writer is local, so it is gone before the test body opens its own connection.
    HostDatabaseWriter writer(file);
    writer.Execute(
        "CREATE TABLE v(k INTEGER, x);"
        "INSERT INTO v VALUES(1, NULL), (2, 42), (3, '12.5'), (4, 'abc'), (5, 2.75), (6, 'Толуол'),"
        " (7, 1099511627781), (8, -7);"
        "CREATE TABLE n(k INTEGER);"
        "INSERT INTO n VALUES(1), (2), (-9223372036854775808), (4);");
  }
  std::u16string Location() const { return Wide(file); }

  TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialized in declaration
  // order.
  std::filesystem::path file = dir / "host.db";
};

// Returns a copy of the SqlException thrown by f. When f returns normally the test is marked
// failed and a placeholder with code 0 and no statement text comes back, so the caller's checks
// still run. Exceptions of other types pass through.
template <class F>
SqlException Catch(F&& f) {
  try {
    f();
  } catch (const SqlException& e) {
    return e;
  }
  ADD_FAILURE() << "no SqlException";
  return SqlException("", 0, std::nullopt);
}

// One row of v, named by its key, with the value its x must give for each of the five parameter
// types.
struct Conversion {
  std::uint32_t key;
  std::int64_t asInt64;
  std::int64_t asTime;
  std::int32_t asInt32;
  double asDouble;
  std::u16string asText;
};

// Selecting x five times converts the same stored value to five types in one callback. Row 7 holds
// 1099511627781, which is 2^40 + 5, so the 32-bit read gives 5. NULL is the one case where the
// 64-bit integer and the time differ: -1 against 0.
TEST_F(DataBaseTest, ColumnsConvertToTheCallbacksParameterTypes) {
  const Conversion cases[] = {
      {1, -1, 0, 0, 0.0, u""},  // NULL: the defaults of each type
      {2, 42, 42, 42, 42.0, u"42"},
      {3, 12, 12, 12, 12.5, u"12.5"},
      {4, 0, 0, 0, 0.0, u"abc"},
      {5, 2, 2, 2, 2.75, u"2.75"},
      {6, 0, 0, 0, 0.0, u"Толуол"},
      {7, 1099511627781, 1099511627781, 5, 1099511627781.0, u"1099511627781"},  // 32 bits keep the low word
      {8, -7, -7, -7, -7.0, u"-7"},
  };
  Handle handle(Location().c_str());
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.key);
    Statement statement(handle, u"SELECT x, x, x, x, x FROM v WHERE k = ?;");
    statement.Bind(1, c.key);
    // Counted outside the callback, because a callback that is not called would check nothing and
    // still pass.
    int rows = 0;
    statement.ForEachRow([&](std::int64_t i64, TimeValue time, std::int32_t i32, double d, const std::u16string& s) {
      ++rows;
      EXPECT_EQ(i64, c.asInt64);
      EXPECT_EQ(static_cast<std::int64_t>(time), c.asTime);
      EXPECT_EQ(i32, c.asInt32);
      EXPECT_EQ(d, c.asDouble);
      EXPECT_EQ(s, c.asText);
    });
    EXPECT_EQ(rows, 1);
  }
}

// An integer read as a string is the text SQLite itself gives it, to the extremes of 64 bits.
TEST_F(DataBaseTest, IntegerReadAsStringIsSqlitesOwnText) {
  Handle handle(Location().c_str());
  // Each row carries the integer and SQLite's own cast of it, so the expected text needs no table
  // here. The subtraction reaches the smallest 64-bit integer.
  Statement statement(handle, u"SELECT column1, CAST(column1 AS TEXT) FROM (VALUES (0), (-1), (7), (1099511627781), "
                              u"(9223372036854775807), (-9223372036854775807 - 1), (-100000));");
  int rows = 0;
  statement.ForEachRow([&](const std::u16string& integer, const std::u16string& text) {
    ++rows;
    EXPECT_EQ(integer, text);
  });
  EXPECT_EQ(rows, 7);
}

// A text read as a string is the UTF-16 SQLite itself gives (sqlite3_column_text16), whatever
// the bytes: well-formed, the noncharacters SQLite replaces, ill-formed, a NUL inside, and in a
// database kept in UTF-16 as well as in UTF-8.
TEST_F(DataBaseTest, TextReadAsStringIsSqlitesOwnUtf16) {
  // A cast from blob to text keeps the bytes and takes them in the database's encoding, so
  // ill-formed text can be stored and the same bytes mean different text in the two files.
  // X'610062' has a zero byte in the middle. The last two values are a real and a blob, also read
  // as strings.
  const char* values =
      "('abc'), ('Толуол'), (''), (CAST(X'F09F9880' AS TEXT)), (CAST(X'EFBFBF' AS TEXT)), (CAST(X'EFBFBE' AS TEXT)),"
      " (CAST(X'C0AF' AS TEXT)), (CAST(X'EDA080' AS TEXT)), (CAST(X'FF41' AS TEXT)), (CAST(X'41E282' AS TEXT)),"
      " (CAST(X'610062' AS TEXT)), (CAST(X'F4908080' AS TEXT)), (2.5), (X'616263')";
  for (const char* encoding : {"UTF-8", "UTF-16le"}) {
    SCOPED_TRACE(encoding);
    const std::filesystem::path texts = dir / (std::string("texts-") + encoding + ".db");
    std::vector<std::u16string> expected;
    {
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open(texts.c_str(), &raw), SQLITE_OK);
      // Closes the connection at the end of the block, also when a later ASSERT returns early.
      std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
      const std::string sql = std::string("PRAGMA encoding = '") + encoding + "'; CREATE TABLE t(x); INSERT INTO t VALUES " +
                              values + ";";
      ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
      sqlite3_stmt* select = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT x FROM t ORDER BY rowid;", -1, &select, nullptr), SQLITE_OK);
      while (sqlite3_step(select) == SQLITE_ROW) {
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(select, 0));
        // The length is taken in bytes and halved to UTF-16 units. Without an explicit length the
        // text would end at the NUL inside it.
        expected.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes16(select, 0)) / 2);
      }
      // Must come before the block ends, since sqlite3_close refuses a connection that still has
      // statements.
      sqlite3_finalize(select);
    }
    ASSERT_EQ(expected.size(), 14u);
    Handle handle(Wide(texts).c_str());
    Statement statement(handle, u"SELECT x FROM t ORDER BY rowid;");
    std::size_t row = 0;
    statement.ForEachRow([&](const std::u16string& text) {
      // Inside the lambda this returns from the callback only; it keeps a surplus row from
      // indexing past the expected texts.
      ASSERT_LT(row, expected.size());
      EXPECT_EQ(text, expected[row]) << "row " << row;
      ++row;
    });
    EXPECT_EQ(row, expected.size());
  }
}

TEST_F(DataBaseTest, ColumnsBeyondTheRowAndNoMatchingRowGiveDefaultsOrNothing) {
  Handle handle(Location().c_str());
  Statement beyond(handle, u"SELECT x FROM v WHERE k = ?;");
  beyond.Bind(1, 2);
  int rows = 0;
  // The query yields one column, so the second and third parameters have none and get the same
  // defaults as NULL.
  beyond.ForEachRow([&](std::int64_t x, std::int64_t missing, std::u16string missingText) {
    ++rows;
    EXPECT_EQ(x, 42);
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(missingText, u"");
  });
  EXPECT_EQ(rows, 1);

  Statement none(handle, u"SELECT x FROM v WHERE k = ?;");
  none.Bind(1, 99);
  none.ForEachRow([](std::int64_t) { ADD_FAILURE() << "no row expected"; });
}

TEST_F(DataBaseTest, IdentifierIsBoundWithoutSign) {
  HostDatabaseWriter(file).Execute("INSERT INTO v VALUES(4294967295, 'high');");
  Handle handle(Location().c_str());
  Statement statement(handle, u"SELECT x FROM v WHERE k = ?;");
  // Bound as a signed 32-bit number this would be -1, no row would match and seen would stay
  // empty.
  statement.Bind(1, 0xFFFFFFFFu);
  std::u16string seen;
  statement.ForEachRow([&](std::u16string x) { seen = x; });
  EXPECT_EQ(seen, u"high");
}

TEST_F(DataBaseTest, StatementIsFinalizedAfterItsRowsAndOnAnException) {
  Handle handle(Location().c_str());
  {
    Statement statement(handle, u"SELECT k FROM v;");
    statement.ForEachRow([](std::int64_t) {});
    // Asked with a null statement, sqlite3_next_stmt gives the connection's first open one, so
    // null means the statement was finalized although its object is still alive.
    EXPECT_EQ(sqlite3_next_stmt(handle.get(), nullptr), nullptr);
    statement.ForEachRow([](std::int64_t) { ADD_FAILURE() << "a finished statement delivers no rows"; });
  }
  struct Stop {};
  {
    Statement statement(handle, u"SELECT k FROM v;");
    EXPECT_THROW(statement.ForEachRow([](std::int64_t) { throw Stop{}; }), Stop);
    // After an exception from the callback the statement stays open until its destructor runs at
    // the end of the block.
    EXPECT_NE(sqlite3_next_stmt(handle.get(), nullptr), nullptr);
  }
  EXPECT_EQ(sqlite3_next_stmt(handle.get(), nullptr), nullptr);
}

TEST_F(DataBaseTest, ForeignKeysAreEnforcedOnTheConnection) {
  Handle handle(Location().c_str());
  Statement statement(handle, u"PRAGMA foreign_keys;");
  // Starts at -1 so that a missing row is not mistaken for 0, the value for switched off.
  std::int32_t on = -1;
  statement.ForEachRow([&](std::int32_t value) { on = value; });
  EXPECT_EQ(on, 1);
}

// Where a failure happened decides the message and the statement text.
TEST_F(DataBaseTest, MissingFileFailsToOpenAndIsNotCreated) {
  const std::filesystem::path missing = dir / "none.db";
  SqlException e = Catch([&] { Handle handle(Wide(missing).c_str()); });
  EXPECT_EQ(e.m_code, SQLITE_CANTOPEN);
  EXPECT_STREQ(e.what(), "unable to open database file");
  // A failed open sets the statement text, whereas a failed prepare leaves it unset.
  ASSERT_TRUE(e.m_sql.has_value());
  EXPECT_EQ(*e.m_sql, "");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(DataBaseTest, MissingTableFailsToPrepareWithNullStatementText) {
  Handle handle(Location().c_str());
  SqlException e = Catch([&] { Statement statement(handle, u"SELECT id FROM [missing] WHERE id = ?;"); });
  EXPECT_EQ(e.m_code, SQLITE_ERROR);
  EXPECT_STREQ(e.what(), "no such table: missing");
  EXPECT_FALSE(e.m_sql.has_value());
}

TEST_F(DataBaseTest, StepFailureMidwayDeliversEarlierRowsAndCarriesTheGenericText) {
  Handle handle(Location().c_str());
  const char16_t* text = u"SELECT k, abs(k) FROM n ORDER BY rowid;";
  Statement statement(handle, text);
  std::vector<std::int64_t> seen;
  SqlException e = Catch([&] { statement.ForEachRow([&](std::int64_t k, std::int64_t) { seen.push_back(k); }); });
  // Rows 1 and 2 arrive before abs() fails on the third; the row holding 4 is not reached.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(e.m_code, SQLITE_ERROR);
  EXPECT_STREQ(e.what(), sqlite3_errstr(SQLITE_ERROR));  // not the connection's "integer overflow"
  ASSERT_TRUE(e.m_sql.has_value());
  EXPECT_EQ(*e.m_sql, platform::ToUtf8(text));
}

TEST_F(DataBaseTest, ConnectionIsReadOnly) {
  const std::string before = ReadBytes(file);
  Handle handle(Location().c_str());
  Statement statement(handle, u"INSERT INTO v VALUES(9, 9);");
  // Preparing the INSERT succeeds; the refusal comes when it is stepped.
  SqlException e = Catch([&] { statement.ForEachRow([] {}); });
  EXPECT_EQ(e.m_code, SQLITE_READONLY);
  EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(DataBaseTest, NullLocationOpensAnEmptyPrivateDatabase) {
  Handle handle(nullptr);
  // Opening succeeds, so the error is the missing table found while preparing.
  SqlException e = Catch([&] { Statement statement(handle, u"SELECT id FROM [assay] WHERE id = ?;"); });
  EXPECT_EQ(e.m_code, SQLITE_ERROR);
  EXPECT_FALSE(e.m_sql.has_value());
}

// The location is a plain file name: a text in URI form names a file, its parameters do nothing.
TEST_F(DataBaseTest, LocationInUriFormIsAPlainFileName) {
  // Relative names need the temporary folder as current directory. That setting belongs to the
  // whole process, so the destructor puts the old one back however the test ends.
  struct WorkIn {
    explicit WorkIn(const std::filesystem::path& p) : old(std::filesystem::current_path()) { std::filesystem::current_path(p); }
    ~WorkIn() { std::filesystem::current_path(old); }
    std::filesystem::path old;
  } workIn(dir.path());

  std::filesystem::copy_file(file, dir / "file:host.db");
  Handle literal(u"file:host.db");
  std::int64_t count = 0;
  Statement statement(literal, u"SELECT count(*) FROM v;");
  statement.ForEachRow([&](std::int64_t n) { count = n; });
  EXPECT_EQ(count, 8);

  // As a URI this would open an empty database in memory; as a file name it names no file.
  SqlException e = Catch([&] { Handle uri((u"file:" + Location() + u"?mode=memory").c_str()); });
  EXPECT_EQ(e.m_code, SQLITE_CANTOPEN);
}

TEST_F(DataBaseTest, DatabaseLockedByAnotherConnectionFailsAtOnce) {
  Handle handle(Location().c_str());
  // Prepared before the lock is taken, so its failure comes from stepping and carries the
  // statement text.
  Statement prepared(handle, u"SELECT k FROM v;");
  HostDatabaseWriter other(file);
  other.Execute("BEGIN EXCLUSIVE; INSERT INTO v VALUES(10, 10);");

  SqlException step = Catch([&] { prepared.ForEachRow([](std::int64_t) {}); });
  EXPECT_EQ(step.m_code, SQLITE_BUSY);
  EXPECT_STREQ(step.what(), "database is locked");
  EXPECT_EQ(step.m_sql, std::optional<std::string>("SELECT k FROM v;"));

  Handle late(Location().c_str());
  // With the lock already held, preparing fails because SQLite must first read the schema from the
  // file.
  SqlException prepare = Catch([&] { Statement statement(late, u"SELECT k FROM v;"); });
  EXPECT_EQ(prepare.m_code, SQLITE_BUSY);
  other.Execute("ROLLBACK;");
}

}  // namespace
