#pragma once
// Creates and fills a host analysis database (tables `assay` and `peak`), as the host does.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/writer/HostAnalysis.h"

class HostDatabaseWriter {
 public:
  // Opens the database at `file`, creating it and its schema when missing; an existing
  // database is left as it stands. Throws
  // std::runtime_error with SQLite's message.
  explicit HostDatabaseWriter(const std::filesystem::path& file);
  HostDatabaseWriter(const HostDatabaseWriter&) = delete;
  HostDatabaseWriter& operator=(const HostDatabaseWriter&) = delete;
  ~HostDatabaseWriter();

  // Writes the analysis's chromatogram file (unless `writeFile` is false or `file` empty),
  // then its `assay` row and `peak` rows in one transaction. Returns the analysis id.
  std::int64_t AddAnalysis(const HostAnalysis& analysis);
  // The same for many, in one transaction.
  std::vector<std::int64_t> AddAnalyses(const std::vector<HostAnalysis>& analyses);

  // Runs SQL as it stands (for tests that damage or alter a database).
  void Execute(const std::string& sql);

  sqlite3* get() const { return m_db.get(); }

 private:
  std::int64_t Insert(const HostAnalysis& analysis);

  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  std::unique_ptr<sqlite3, Close> m_db;
  std::unique_ptr<sqlite3_stmt, Finalize> m_insertAssay;
  std::unique_ptr<sqlite3_stmt, Finalize> m_insertPeak;
};
