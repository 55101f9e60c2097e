#pragma once
// The owners of SQLite's connections and prepared statements: the module's reading layer and
// the host's writer hold every handle through these, so each is closed or finalized once.
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace DataBase {

struct CloseConnection {
  void operator()(sqlite3* db) const;
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const;
};

using ConnectionOwner = std::unique_ptr<sqlite3, CloseConnection>;
using StatementOwner = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

}  // namespace DataBase
