#pragma once
// Why an AIA file cannot be imported: one line a chemist can act on, in English for the
// command line and in Russian for the host's window.
#include <filesystem>
#include <stdexcept>
#include <string>

class AiaError : public std::runtime_error {
 public:
  AiaError(const std::string& english, std::string russian)
      : std::runtime_error(english), m_russian(std::move(russian)) {}
  const std::string& Russian() const { return m_russian; }

 private:
  std::string m_russian;
};

// A system call's failure with errno `code`, after `english`/`russian` (which may be empty):
// the C library's text in English, ours in Russian for the errors a laboratory meets.
AiaError SystemFailure(int code, const std::string& english = {}, const std::string& russian = {});

// The host database's failure `what` (SQLite's or the writer's text), naming the database; the
// texts a laboratory meets in Russian too.
AiaError DatabaseFailure(const std::filesystem::path& database, const std::string& what);
