// Creates, fills, upgrades and edits a host analysis database as the host does.
#include "host/writer/HostDatabaseWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <stdexcept>

#include "host/writer/ChromatogramWriter.h"
#include "platform/Text.h"

namespace {

constexpr int kBusyMilliseconds = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS assay(id INTEGER PRIMARY KEY, uuid TEXT, date INTEGER, filename TEXT,"
    " sample TEXT, mixture TEXT, iscalibration INTEGER DEFAULT 0, atmpressure REAL, airtemp REAL,"
    " ishidden INTEGER DEFAULT 0, isdeleted INTEGER DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS peak(id INTEGER PRIMARY KEY, assayid INTEGER REFERENCES assay(id), nameid,"
    " name TEXT, area REAL, time REAL, height REAL, channel INTEGER, front REAL, back REAL,"
    " basecode TEXT, basestart REAL, baseend REAL);"
    "CREATE INDEX IF NOT EXISTS peak_assay ON peak(assayid, time);";

// What this version adds to a peak row: how its baseline was drawn and the baseline's levels
// at the peak's limits. Rows written before have NULL there: no code, no levels.
constexpr std::pair<const char*, const char*> kBaselineColumns[] = {
    {"basecode", "TEXT"}, {"basestart", "REAL"}, {"baseend", "REAL"}};

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(db, what);
}

std::u16string ColumnText(sqlite3_stmt* s, int column) {
  const void* text = sqlite3_column_text16(s, column);
  if (!text) return {};
  return std::u16string(static_cast<const char16_t*>(text),
                        static_cast<std::size_t>(sqlite3_column_bytes16(s, column)) / sizeof(char16_t));
}

void BindText(sqlite3_stmt* s, int i, const std::u16string& text, bool nullWhenEmpty) {
  if (nullWhenEmpty && text.empty())
    sqlite3_bind_null(s, i);
  else
    sqlite3_bind_text16(s, i, text.data(), static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

// Commits at the end of a scope that was left normally; rolls back otherwise. The write lock
// is taken at the start, so the next free id cannot be taken by another writer meanwhile.
// Inside a transaction the caller opened (a batch), it is a savepoint of that transaction.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : m_db(db), m_nested(sqlite3_get_autocommit(db) == 0) {
    Check(db, sqlite3_exec(db, m_nested ? "SAVEPOINT analysis" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "BEGIN");
  }
  ~Transaction() {
    if (m_db)
      sqlite3_exec(m_db, m_nested ? "ROLLBACK TO analysis; RELEASE analysis" : "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Check(m_db, sqlite3_exec(m_db, m_nested ? "RELEASE analysis" : "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
    m_db = nullptr;
  }

 private:
  sqlite3* m_db;
  bool m_nested;
};

// The integration method that made an analysis's peaks (its name and its JSON text), and when.
constexpr const char* kIntegrationTable =
    "CREATE TABLE IF NOT EXISTS integration(assayid INTEGER PRIMARY KEY REFERENCES assay(id), name TEXT,"
    " method TEXT NOT NULL, date INTEGER)";

void BindLevel(sqlite3_stmt* s, int i, double level) {
  if (std::isfinite(level))
    sqlite3_bind_double(s, i, level);
  else
    sqlite3_bind_null(s, i);
}

constexpr const char* kSourceTable =
    "CREATE TABLE IF NOT EXISTS aiasource(assayid INTEGER PRIMARY KEY REFERENCES assay(id), checksum TEXT NOT NULL,"
    " file TEXT);"
    "CREATE INDEX IF NOT EXISTS aiasource_checksum ON aiasource(checksum);";

}  // namespace

// The chromatogram files a transaction wrote; removed again unless it commits.
class HostDatabaseWriter::WrittenFiles {
 public:
  WrittenFiles() = default;
  WrittenFiles(const WrittenFiles&) = delete;
  WrittenFiles& operator=(const WrittenFiles&) = delete;
  ~WrittenFiles() {
    std::error_code ignored;
    for (const std::filesystem::path& file : m_files) std::filesystem::remove(file, ignored);
  }
  void Add(const std::filesystem::path& file) { m_files.push_back(file); }
  void Keep() { m_files.clear(); }

 private:
  std::vector<std::filesystem::path> m_files;
};

HostDatabaseWriter::HostDatabaseWriter(const std::filesystem::path& file, Open mode) {
  sqlite3* db = nullptr;
  const int flags = mode == Open::ReadOnly            ? SQLITE_OPEN_READONLY
                    : mode == Open::CreateWhenMissing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                      : SQLITE_OPEN_READWRITE;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  m_db.reset(db);
  if (rc != SQLITE_OK) Fail(db, "open " + file.string());
  // Another program's short write is waited for, from the first read of the schema on.
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  // A file the process may not write opens read-only all the same: it is said now, before a
  // caller makes anything (a folder, a file) for what it could never record.
  if (mode != Open::ReadOnly && sqlite3_db_readonly(db, "main") == 1)
    throw std::runtime_error("open " + file.string() + ": " + sqlite3_errstr(SQLITE_READONLY));
  // Only an empty database gets the schema: one that exists is written as it stands.
  auto empty = [&] {
    int objects = 0;
    Check(db,
          sqlite3_exec(
              db, "SELECT count(*) FROM sqlite_master",
              [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
                return 0;
              },
              &objects, nullptr),
          "schema");
    return objects == 0;
  };
  if (mode != Open::CreateWhenMissing || !empty()) return;
  // The whole schema in one transaction, or none of it: a database left with only some of its
  // tables would be refused by every later import. Asked again under the write lock, since
  // another program may be making it at the same moment. The message is taken before the
  // rollback, so that it says the first fault.
  Transaction transaction(db);
  if (empty()) Check(db, sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), "schema");
  transaction.Commit();
}

HostDatabaseWriter::~HostDatabaseWriter() = default;

void HostDatabaseWriter::Execute(const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(m_db.get(), sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + message);
  }
}

