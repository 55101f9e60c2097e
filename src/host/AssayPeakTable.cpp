#include "host/AssayPeakTable.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <cmath>
#include <map>
#include <memory>

#include "host/HostText.h"

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

QString ColumnText(sqlite3_stmt* statement, int column) {
  const void* text = sqlite3_column_text16(statement, column);
  if (!text) return {};
  return QString::fromUtf16(static_cast<const char16_t*>(text), sqlite3_column_bytes16(statement, column) / 2);
}

double Level(sqlite3_stmt* statement, int column) {
  return sqlite3_column_type(statement, column) == SQLITE_NULL ? std::nan("") : sqlite3_column_double(statement, column);
}

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  return Statement(raw);
}

}  // namespace

AssayPeakTable AssayPeakTable::OfFile(const QString& database, const QString& file) {
  AssayPeakTable table;
  if (database.isEmpty() || file.isEmpty() || !QFileInfo(database).isFile()) return table;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(database.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  auto fail = [&] {
    table = AssayPeakTable();
    table.error = HostText("Пики анализа не прочитаны из базы данных %1: %2",
                           "The analysis's peaks could not be read from the database %1: %2")
                      .arg(database, QString::fromUtf8(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
    return table;
  };
  if (rc != SQLITE_OK) return fail();
  sqlite3_busy_timeout(db.get(), 2000);

  const QByteArray name = file.toUtf8();
  Statement find = Prepare(db.get(), "SELECT id FROM assay WHERE filename = ? AND isdeleted = 0 LIMIT 2");
  if (!find) return fail();
  sqlite3_bind_text(find.get(), 1, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
  std::vector<std::int64_t> ids;
  int step;
  while ((step = sqlite3_step(find.get())) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(find.get(), 0));
  if (step != SQLITE_DONE) return fail();
  // Two analyses naming one file: neither's peaks stand for the file.
  if (ids.size() != 1) return table;
  table.assayId = ids.front();

  // A database of an older host has no baseline columns: its peaks have no codes.
  Statement peaks = Prepare(db.get(),
                            "SELECT id, channel, time, area, height, front, back, name, basecode, basestart, baseend"
                            " FROM peak WHERE assayid = ? ORDER BY channel, time, id");
  const bool baselines = peaks != nullptr;
  if (!baselines)
    peaks = Prepare(db.get(),
                    "SELECT id, channel, time, area, height, front, back, name FROM peak WHERE assayid = ?"
                    " ORDER BY channel, time, id");
  if (!peaks) return fail();
  sqlite3_bind_int64(peaks.get(), 1, table.assayId);
  std::map<std::int32_t, double> totals;
  while ((step = sqlite3_step(peaks.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = peaks.get();
    ChromatogramPeak peak;
    peak.row = sqlite3_column_int64(s, 0);
    peak.channel = sqlite3_column_int(s, 1);
    peak.time = sqlite3_column_double(s, 2);
    peak.area = sqlite3_column_double(s, 3);
    peak.height = sqlite3_column_double(s, 4);
    peak.start = sqlite3_column_double(s, 5);
    peak.end = sqlite3_column_double(s, 6);
    peak.name = ColumnText(s, 7);
    if (baselines) {
      peak.code = ColumnText(s, 8);
      peak.baselineStart = Level(s, 9);
      peak.baselineEnd = Level(s, 10);
    }
    if (std::isfinite(peak.area)) totals[peak.channel] += peak.area;
    table.peaks.push_back(std::move(peak));
  }
  if (step != SQLITE_DONE) return fail();
  for (ChromatogramPeak& peak : table.peaks) {
    const double total = totals[peak.channel];
    if (total > 0.0 && std::isfinite(peak.area)) peak.share = peak.area / total * 100.0;
  }

  // Before any analysis was integrated with a method the table is not there.
  if (Statement method = Prepare(db.get(), "SELECT name FROM integration WHERE assayid = ?")) {
    sqlite3_bind_int64(method.get(), 1, table.assayId);
    if (sqlite3_step(method.get()) == SQLITE_ROW) {
      table.integrated = true;
      table.method = ColumnText(method.get(), 0);
    }
  }
  return table;
}
