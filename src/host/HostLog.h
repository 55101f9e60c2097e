#pragma once
// The host's log: every line goes to stderr at once (a laboratory's service engineer reads it
// there or in the journal), and is kept for the "Модули" window and for tests.
#include <QString>
#include <QStringList>

class HostLog {
 public:
  void Write(const QString& line);
  const QStringList& Lines() const { return m_lines; }

 private:
  QStringList m_lines;
};