sqlite3_stmt* HostDatabaseWriter::Kept(Statement& kept, const char* sql, const char* what) {
  if (!kept) {
    sqlite3_stmt* prepared = nullptr;
    Check(m_db.get(), sqlite3_prepare_v2(m_db.get(), sql, -1, &prepared, nullptr), what);
    kept.reset(prepared);
  }
  sqlite3_reset(kept.get());
  sqlite3_clear_bindings(kept.get());
  return kept.get();
}

std::int64_t HostDatabaseWriter::Insert(const HostAnalysis& a, const std::string_view* fileBytes,
                                        WrittenFiles& written) {
  sqlite3* db = m_db.get();
  // The id is settled first: the row's uuid and the file's passport carry a GUID made from it.
  HostAnalysis named = a;
  if (named.id == 0) {
    sqlite3_stmt* q = nullptr;
    Check(db, sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(id), 0) + 1 FROM assay", -1, &q, nullptr), "next id");
    Statement next(q);
    Check(db, sqlite3_step(q), "next id");
    named.id = sqlite3_column_int64(q, 0);
  }
  if (named.uuid.empty()) named.uuid = ChromatogramWriter::GuidOf(named.id);
  const std::int64_t id = named.id;

  // Prepared on first use, so that a writer can still run SQL on a database whose schema a
  // test has altered.
  sqlite3_stmt* s = Kept(m_insertAssay,
                         "INSERT INTO assay(id, uuid, date, filename, sample, mixture, iscalibration, atmpressure,"
                         " airtemp, ishidden, isdeleted) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                         "prepare assay");
  sqlite3_bind_int64(s, 1, id);
  BindText(s, 2, named.uuid, false);
  sqlite3_bind_int64(s, 3, a.date);
  BindText(s, 4, a.file.empty() ? std::u16string() : platform::FromUtf8(a.file.string()), true);
  BindText(s, 5, a.sample, false);
  BindText(s, 6, a.mixture, false);
  sqlite3_bind_int(s, 7, a.calibration ? 1 : 0);
  sqlite3_bind_double(s, 8, a.atmPressure);
  sqlite3_bind_double(s, 9, a.airTemperature);
  sqlite3_bind_int(s, 10, a.hidden ? 1 : 0);
  sqlite3_bind_int(s, 11, a.deleted ? 1 : 0);
  Check(db, sqlite3_step(s), "insert assay");

  InsertPeaks(id, a.peaks);
  if (!a.integrationMethod.empty()) RecordIntegration(id, a.integrationName, a.integrationMethod);

  if (!a.sourceChecksum.empty()) {
    Check(db, sqlite3_exec(db, kSourceTable, nullptr, nullptr, nullptr), "aiasource");
    // Kept for the next file: the table is made (if a rollback took it) before every use, and
    // SQLite prepares a statement again by itself when its table was made again.
    sqlite3_stmt* q =
        Kept(m_insertSource, "INSERT INTO aiasource(assayid, checksum, file) VALUES(?,?,?)", "insert aiasource");
    sqlite3_bind_int64(q, 1, id);
    sqlite3_bind_text(q, 2, a.sourceChecksum.data(), static_cast<int>(a.sourceChecksum.size()), SQLITE_TRANSIENT);
    BindText(q, 3, a.sourceFile, true);
    Check(db, sqlite3_step(q), "insert aiasource");
  }

  // The file goes last: every row is in place, only the commit can still fail.
  if (a.writeFile && !a.file.empty()) {
    if (fileBytes) {
      ChromatogramWriter::Write(a.file, *fileBytes);
    } else {
      ChromatogramWriter::Write(a.file, ChromatogramWriter::ContentOf(named));
    }
    written.Add(a.file);
  }
  return id;
}

void HostDatabaseWriter::InsertPeaks(std::int64_t assayId, const std::vector<HostPeak>& peaks) {
  sqlite3* db = m_db.get();
  sqlite3_stmt* p = Kept(m_insertPeak,
                         "INSERT INTO peak(assayid, nameid, name, area, time, height, channel, front, back, basecode,"
                         " basestart, baseend) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
                         "prepare peak");
  for (const HostPeak& peak : peaks) {
    sqlite3_reset(p);
    sqlite3_clear_bindings(p);
    sqlite3_bind_int64(p, 1, assayId);
    if (peak.nameId != 0) sqlite3_bind_int64(p, 2, peak.nameId);
    BindText(p, 3, peak.name, true);
    sqlite3_bind_double(p, 4, peak.area);
    sqlite3_bind_double(p, 5, peak.time);
    sqlite3_bind_double(p, 6, peak.height);
    sqlite3_bind_int(p, 7, peak.channel);
    sqlite3_bind_double(p, 8, peak.front);
    sqlite3_bind_double(p, 9, peak.back);
    if (!peak.baselineCode.empty())
      sqlite3_bind_text(p, 10, peak.baselineCode.data(), static_cast<int>(peak.baselineCode.size()), SQLITE_TRANSIENT);
    BindLevel(p, 11, peak.baselineStart);
    BindLevel(p, 12, peak.baselineEnd);
    Check(db, sqlite3_step(p), "insert peak");
  }
}

void HostDatabaseWriter::RecordIntegration(std::int64_t assayId, const std::u16string& name,
                                           const std::string& method) {
  sqlite3* db = m_db.get();
  // Made before every use, as the import source's table: a rollback may have taken it.
  Check(db, sqlite3_exec(db, kIntegrationTable, nullptr, nullptr, nullptr), "integration");
  sqlite3_stmt* q = Kept(m_recordIntegration,
                         "INSERT OR REPLACE INTO integration(assayid, name, method, date)"
                         " VALUES(?,?,?,CAST(strftime('%s','now') AS INTEGER))",
                         "record integration");
  sqlite3_bind_int64(q, 1, assayId);
  BindText(q, 2, name, true);
  sqlite3_bind_text(q, 3, method.data(), static_cast<int>(method.size()), SQLITE_TRANSIENT);
  Check(db, sqlite3_step(q), "record integration");
}

std::int64_t HostDatabaseWriter::AddAnalysis(const HostAnalysis& analysis) {
  UpgradeUnlessNested();
  WrittenFiles written;
  Transaction transaction(m_db.get());
  std::int64_t id = Insert(analysis, nullptr, written);
  transaction.Commit();
  written.Keep();
  return id;
}

std::int64_t HostDatabaseWriter::AddAnalysis(const HostAnalysis& analysis, std::string_view fileBytes) {
  if (analysis.uuid.empty()) throw std::invalid_argument("a chromatogram file's bytes without the analysis's GUID");
  UpgradeUnlessNested();
  WrittenFiles written;
  Transaction transaction(m_db.get());
  std::int64_t id = Insert(analysis, &fileBytes, written);
  transaction.Commit();
  written.Keep();
  return id;
}

std::vector<std::int64_t> HostDatabaseWriter::AddAnalyses(const std::vector<HostAnalysis>& analyses) {
  UpgradeUnlessNested();
  WrittenFiles written;
  Transaction transaction(m_db.get());
  std::vector<std::int64_t> ids;
  ids.reserve(analyses.size());
  for (const HostAnalysis& a : analyses) ids.push_back(Insert(a, nullptr, written));
  transaction.Commit();
  written.Keep();
  return ids;
}

namespace {

std::vector<std::string> ColumnsOf(sqlite3* db, const char* table) {
  sqlite3_stmt* q = nullptr;
  Check(db, sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &q, nullptr), "schema");
  DataBase::StatementOwner info(q);
  sqlite3_bind_text(q, 1, table, -1, SQLITE_STATIC);
  std::vector<std::string> present;
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW)
    present.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
  Check(db, rc, "schema");
  return present;
}

