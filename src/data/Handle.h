#pragma once
// One open, read-only connection to the host's analysis database; it lives for one user action.
#include "data/SqliteOwners.h"

namespace DataBase {

class Handle {
 public:
  // Opens the database file at `location` (a plain file name, never a URI) for reading only;
  // a file that does not exist is not created. A null location opens SQLite's private
  // temporary database, which holds no tables. Throws SqlException (empty statement text).
  explicit Handle(const char16_t* location);
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  sqlite3* get() const { return m_db.get(); }

 private:
  ConnectionOwner m_db;
};

}  // namespace DataBase
