#pragma once
// The exception of every SQLite failure in the module's database access.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace DataBase {

class SqlException : public std::runtime_error {
 public:
  SqlException(const std::string& message, std::int32_t code, std::optional<std::string> sql)
      : std::runtime_error(message), m_code(code), m_sql(std::move(sql)) {}

  // The SQLite result code that failed.
  std::int32_t m_code;
  // Where it failed: empty when opening the database, null (nullopt) when preparing a
  // statement, the statement's text when stepping through its rows.
  std::optional<std::string> m_sql;
};

}  // namespace DataBase
