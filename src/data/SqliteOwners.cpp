// The closing of SQLite's connections and the finalizing of its statements, in one place.
#include "data/SqliteOwners.h"

#include <sqlite3.h>

namespace DataBase {

void CloseConnection::operator()(sqlite3* db) const { sqlite3_close(db); }

void FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

}  // namespace DataBase
