#pragma once
// Qt's own texts (the standard buttons OK/Cancel/Close, the file and message dialogs) in the
// host's language: Qt's translation catalogue is installed into the application for as long
// as this object lives. English is Qt's own language and needs none.
#include <QTranslator>
#include <cstdint>
#include <memory>

class HostLog;

class QtTranslation {
 public:
  QtTranslation(std::uint16_t languageId, HostLog& log);
  ~QtTranslation();
  QtTranslation(const QtTranslation&) = delete;
  QtTranslation& operator=(const QtTranslation&) = delete;

  bool Installed() const { return m_translator != nullptr; }

 private:
  std::unique_ptr<QTranslator> m_translator;
};
