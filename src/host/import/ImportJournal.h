#pragma once
// The chromatogram files an import run makes, listed on the disk before each is made, so that
// after a crash (a kill, a power cut) the next import, or the host at its start, removes the
// files of that run no committed row names, and only those: a committed row always names a
// complete file, and an uncommitted file never stays.
//
// The list is a hidden file in the chromatogram folder that its run holds locked; a list that
// nobody holds belongs to a run that ended without finishing.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/File.h"

class ImportJournal {
 public:
  // Nothing is made until the first Add. `database` is the database the run writes.
  ImportJournal(std::filesystem::path folder, std::filesystem::path database);
  ImportJournal(const ImportJournal&) = delete;
  ImportJournal& operator=(const ImportJournal&) = delete;
  // The run is over: every file it listed is either named by a committed row or removed.
  ~ImportJournal();

  // Lists `file` (in the folder) and has the list on the disk, before the file is made.
  // Throws platform::FileError.
  void Add(const std::filesystem::path& file);
  // Takes `file` off the list again: it was not this run's to make (another took the name
  // first). Throws platform::FileError.
  void Drop(const std::filesystem::path& file);

  // For each list in `folder` that no running import holds and that was made for `database`:
  // every file on it that `named` says no row names is removed, with the temporary files of
  // a write into it that did not end, then the list. Lists of other
  // databases and of running imports stay. The files removed; never throws.
  static std::vector<std::filesystem::path> Recover(const std::filesystem::path& folder,
                                                    const std::filesystem::path& database,
                                                    const std::function<bool(const std::filesystem::path&)>& named);

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_database;
  std::filesystem::path m_path;  // the list, once made
  platform::OpenFile m_file;
};