bool Has(const std::vector<std::string>& columns, const char* column) {
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

}  // namespace

void HostDatabaseWriter::CheckSchema() {
  sqlite3* db = m_db.get();
  const std::pair<const char*, std::vector<const char*>> tables[] = {
      {"assay", {"id", "uuid", "date", "filename", "sample", "mixture", "iscalibration", "atmpressure", "airtemp",
                 "ishidden", "isdeleted"}},
      {"peak", {"id", "assayid", "nameid", "name", "area", "time", "height", "channel", "front", "back"}}};
  for (const auto& [table, columns] : tables) {
    const std::vector<std::string> present = ColumnsOf(db, table);
    if (present.empty()) throw std::runtime_error(std::string("not the host's analysis database: no table ") + table);
    for (const char* column : columns)
      if (!Has(present, column))
        throw std::runtime_error(std::string("not the host's analysis database: table ") + table + " has no column " +
                                 column);
  }
}

void HostDatabaseWriter::UpgradeSchema() {
  CheckSchema();
  auto complete = [&] {
    const std::vector<std::string> present = ColumnsOf(m_db.get(), "peak");
    return std::all_of(std::begin(kBaselineColumns), std::end(kBaselineColumns),
                       [&](const auto& column) { return Has(present, column.first); });
  };
  if (complete()) return;  // nothing to write: a read-only database of this host still serves
  Transaction transaction(m_db.get());
  // Asked again under the write lock: another program may have added them meanwhile.
  const std::vector<std::string> present = ColumnsOf(m_db.get(), "peak");
  for (const auto& [column, type] : kBaselineColumns)
    if (!Has(present, column)) Execute(std::string("ALTER TABLE peak ADD COLUMN ") + column + " " + type);
  transaction.Commit();
  // A kept insert was prepared for the table as it was.
  m_insertPeak.reset();
}

