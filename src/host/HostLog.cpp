// The host's log: each line to stderr at once, and kept for the window "Модули" and for tests.
#include "host/HostLog.h"

#include <cstdio>

void HostLog::Write(const QString& line) {
  m_lines.append(line);
  std::fprintf(stderr, "tarvel: %s\n", line.toUtf8().constData());
  std::fflush(stderr);
}
