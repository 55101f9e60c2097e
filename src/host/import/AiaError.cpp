#include "host/import/AiaError.h"

#include <cerrno>
#include <cstring>

namespace {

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

}  // namespace

AiaError SystemFailure(int code, const std::string& english, const std::string& russian) {
  const std::string englishText = std::strerror(code);
  return AiaError(english.empty() ? englishText : english + ": " + englishText,
                  russian.empty() ? RussianErrno(code) : russian + ": " + RussianErrno(code));
}