HostDatabaseWriter::Statement HostDatabaseWriter::Prepare(const std::string& sql, const char* what) {
  sqlite3_stmt* q = nullptr;
  const int rc = sqlite3_prepare_v2(m_db.get(), sql.c_str(), -1, &q, nullptr);
  Statement statement(q);
  Check(m_db.get(), rc, what);
  return statement;
}

void HostDatabaseWriter::RemoveRows(const char* table, const char* key, std::int64_t assayId) {
  Statement q = Prepare(std::string("DELETE FROM ") + table + " WHERE " + key + " = ?", "remove rows");
  sqlite3_bind_int64(q.get(), 1, assayId);
  Check(m_db.get(), sqlite3_step(q.get()), "remove rows");
}

void HostDatabaseWriter::UpgradeUnlessNested() {
  // Within a caller's transaction the caller has upgraded first (an ALTER there would go with
  // its rollback).
  if (sqlite3_get_autocommit(m_db.get())) UpgradeSchema();
}

std::optional<std::u16string> HostDatabaseWriter::FileOf(std::int64_t assayId) {
  Statement q = Prepare("SELECT filename FROM assay WHERE id = ? AND isdeleted = 0", "analysis");
  sqlite3_bind_int64(q.get(), 1, assayId);
  const int rc = sqlite3_step(q.get());
  Check(m_db.get(), rc, "analysis");
  if (rc != SQLITE_ROW) return std::nullopt;
  return ColumnText(q.get(), 0);
}

