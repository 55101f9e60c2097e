#pragma once
// Imports AIA files into the host: each file becomes one analysis (chromatogram file, `assay`
// row, `peak` rows) in one transaction, or nothing at all.
#include <filesystem>
#include <functional>
#include <vector>
#include <memory>

#include "host/import/ImportOutcome.h"
#include "host/import/ImportScratch.h"
#include "host/import/ImportSettings.h"
#include "host/import/PreparedImport.h"

class HostDatabaseWriter;
class ImportJournal;

class AiaImporter {
 public:
  explicit AiaImporter(ImportSettings settings);
  AiaImporter(const AiaImporter&) = delete;
  AiaImporter& operator=(const AiaImporter&) = delete;
  ~AiaImporter();

  // Never throws: a failure is the outcome's reason.
  ImportOutcome Import(const std::filesystem::path& file);
  // Every file in order, in one transaction of the database with a savepoint per file: each
  // file is still imported whole or not at all, and the disk is synchronised once. `next` is
  // called before each file with the count done so far; false stops the import there (the
  // files not tried have no outcome). Worker threads read and prepare the files ahead; `next`,
  // the file names, the chromatogram files and the rows stay on the calling thread, in
  // argument order. Never throws.
  std::vector<ImportOutcome> ImportAll(const std::vector<std::filesystem::path>& files,
                                       const std::function<bool(std::size_t)>& next = {});

  const std::filesystem::path& Folder() const { return m_folder; }

  // What a host does at its start: the chromatogram files an import cut short (a kill, a power
  // cut) left in the folder of `settings` and no analysis names are removed, as the next import
  // would. Nothing is made, not even a missing database. The files removed; never throws.
  static std::vector<std::filesystem::path> RecoverInterrupted(const ImportSettings& settings);

 private:
  // All of a file's import that touches neither the database nor the chromatogram folder.
  // Never throws; safe on any thread.
  // `scratch` is the calling worker's memory from its file before.
  PreparedImport Prepare(const std::filesystem::path& file, ImportScratch& scratch) const;
  // Reserves the file's chromatogram name, writes it and its rows. Never throws.
  ImportOutcome Store(PreparedImport prepared);
  HostDatabaseWriter& Database();

  ImportSettings m_settings;
  std::filesystem::path m_folder;
  std::unique_ptr<HostDatabaseWriter> m_database;
  std::unique_ptr<ImportJournal> m_journal;  // the chromatogram files an Import or ImportAll made
};
