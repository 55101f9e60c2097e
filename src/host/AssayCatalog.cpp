#include "host/AssayCatalog.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <memory>

#include "host/HostText.h"

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

QString ColumnText(sqlite3_stmt* statement, int column) {
  const void* text = sqlite3_column_text16(statement, column);
  if (!text) return {};
  return QString::fromUtf16(static_cast<const char16_t*>(text), sqlite3_column_bytes16(statement, column) / 2);
}

}  // namespace

AssayCatalog AssayCatalog::Read(const QString& database) {
  AssayCatalog catalog;
  QFileInfo file(database);
  if (!file.exists()) {
    catalog.error = HostText("База данных анализов не найдена: %1", "The analysis database was not found: %1").arg(database);
    return catalog;
  }
  if (!file.isFile()) {
    catalog.error = HostText("Это не файл базы данных: %1", "This is not a database file: %1").arg(database);
    return catalog;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(database.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  auto fail = [&](const char* what) {
    catalog.rows.clear();
    catalog.error = HostText("Не удалось прочитать базу данных анализов %1: %2",
                             "The analysis database %1 could not be read: %2")
                        .arg(database, QString::fromUtf8(what));
    return catalog;
  };
  if (rc != SQLITE_OK) return fail(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(db.get(), 2000);

  sqlite3_stmt* rawStatement = nullptr;
  rc = sqlite3_prepare_v2(db.get(),
                          "SELECT id, date, sample, filename FROM assay "
                          "WHERE ishidden = 0 AND isdeleted = 0 ORDER BY id;",
                          -1, &rawStatement, nullptr);
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(rawStatement);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db.get()));
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    sqlite3_int64 id = sqlite3_column_int64(statement.get(), 0);
    if (id < 0 || id > static_cast<sqlite3_int64>(UINT32_MAX)) continue;  // not an identifier a module can take
    AssayRow row;
    row.id = static_cast<std::uint32_t>(id);
    row.date = sqlite3_column_int64(statement.get(), 1);
    row.sample = ColumnText(statement.get(), 2);
    row.fileName = ColumnText(statement.get(), 3);
    catalog.rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db.get()));
  return catalog;
}