std::vector<std::int64_t> HostDatabaseWriter::AnalysesNaming(const std::u16string& file) {
  Statement q = Prepare("SELECT id FROM assay WHERE filename = ? AND isdeleted = 0 ORDER BY id", "analyses");
  BindText(q.get(), 1, file, false);
  std::vector<std::int64_t> ids;
  int rc;
  while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(q.get(), 0));
  Check(m_db.get(), rc, "analyses");
  return ids;
}

std::optional<std::u16string> HostDatabaseWriter::IntegrationOf(std::int64_t assayId) {
  if (!HasTable("integration")) return std::nullopt;  // nothing was integrated with a method yet
  Statement q = Prepare("SELECT name FROM integration WHERE assayid = ?", "integration");
  sqlite3_bind_int64(q.get(), 1, assayId);
  const int rc = sqlite3_step(q.get());
  Check(m_db.get(), rc, "integration");
  if (rc != SQLITE_ROW) return std::nullopt;
  return ColumnText(q.get(), 0);
}

std::vector<HostDatabaseWriter::StoredPeak> HostDatabaseWriter::PeaksOf(std::int64_t assayId) {
  // A database of an older host has no baseline columns: its peaks have no code and no levels.
  const bool baselines = Has(ColumnsOf(m_db.get(), "peak"), "basecode");
  Statement statement = Prepare(std::string("SELECT id, nameid, name, area, time, height, channel, front, back, ") +
                                    (baselines ? "basecode, basestart, baseend" : "NULL, NULL, NULL") +
                                    " FROM peak WHERE assayid = ? ORDER BY channel, time, id",
                                "peaks");
  sqlite3_stmt* q = statement.get();
  sqlite3_bind_int64(q, 1, assayId);
  std::vector<StoredPeak> peaks;
  int rc;
  auto level = [&](int column) {
    return sqlite3_column_type(q, column) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                         : sqlite3_column_double(q, column);
  };
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    StoredPeak stored;
    stored.id = sqlite3_column_int64(q, 0);
    HostPeak& p = stored.peak;
    p.nameId = sqlite3_column_int64(q, 1);
    p.name = ColumnText(q, 2);
    p.area = sqlite3_column_double(q, 3);
    p.time = sqlite3_column_double(q, 4);
    p.height = sqlite3_column_double(q, 5);
    p.channel = sqlite3_column_int(q, 6);
    p.front = sqlite3_column_double(q, 7);
    p.back = sqlite3_column_double(q, 8);
    if (const unsigned char* code = sqlite3_column_text(q, 9)) p.baselineCode = reinterpret_cast<const char*>(code);
    p.baselineStart = level(10);
    p.baselineEnd = level(11);
    peaks.push_back(std::move(stored));
  }
  Check(m_db.get(), rc, "peaks");
  return peaks;
}

