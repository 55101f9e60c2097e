#pragma once
// Creates and fills a host analysis database (tables `assay` and `peak`), as the host does.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/SqliteOwners.h"
#include "host/writer/ChromatogramContent.h"
#include "host/writer/HostAnalysis.h"

class HostDatabaseWriter {
 public:
  enum class Open {
    CreateWhenMissing,  // a new database gets the host's schema
    Existing,           // a missing database is an error, never made empty
    ReadOnly,           // only read: nothing is made or written
  };
  // Opens the database at `file`; an existing database is left as it stands (UpgradeSchema
  // brings one of an older host up to date). A database another program is writing is waited
  // for up to two seconds at every statement. Throws std::runtime_error with SQLite's message.
  explicit HostDatabaseWriter(const std::filesystem::path& file, Open mode = Open::CreateWhenMissing);
  HostDatabaseWriter(const HostDatabaseWriter&) = delete;
  HostDatabaseWriter& operator=(const HostDatabaseWriter&) = delete;
  ~HostDatabaseWriter();

  // Within a transaction opened by Execute("BEGIN IMMEDIATE") each of the calls below is a
  // savepoint of it, and its chromatogram file stays whatever the transaction's end; outside
  // one, each upgrades the schema first (UpgradeSchema).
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
  // CheckSchema, then what this host keeps beyond the schema of older ones is added in place
  // (the peak rows' baseline columns; rows written before have none). Writes nothing when the
  // database has it all. Every other call that writes peak rows needs it done.
  void UpgradeSchema();

  // The chromatogram file an analysis names (empty when none); nullopt when there is no such
  // analysis or it is marked deleted.
  std::optional<std::u16string> FileOf(std::int64_t assayId);

  // The analyses (not marked deleted) that name this chromatogram file, by id.
  std::vector<std::int64_t> AnalysesNaming(const std::u16string& file);
  // The name of the integration method recorded with the analysis ("" when it has none);
  // nullopt when no method is recorded (peaks from a file's table, or written as they are).
  std::optional<std::u16string> IntegrationOf(std::int64_t assayId);

  // A peak row as it stands, with its row id.
  struct StoredPeak {
    std::int64_t id = 0;
    HostPeak peak;
  };
  // The analysis's peak rows, by channel and time; in a database of an older host without codes.
  std::vector<StoredPeak> PeaksOf(std::int64_t assayId);
  // The analysis's peak rows replaced by `peaks`, and the integration method that found them
  // recorded (`method`: its JSON text), in one transaction. The chromatogram file stays as
  // it is. Throws std::runtime_error when there is no such analysis.
  void ReplacePeaks(std::int64_t assayId, const std::vector<HostPeak>& peaks, const std::u16string& methodName,
                    const std::string& method);
  // Gives one peak row of the analysis a name (empty: none), in one transaction; its name
  // identifier goes, since it stood for the name before. The row must still have its apex at
  // `time` (a re-integration gives row ids anew): false when it is not there so.
  bool NamePeak(std::int64_t assayId, std::int64_t peakId, double time, const std::u16string& name);

  // An analysis removed from the database: its chromatogram file, and whether another
  // analysis still names that file.
  struct Removed {
    std::u16string file;  // empty when the row named none
    bool fileShared = false;
  };
  // Removes the analysis's rows (peaks, import source, integration, the analysis itself) in
  // one transaction; the chromatogram file is the caller's to remove once this has returned.
  // nullopt when there is no such analysis.
  std::optional<Removed> RemoveAnalysis(std::int64_t assayId);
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
  void InsertPeaks(std::int64_t assayId, const std::vector<HostPeak>& peaks);
  void RemoveRows(const char* table, const char* key, std::int64_t assayId);
  void UpgradeUnlessNested();
  void RecordIntegration(std::int64_t assayId, const std::u16string& name, const std::string& method);
  bool HasTable(const char* table);

  using Statement = DataBase::StatementOwner;
  Statement Prepare(const std::string& sql, const char* what);
  // The statement kept in `kept`, prepared on its first use, ready for new bindings.
  sqlite3_stmt* Kept(Statement& kept, const char* sql, const char* what);

  DataBase::ConnectionOwner m_db;
  Statement m_insertAssay;
  Statement m_insertPeak;
  Statement m_insertSource;  // kept from the first file with a checksum
  Statement m_importedFrom;  // kept once the table exists
  Statement m_recordIntegration;  // kept from the first method recorded
};
