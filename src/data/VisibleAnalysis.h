#pragma once
// The rows of the host's [assay] table that stand for analyses a chemist sees: neither hidden
// nor deleted. Every list of analyses, the module's and the host's, takes its condition from here.
#include <string>
#include <string_view>

namespace DataBase {

inline constexpr std::u16string_view kVisibleAnalysis = u"ishidden = 0 AND isdeleted = 0";

// `select` (up to and without WHERE), the visible rows, then `rest` (more conditions after AND,
// the order, the closing semicolon).
inline std::u16string VisibleAnalysisSql(std::u16string_view select, std::u16string_view rest) {
  std::u16string sql(select);
  sql += u" WHERE ";
  sql += kVisibleAnalysis;
  sql += rest;
  return sql;
}

}  // namespace DataBase
