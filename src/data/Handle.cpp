// Opens the host's analysis database read-only, never as a URI and never creating it.
#include "data/Handle.h"

#include <sqlite3.h>

#include <string>

#include "data/SqlException.h"
#include "platform/Text.h"

namespace DataBase {

namespace {

// This system's SQLite is built with URI file names on by default, so a name beginning with
// "file:" would be parsed as a URI whose parameters (mode, vfs, immutable ...) take effect.
// The same file reached through "./" is an ordinary relative name to SQLite.
std::string PlainFileName(const char16_t* location) {
  std::string name = location ? platform::ToUtf8(location) : std::string();
  if (name.rfind("file:", 0) == 0) name.insert(0, "./");
  return name;
}

}  // namespace

Handle::Handle(const char16_t* location) {
  // The module only reads the host's database: read-only, and never create a file where the
  // host keeps none. One thread uses a connection, so SQLite need not lock it for every
  // column read.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(PlainFileName(location).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  m_db.reset(db);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    m_db.reset();
    throw SqlException(message, rc, std::string());
  }
  rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db);
    m_db.reset();
    throw SqlException(message, rc, std::string());
  }
}

}  // namespace DataBase
