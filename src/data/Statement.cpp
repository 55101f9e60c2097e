// A prepared statement of the read-only connection: its binding, its steps, its typed columns.
#include "data/Statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>

#include "data/Handle.h"
#include "data/SqlException.h"
#include "platform/Text.h"

namespace DataBase {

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

// SQLite converts a NULL to 0 and to 0.0 itself, the defaults of these two types: asking for
// the column's type first would only add a call per column of every row.
void Statement::Read(int index, std::int32_t& value) const {
  value = static_cast<std::int32_t>(sqlite3_column_int(m_statement.get(), index));
}

void Statement::Read(int index, double& value) const { value = sqlite3_column_double(m_statement.get(), index); }

// SQLite's own conversion of a UTF-8 text to UTF-16 allocates and frees a buffer per value
// and walks it a character at a time; for a peak table's names it was the largest cost of
// reading a row. A text stored as UTF-8 is decoded here when that gives what SQLite gives:
// well-formed UTF-8 decodes alike, but for U+FFFE and U+FFFF, which SQLite turns into U+FFFD.
// Anything else (ill-formed bytes, those two, a database kept in UTF-16) goes to SQLite.
bool Statement::TakeUtf8Text(int index, std::u16string& value) const {
  if (sqlite3_value_encoding(sqlite3_column_value(m_statement.get(), index)) != SQLITE_UTF8) return false;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), index));
  if (!text) return false;
  const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), index));
  if (!platform::FromWellFormedUtf8(std::string_view(text, bytes), value)) return false;
  return std::none_of(value.begin(), value.end(), [](char16_t c) { return c >= u'\uFFFE'; });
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
  if (type == SQLITE_TEXT && TakeUtf8Text(index, value)) return;
  value.clear();
  const void* text = sqlite3_column_text16(m_statement.get(), index);
  if (!text) return;
  int bytes = sqlite3_column_bytes16(m_statement.get(), index);
  value.assign(static_cast<const char16_t*>(text), static_cast<std::size_t>(bytes) / sizeof(char16_t));
}

}  // namespace DataBase
