#pragma once
// Creates and fills a host analysis database (tables `assay` and `peak`), as the host does.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/writer/ChromatogramContent.h"
#include "host/writer/HostAnalysis.h"

class HostDatabaseWriter {
 public:
  // Opens the database at `file`, creating it and its schema when missing; an existing
  // database is left as it stands. A database another program is writing is waited for up to
  // two seconds at every statement. Throws std::runtime_error with SQLite's message.
  explicit HostDatabaseWriter(const std::filesystem::path& file);
  HostDatabaseWriter(const HostDatabaseWriter&) = delete;
  HostDatabaseWriter& operator=(const HostDatabaseWriter&) = delete;
  ~HostDatabaseWriter();

  // Within a transaction opened by Execute("BEGIN IMMEDIATE") each of the calls below is a
  // savepoint of it, and its chromatogram file stays whatever the transaction's end.
  // Writes the analysis's `assay` row and `peak` rows and its chromatogram file (unless
  // `writeFile` is false or `file` empty) in one transaction: on any failure the database
  // and the folder are left as they were (a file written for it is removed). Returns the id.
  std::int64_t AddAnalysis(const HostAnalysis& analysis);
  // The same with the chromatogram file's bytes given as they are. Their passport carries the
  // analysis's GUID, so the analysis must have its `uuid` (std::invalid_argument otherwise).
  std::int64_t AddAnalysis(const HostAnalysis& analysis, std::string_view fileBytes);
  // The same for many, in one transaction.
  std::vector<std::int64_t> AddAnalyses(const std::vector<HostAnalysis>& analyses);

  // Throws std::runtime_error naming what is missing when the database lacks a table or
  // column of the host's schema.
  void CheckSchema();
  // The analyses imported from a file with this checksum, oldest first.
  std::vector<std::int64_t> ImportedFrom(const std::string& checksum);
  // Whether an analysis row, marked deleted or not, names this chromatogram file.
  bool NamesFile(const std::filesystem::path& file);

  // Runs SQL as it stands (for tests that damage or alter a database).
  void Execute(const std::string& sql);

  sqlite3* get() const { return m_db.get(); }

 private:
  class WrittenFiles;
  std::int64_t Insert(const HostAnalysis& analysis, const std::string_view* fileBytes, WrittenFiles& written);

  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  // The statement kept in `kept`, prepared on its first use, ready for new bindings.
  sqlite3_stmt* Kept(std::unique_ptr<sqlite3_stmt, Finalize>& kept, const char* sql, const char* what);

  std::unique_ptr<sqlite3, Close> m_db;
  std::unique_ptr<sqlite3_stmt, Finalize> m_insertAssay;
  std::unique_ptr<sqlite3_stmt, Finalize> m_insertPeak;
  std::unique_ptr<sqlite3_stmt, Finalize> m_insertSource;  // kept from the first file with a checksum
  std::unique_ptr<sqlite3_stmt, Finalize> m_importedFrom;  // kept once the table exists
};
