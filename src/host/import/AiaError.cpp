// Why an AIA file cannot be imported, in one line a chemist can act on, in English and Russian.
#include "host/import/AiaError.h"

#include <cerrno>
#include <cstring>
#include <regex>

namespace {

// Both public functions below build their Russian text from this file's helpers. A code outside
// the list keeps its number and the C library's wording, so the cause can still be looked up.
std::string RussianErrno(int code) {
  switch (code) {
    case ENOENT: return "нет такого файла или папки";
    case EACCES: case EPERM: return "нет прав доступа";
    case EISDIR: return "это папка, а не файл";
    case ENOTDIR: return "часть пути не является папкой";
    case ENOSPC: return "на диске нет места";
    case EDQUOT: return "исчерпана дисковая квота";
    case EROFS: return "файловая система только для чтения";
    case EIO: return "ошибка ввода-вывода";
    case ENAMETOOLONG: return "слишком длинное имя";
    case EMFILE: case ENFILE: return "открыто слишком много файлов";
    case ENOMEM: return "не хватает памяти";
    default: return std::string("системная ошибка ") + std::to_string(code) + " (" + std::strerror(code) + ")";
  }
}

// SQLite's and the writer's texts a laboratory meets, in Russian; anything else stays as it is.
std::string RussianDatabaseText(std::string text) {
  // Static, so the expressions are compiled once, on the first call. $1 and $2 stand for the names
  // the pattern captured and carry them into the Russian sentence.
  static const std::pair<std::regex, const char*> kTexts[] = {
      {std::regex("not the host's analysis database: no table (\\w+)"), "это не база анализов хоста: нет таблицы $1"},
      {std::regex("not the host's analysis database: table (\\w+) has no column (\\w+)"),
       "это не база анализов хоста: в таблице $1 нет столбца $2"},
      {std::regex("database is locked"), "база данных занята другой программой"},
      {std::regex("attempt to write a readonly database"), "база данных открыта только для чтения"},
      {std::regex("file is not a database"), "файл не является базой данных"},
      {std::regex("unable to open database file"), "файл базы данных не открывается"},
      {std::regex("database or disk is full"), "база данных или диск переполнены"},
      {std::regex("disk I/O error"), "ошибка ввода-вывода диска"},
  };
  // Each pattern is applied to the result of the one before, and only the matched part changes.
  // "not the host's analysis database: no table peaks" ends as "это не база анализов хоста: нет
  // таблицы peaks".
  for (const auto& [english, russian] : kTexts) text = std::regex_replace(text, english, russian);
  return text;
}

}  // namespace

AiaError DatabaseFailure(const std::filesystem::path& database, const std::string& what) {
  return AiaError("database " + database.string() + ": " + what,
                  "база данных " + database.string() + ": " + RussianDatabaseText(what));
}

AiaError SystemFailure(int code, const std::string& english, const std::string& russian) {
  // Copied into a string at once: RussianErrno may call strerror again for an unlisted code, and
  // that call may reuse the buffer.
  const std::string englishText = std::strerror(code);
  // An empty prefix also drops the ": ", so the line does not begin with a bare colon. The two
  // languages are decided separately.
  return AiaError(english.empty() ? englishText : english + ": " + englishText,
                  russian.empty() ? RussianErrno(code) : russian + ": " + RussianErrno(code));
}