void HostDatabaseWriter::ReplacePeaks(std::int64_t assayId, const std::vector<HostPeak>& peaks,
                                      const std::u16string& methodName, const std::string& method) {
  Transaction transaction(m_db.get());
  if (!FileOf(assayId)) throw std::runtime_error("there is no analysis " + std::to_string(assayId));
  RemoveRows("peak", "assayid", assayId);
  InsertPeaks(assayId, peaks);
  RecordIntegration(assayId, methodName, method);
  transaction.Commit();
}

bool HostDatabaseWriter::NamePeak(std::int64_t assayId, std::int64_t peakId, double time, const std::u16string& name) {
  Transaction transaction(m_db.get());
  Statement q = Prepare("UPDATE peak SET name = ?, nameid = NULL WHERE id = ? AND assayid = ? AND time = ?", "name peak");
  BindText(q.get(), 1, name, true);
  sqlite3_bind_int64(q.get(), 2, peakId);
  sqlite3_bind_int64(q.get(), 3, assayId);
  sqlite3_bind_double(q.get(), 4, time);
  Check(m_db.get(), sqlite3_step(q.get()), "name peak");
  const bool named = sqlite3_changes(m_db.get()) == 1;
  transaction.Commit();
  return named;
}

bool HostDatabaseWriter::HasTable(const char* table) { return !ColumnsOf(m_db.get(), table).empty(); }

std::optional<HostDatabaseWriter::Removed> HostDatabaseWriter::RemoveAnalysis(std::int64_t assayId) {
  Transaction transaction(m_db.get());
  Removed removed;
  {
    Statement q = Prepare(
        "SELECT filename, (SELECT count(*) FROM assay o WHERE o.filename = a.filename AND o.id <> a.id)"
        " FROM assay a WHERE id = ?",
        "analysis");
    sqlite3_bind_int64(q.get(), 1, assayId);
    const int rc = sqlite3_step(q.get());
    Check(m_db.get(), rc, "analysis");
    if (rc != SQLITE_ROW) return std::nullopt;
    removed.file = ColumnText(q.get(), 0);
    removed.fileShared = sqlite3_column_int64(q.get(), 1) > 0;
  }
  RemoveRows("peak", "assayid", assayId);
  for (const char* table : {"aiasource", "integration"})
    if (HasTable(table)) RemoveRows(table, "assayid", assayId);
  RemoveRows("assay", "id", assayId);
  transaction.Commit();
  return removed;
}

bool HostDatabaseWriter::NamesFile(const std::filesystem::path& file) {
  Statement q = Prepare("SELECT EXISTS(SELECT 1 FROM assay WHERE filename = ?)", "select assay");
  BindText(q.get(), 1, platform::FromUtf8(file.string()), false);
  Check(m_db.get(), sqlite3_step(q.get()), "select assay");
  return sqlite3_column_int(q.get(), 0) != 0;
}

std::vector<std::int64_t> HostDatabaseWriter::ImportedFrom(const std::string& checksum) {
  sqlite3* db = m_db.get();
  std::vector<std::int64_t> ids;
  const bool reused = m_importedFrom != nullptr;
  if (!reused) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT assayid FROM aiasource WHERE checksum = ? ORDER BY assayid", -1, &q,
                           nullptr) != SQLITE_OK) {
      sqlite3_finalize(q);
      return ids;  // no import yet
    }
    m_importedFrom.reset(q);
  }
  sqlite3_stmt* q = m_importedFrom.get();
  sqlite3_reset(q);
  sqlite3_bind_text(q, 1, checksum.data(), static_cast<int>(checksum.size()), SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(q, 0));
  if (rc != SQLITE_DONE) {
    const std::string why = std::string("aiasource: ") + sqlite3_errmsg(db);
    m_importedFrom.reset();
    // A kept statement whose table a rollback took is asked afresh, as on the first import.
    if (reused) return ImportedFrom(checksum);
    throw std::runtime_error(why);
  }
  sqlite3_reset(q);  // no read left open between imports
  return ids;
}
