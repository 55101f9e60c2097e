#include "host/HostLog.h"

#include <cstdio>

void HostLog::Write(const QString& line) {
  m_lines.append(line);
  std::fprintf(stderr, "tarvel: %s\n", line.toUtf8().constData());
  std::fflush(stderr);
}
