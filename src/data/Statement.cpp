#include "data/Statement.h"

#include <sqlite3.h>

#include <charconv>

#include "data/Handle.h"
#include "data/SqlException.h"

namespace DataBase {

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Statement::Statement(Handle& handle, const char16_t* text) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare16_v2(handle.get(), text, -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = sqlite3_errmsg(handle.get());
    sqlite3_finalize(statement);
    throw SqlException(message, rc, std::nullopt);
  }
  m_statement.reset(statement);
}

void Statement::Bind(int position, std::uint32_t value) {
  sqlite3_bind_int64(m_statement.get(), position, static_cast<sqlite3_int64>(value));
}

bool Statement::Step() {
  // A text without a statement in it prepares to nothing: it has no rows.
  if (!m_statement) return false;
  int rc = sqlite3_step(m_statement.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    m_statement.reset();
    return false;
  }
  const char* sql = sqlite3_sql(m_statement.get());
  throw SqlException(sqlite3_errstr(rc), rc, std::string(sql ? sql : ""));
}

void Statement::Read(int index, std::int64_t& value) const {
  value = sqlite3_column_type(m_statement.get(), index) == SQLITE_NULL
              ? -1
              : static_cast<std::int64_t>(sqlite3_column_int64(m_statement.get(), index));
}

void Statement::Read(int index, TimeValue& value) const {
  value = sqlite3_column_type(m_statement.get(), index) == SQLITE_NULL
              ? TimeValue{0}
              : TimeValue{static_cast<std::int64_t>(sqlite3_column_int64(m_statement.get(), index))};
}

void Statement::Read(int index, std::int32_t& value) const {
  value = sqlite3_column_type(m_statement.get(), index) == SQLITE_NULL
              ? 0
              : static_cast<std::int32_t>(sqlite3_column_int(m_statement.get(), index));
}

void Statement::Read(int index, double& value) const {
  value = sqlite3_column_type(m_statement.get(), index) == SQLITE_NULL
              ? 0.0
              : sqlite3_column_double(m_statement.get(), index);
}

void Statement::Read(int index, std::u16string& value) const {
  value.clear();
  const int type = sqlite3_column_type(m_statement.get(), index);
  if (type == SQLITE_NULL) return;
  if (type == SQLITE_INTEGER) {
    // SQLite's text of an integer is its plain decimal form. Made here, it spares a peak's
    // numeric nameid SQLite's formatting and its conversion to UTF-16 on every row.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(m_statement.get(), index)).ptr;
    value.assign(digits, end);
    return;
  }
  const void* text = sqlite3_column_text16(m_statement.get(), index);
  if (!text) return;
  int bytes = sqlite3_column_bytes16(m_statement.get(), index);
  value.assign(static_cast<const char16_t*>(text), static_cast<std::size_t>(bytes) / sizeof(char16_t));
}

}  // namespace DataBase
