#pragma once
// The visible analyses of the host's database (ishidden = 0 and isdeleted = 0), read without
// ever changing or creating the file.
#include <QString>
#include <cstdint>
#include <vector>

struct AssayRow {
  std::uint32_t id = 0;
  std::int64_t date = 0;  // seconds since 1970-01-01 00:00 UTC
  QString sample;
  QString fileName;  // full path of the chromatogram file
};

struct AssayCatalog {
  std::vector<AssayRow> rows;  // by id
  QString error;               // why the database could not be read; empty when it was

  static AssayCatalog Read(const QString& database);
};
