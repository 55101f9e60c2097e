// The list of loaded analyses, each read from the host's database with its peaks and passport.
#include "data/AnalysisList.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "data/CTarvelFile4.h"
#include "data/Handle.h"
#include "data/Statement.h"
#include "data/VisibleAnalysis.h"

namespace {

const std::u16string kAnalysisSql = DataBase::VisibleAnalysisSql(
    u"SELECT id, date, uuid, filename, sample, mixture, iscalibration, atmpressure, airtemp FROM [assay]", u" AND id = ?;");
constexpr const char16_t* kPeaksSql =
    u"SELECT nameid, name, area, time, height, channel, front, back  FROM [peak] WHERE assayid = ? ORDER BY time;";

// Takes what the module needs from the chromatogram file: whether it reads, and two free
// passport entries; the signal is never drawn here, so its samples are not read. A file that
// does not read leaves the record's defaults.
void TakeChromatogramFile(Analysis& analysis, double atmPressure, double airTemperature) {
  CTarvelFile4 file;
  if (file.ReadPassport(analysis.fileName.c_str()) != CTarvelFile4::kRead) return;
  analysis.atmPressure = atmPressure;
  analysis.airTemperature = airTemperature;
  for (const PassportEntry& entry : file.m_passport.entries) {
    if (entry.name == u"operator") analysis.operatorName = entry.value;
    else if (entry.name == u"place") analysis.place = entry.value;
  }
}

void LoadPeaks(DataBase::Handle& handle, Analysis& analysis) {
  DataBase::Statement peaks(handle, kPeaksSql);
  peaks.Bind(1, analysis.id);
  peaks.ForEachRow([&](std::u16string nameId, std::u16string name, double area, double time, double height,
                       std::int32_t channel, double front, double back) {
    analysis.peaks.push_back(Peak{std::move(nameId), std::move(name), channel, area, time, height, front, back});
  });
  // By channel, then by retention time. Stable, so peaks of equal channel and time keep the
  // database's order and every machine lists them alike. Positions are sorted, and each peak
  // moved once into its place, rather than peaks with two strings moved at every merge.
  std::vector<std::uint32_t> order(analysis.peaks.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Peak& x = analysis.peaks[a];
    const Peak& y = analysis.peaks[b];
    if (x.channel != y.channel) return x.channel < y.channel;
    return x.time < y.time;
  });
  std::vector<Peak> sorted;
  sorted.reserve(order.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(analysis.peaks[i]));
  analysis.peaks = std::move(sorted);
}

}  // namespace

std::int32_t AnalysisList::Find(std::uint64_t id) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (static_cast<std::uint64_t>(m_items[i].id) == id) return static_cast<std::int32_t>(i);
  return -1;
}

bool AnalysisList::Remove(std::uint64_t id) {
  std::int32_t position = Find(id);
  if (position < 0) return false;
  erase(static_cast<std::size_t>(position));
  return true;
}

void AnalysisList::Renumber() {
  std::int32_t n = 1;
  for (auto& analysis : m_items) analysis.number = n++;
}

std::int32_t AnalysisList::LoadAnalysis(DataBase::Handle& handle, std::uint32_t id) {
  std::int32_t result = -1;
  DataBase::Statement statement(handle, kAnalysisSql.c_str());
  statement.Bind(1, id);
  statement.ForEachRow([&](std::int64_t rowId, DataBase::TimeValue date, std::u16string uuid,
                           std::u16string fileName, std::u16string sample, std::u16string mixture,
                           std::int32_t /*isCalibration*/, double atmPressure, double airTemperature) {
    if (std::int32_t existing = Find(static_cast<std::uint64_t>(rowId)); existing >= 0) {
      result = existing;
      return;
    }
    Analysis analysis;
    analysis.id = static_cast<std::uint32_t>(rowId);
    analysis.uuid = std::move(uuid);
    analysis.date = static_cast<std::int64_t>(date);
    analysis.fileName = std::move(fileName);
    analysis.sample = std::move(sample);
    analysis.mixture = std::move(mixture);
    TakeChromatogramFile(analysis, atmPressure, airTemperature);
    // The record joins the list only with all its peaks: a database failure part-way through
    // them must not leave a half-loaded analysis for the next recalculation.
    LoadPeaks(handle, analysis);
    m_items.push_back(std::move(analysis));
    result = static_cast<std::int32_t>(m_items.size() - 1);
  });
  return result;
}
