// The peak rows of the analysis that names a chromatogram file, as the host's viewer shows them.
#include "host/AssayPeakTable.h"

#include <QFileInfo>
#include <cmath>
#include <map>

#include "host/HostText.h"
#include "host/writer/HostDatabaseWriter.h"

namespace {

// Share stays NaN and the parent stays unset here: OfFile fills the share once whole channels are
// summed, and LinkRiders finds the parent.
ChromatogramPeak ShownPeak(const HostDatabaseWriter::StoredPeak& stored) {
  const HostPeak& p = stored.peak;
  ChromatogramPeak peak;
  peak.row = stored.id;
  peak.channel = p.channel;
  peak.time = p.time;
  peak.start = p.front;
  peak.end = p.back;
  peak.area = p.area;
  peak.height = p.height;
  peak.name = QString::fromStdU16String(p.name);
  peak.code = QString::fromStdString(p.baselineCode);
  peak.baselineStart = p.baselineStart;
  peak.baselineEnd = p.baselineEnd;
  return peak;
}

}  // namespace

AssayPeakTable AssayPeakTable::OfFile(const QString& database, const QString& file) {
  AssayPeakTable table;
  // A missing file gives an empty table without an error text; the check comes before the reader
  // is built, so nothing is opened for such a path.
  if (database.isEmpty() || file.isEmpty() || !QFileInfo(database).isFile()) return table;
  try {
    HostDatabaseWriter reader(database.toStdString(), HostDatabaseWriter::Open::ReadOnly);
    const std::vector<std::int64_t> ids = reader.AnalysesNaming(file.toStdU16String());
    // Two analyses naming one file: neither's peaks stand for the file.
    if (ids.size() != 1) return table;
    table.assayId = ids.front();
    // Shares need the channel's whole total, so a first pass sums and a second divides: areas 30
    // and 90 on one channel give 25 % and 75 %. A non-finite area is left out of the sum, since a
    // single NaN would spoil every share of its channel.
    std::map<std::int32_t, double> totals;
    for (const HostDatabaseWriter::StoredPeak& stored : reader.PeaksOf(table.assayId)) {
      table.peaks.push_back(ShownPeak(stored));
      if (std::isfinite(stored.peak.area)) totals[stored.peak.channel] += stored.peak.area;
    }
    for (ChromatogramPeak& peak : table.peaks) {
      const double total = totals[peak.channel];
      // A zero or negative total leaves the share at NaN, which means none.
      if (total > 0.0 && std::isfinite(peak.area)) peak.share = peak.area / total * 100.0;
    }
    if (const std::optional<std::u16string> method = reader.IntegrationOf(table.assayId)) {
      table.integrated = true;
      table.method = QString::fromStdU16String(*method);
    }
  } catch (const std::exception& e) {
    // Peaks read before the exception are thrown away, so an error never comes with half a table.
    table = AssayPeakTable();
    table.error = HostText("Пики анализа не прочитаны из базы данных %1: %2",
                           "The analysis's peaks could not be read from the database %1: %2")
                      .arg(OutsideText(database), OutsideText(e.what()));
  }
  return table;
}
