// The host's list of the visible analyses of its database, read without changing the file.
#include "host/AssayCatalog.h"

#include <sqlite3.h>

#include <QFileInfo>

#include "data/Handle.h"
#include "data/SqlException.h"
#include "data/Statement.h"
#include "data/VisibleAnalysis.h"
#include "host/HostText.h"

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
  // The module's own read-only connection: the host lists what the module will read, by the
  // same condition, and never changes or creates the file here.
  try {
    const std::u16string location = database.toStdU16String();
    DataBase::Handle handle(location.c_str());
    // The host's own writes (an import, a deletion) may hold the database for a moment.
    sqlite3_busy_timeout(handle.get(), 2000);
    const std::u16string sql =
        DataBase::VisibleAnalysisSql(u"SELECT id, date, sample, filename FROM assay", u" ORDER BY id;");
    DataBase::Statement statement(handle, sql.c_str());
    statement.ForEachRow([&](std::int64_t id, DataBase::TimeValue date, std::u16string sample, std::u16string fileName) {
      if (id < 0 || id > static_cast<std::int64_t>(UINT32_MAX)) return;  // not an identifier a module can take
      AssayRow row;
      row.id = static_cast<std::uint32_t>(id);
      row.date = static_cast<std::int64_t>(date);
      row.sample = QString::fromStdU16String(sample);
      row.fileName = QString::fromStdU16String(fileName);
      catalog.rows.push_back(std::move(row));
    });
  } catch (const DataBase::SqlException& e) {
    catalog.rows.clear();
    catalog.error = HostText("Не удалось прочитать базу данных анализов %1: %2",
                             "The analysis database %1 could not be read: %2")
                        .arg(database, QString::fromUtf8(e.what()));
  }
  return catalog;
}
