// The realistic report case of the report and batch command tests, on real files.
#include "ReportSample.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "calc/JudgeRepeatability.h"
#include "data/Handle.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Text.h"

namespace {

// GasolinePeaks divides mass by responseFactor, so a calculation that multiplies area by factor
// gets the mass back. The masses add up to 83.5, not 100, so they act as proportions until
// something normalises them.
struct Part {
  const char16_t* name;
  double mass;          // mass per cent in the first chromatogram
  double responseFactor;  // as the GOST base gives it
};

// A premium gasoline with MTBE, as the laboratory sees it.
const Part kGasoline[] = {
    {u"Изобутан", 1.2, 1.0151},         {u"н-Бутан", 3.1, 1.0151},
    {u"2-Метилбутан", 9.5, 1.0080},     {u"н-Пентан", 3.4, 1.0080},
    {u"2-Метил-2-бутен", 1.6, 0.9799},  {u"МТБЭ", 7.2, 1.5395},
    {u"2-Метилпентан", 5.1, 1.0034},    {u"3-Метилпентан", 3.2, 1.0034},
    {u"н-Гексан", 2.8, 1.0034},         {u"Метилциклопентан", 1.9, 0.9799},
    {u"Бензол", 0.8, 0.9095},           {u"Циклогексан", 0.9, 0.9799},
    {u"2-Метилгексан", 2.4, 1.0000},    {u"Толуол", 12.5, 0.9195},
    {u"2,2,4-Триметилпентан", 6.3, 0.9975}, {u"Метилциклогексан", 1.3, 0.9799},
    {u"н-Гептан", 1.7, 1.0000},         {u"Этилбензол", 2.1, 0.9271},
    {u"м-Ксилол", 6.0, 0.9271},         {u"о-Ксилол", 2.5, 0.9271},
    {u"1,2,4-Триметилбензол", 5.3, 0.9329}, {u"1-Метил-3-этилбензол", 2.4, 0.9329},
    {u"Нафталин", 0.3, 0.8954},
};

// The chromatogram of the gasoline; `spread` varies it a little from run to run.
std::vector<HostPeak> GasolinePeaks(double spread) {
  std::vector<HostPeak> peaks;
  double time = 4.0;
  int i = 0;
  for (const Part& part : kGasoline) {
    // ++i comes before the sine, so the first peak uses sin(1.7). The sine changes sign along the
    // list, which shifts the proportions between peaks rather than scaling the whole run. A spread
    // of 0 gives the table exactly, and 0.004 moves a peak by at most 0.4 %.
    double mass = part.mass * (1.0 + spread * std::sin(1.7 * ++i));
    HostPeak peak;
    peak.name = part.name;
    peak.time = time;
    // MTBE, for example, with mass 7.2 and factor 1.5395 gets an area of about 4677 when the
    // spread is 0.
    peak.area = mass / part.responseFactor * 1000.0;
    peak.height = peak.area / 3.0;
    peaks.push_back(peak);
    time += 2.5;
  }
  // The 23 components lie from 4.0 to 59.0 minutes and leave time at 61.5, so the two extra peaks
  // come at 62.5 and 63.5, inside the 70 minute run. The spread does not touch them.
  HostPeak unknown;
  unknown.name = u"Неизвестный компонент X";
  unknown.time = time + 1.0;
  unknown.area = 900.0;
  unknown.height = 300.0;
  peaks.push_back(unknown);
  HostPeak nameless;
  nameless.time = time + 2.0;
  nameless.area = 450.0;
  nameless.height = 150.0;
  peaks.push_back(nameless);
  return peaks;
}

}  // namespace

std::int64_t LocalMoment(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime decide whether summer time applies on that date; 0 would shift
  // summer moments by an hour where the zone has it.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

std::filesystem::path GostBaseFile() { return std::filesystem::path(ZELVAT_SOURCE_DIR) / "bases" / "GASOLINE-GOST.csv"; }

ReportSample::ReportSample(const std::filesystem::path& folder) : db(folder / "tarvel.db") {
  // Creates folder itself too when it does not exist yet, as with a subfolder given to
  // WriteSample.
  std::filesystem::create_directories(folder / "chromatograms");
  std::vector<HostAnalysis> analyses(7);
  for (size_t i = 0; i < analyses.size(); ++i) {
    HostAnalysis& a = analyses[i];
    a.id = static_cast<std::int64_t>(i + 1);
    a.file = folder / "chromatograms" / ("a" + std::to_string(i + 1) + ".stg");
    a.sample = u"АИ-95 партия 17";
    // The runs are one hour apart, from 08:05 to 14:05, so they share one calendar date.
    a.date = LocalMoment(2023, 11, 9, 8, 5) + static_cast<std::int64_t>(i) * 3600;
    a.peaks = GasolinePeaks(0.004 * static_cast<double>(i));
    a.channels = {1};
    a.durationMinutes = 70.0;
    a.sampleRateHz = 5.0;
  }
  // From here on the common values are overridden, and index n is analysis n + 1. Without a sample
  // name in analysis 1, a report on 1 and 2 has to take it from analysis 2.
  analyses[0].sample.clear();
  analyses[1].operatorName = u"Петрова А. В.";
  analyses[1].place = u"Резервуар № 4";
  analyses[2].file = "a3.stg";
  analyses[2].writeFile = false;
  analyses[2].operatorName = u"Сидоров";
  analyses[3].hidden = true;
  analyses[4].deleted = true;
  analyses[5].sample = u"Без идентификации";
  // The prefix makes each name differ from those in kGasoline, while the nameless peak stays
  // nameless.
  for (HostPeak& peak : analyses[5].peaks) peak.name = peak.name.empty() ? u"" : u"Вещество " + peak.name;
  analyses[6].sample = u"АИ-95, пики без имен";
  double total = 0.0, unnamed = 0.0;
  for (const HostPeak& peak : analyses[6].peaks) total += peak.area;
  for (HostPeak& peak : analyses[6].peaks) {
    // Tested before the peak is added, so the peak that crosses the limit loses its name as well.
    // Of five equal peaks of area 100, three would be cleared. The share is counted in area, over
    // all peaks including the two extra ones.
    if (unnamed >= 0.6 * total) break;
    unnamed += peak.area;
    peak.name.clear();
  }
  HostDatabaseWriter(db).AddAnalyses(analyses);
}

ReportState::ReportState(const std::filesystem::path& db, const std::vector<std::uint32_t>& ids,
                         const std::filesystem::path& baseFile) {
  if (!library.LoadBase(baseFile)) throw std::runtime_error("not a base file: " + baseFile.string());
  // Declared before the handle, so the text behind c_str() outlives it.
  std::u16string location = platform::FromUtf8(db.string());
  DataBase::Handle handle(location.c_str());
  for (std::uint32_t id : ids) analyses.LoadAnalysis(handle, id);
  analyses.Renumber();
  Recalculate();
}

// The order matters: the texts and groups are derived from results, and BuildText runs when the
// messages have been collected. Messages start afresh, so an error a test adds by hand must come
// after this call.
void ReportState::Recalculate() {
  messages.Clear();
  AddAnalysisCountMessage(messages, analyses.size());
  results.Recalculate(analyses, library, messages);
  concTexts = ConcentrationTexts(results);
  octaneTexts = OctaneTexts(results, library.GroupNames());
  moreCalcsTexts = MoreCalcsTexts(results);
  groups.ComputeGroups(results);
  messages.BuildText();
}
