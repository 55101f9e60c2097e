// Integrates an analysis again from its file's signal, the old peaks' names carried over.
#include "host/import/Reintegration.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "data/CTarvelFile4.h"
#include "data/SignalScale.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

// Two integrations of one signal put the same peak's apex within a sample or two of each other;
// neighbours in a dense run lie several seconds apart.
double ApexTolerance(double intervalSeconds) { return std::max(3.0 * intervalSeconds, 1.0) / 60.0; }

// One channel's trace in signal units with its timing in seconds, in the form IntegrateWith takes
// it.
struct ChannelSignal {
  std::int32_t number = 0;
  std::vector<double> values;
  double interval = 0.0;  // seconds
  double delay = 0.0;     // seconds
};

// Turns the stored sample counts into signal values through the file's scale, channel by channel.
// A channel without samples is passed over, and its absence from the result is what later makes
// Run keep that channel's old peaks. The result is never empty: a file without a single usable
// trace throws, so an analysis cannot lose its peaks for want of a signal.
std::vector<ChannelSignal> SignalsOf(const CTarvelFile4& file) {
  const SignalScale scale = SignalScaleOf(file.m_passport);
  std::vector<ChannelSignal> signals;
  for (const Channel& channel : file.m_channels) {
    if (channel.samples.empty()) continue;
    const std::string number = std::to_string(channel.number);
    // The negated comparison also catches NaN. The reciprocal is tested because a tiny positive
    // rate passes the first two tests and still fails: 1e-310 is finite, but 1 / 1e-310 overflows
    // to infinity, and the integrator needs a finite interval.
    if (!(channel.value2 > 0.0) || !std::isfinite(channel.value2) || !std::isfinite(1.0 / channel.value2))
      throw AiaError("channel " + number + " of the chromatogram file gives no sampling rate",
                     "в канале " + number + " файла хроматограммы не указана частота отсчётов");
    ChannelSignal signal;
    signal.number = channel.number;
    signal.interval = 1.0 / channel.value2;
    // The file holds the delay in minutes; a non-finite one counts as no delay instead of spoiling
    // the retention times.
    signal.delay = std::isfinite(channel.value1) ? channel.value1 * 60.0 : 0.0;
    signal.values.reserve(channel.samples.size());
    for (const std::uint32_t sample : channel.samples) signal.values.push_back(scale.Value(sample));
    signals.push_back(std::move(signal));
  }
  if (signals.empty()) throw AiaError("the chromatogram file holds no signal", "в файле хроматограммы нет сигнала");
  return signals;
}

// Each old name goes to the new peak of its channel whose apex is nearest its own, within the
// tolerance; the nearest pairs are settled first, and no peak takes two names.
void CarryNames(const std::vector<HostDatabaseWriter::StoredPeak>& old, std::vector<HostPeak>& peaks,
                const std::map<std::int32_t, double>& tolerance, ReintegrationOutcome& outcome) {
  // A candidate match: `from` indexes the old peaks, `to` the new ones, and the distance is in
  // minutes.
  struct Pair {
    double distance;
    std::size_t from, to;
  };
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const HostPeak& named = old[i].peak;
    if (named.name.empty()) continue;
    const auto limit = tolerance.find(named.channel);
    // A channel without a tolerance was not integrated. Run keeps its peaks whole, names included,
    // so they are neither matched here nor reported lost.
    if (limit == tolerance.end()) continue;
    for (std::size_t j = 0; j < peaks.size(); ++j) {
      const double distance = std::abs(peaks[j].time - named.time);
      if (peaks[j].channel == named.channel && distance <= limit->second) pairs.push_back({distance, i, j});
    }
  }
  // Sorting by distance makes the greedy pass below settle the closest pairs first. With a 1 s
  // interval the tolerance is 3 s, or 0.05 min: if old A at 5.00 and old B at 5.04 both reach a
  // new peak at 5.03, B (0.01 away) takes it before A (0.03 away), and A is lost unless another
  // peak is in reach. The stable sort settles equal distances by old index, then new index, so the
  // result is repeatable.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
  std::set<std::size_t> carried, taken;
  for (const Pair& pair : pairs) {
    if (carried.count(pair.from) || taken.count(pair.to)) continue;
    peaks[pair.to].name = old[pair.from].peak.name;
    peaks[pair.to].nameId = old[pair.from].peak.nameId;
    carried.insert(pair.from);
    taken.insert(pair.to);
  }
  outcome.namesCarried = carried.size();
  for (std::size_t i = 0; i < old.size(); ++i) {
    const HostPeak& named = old[i].peak;
    if (!named.name.empty() && tolerance.count(named.channel) && !carried.count(i))
      outcome.namesLost.push_back({named.name, named.time, named.channel});
  }
}

// BEGIN IMMEDIATE for the scope: rolled back unless committed.
class WriteLock {
 public:
  // If BEGIN itself throws, the object was never constructed and its destructor does not run, so
  // no ROLLBACK is sent for a transaction that did not start.
  explicit WriteLock(HostDatabaseWriter& database) : m_database(&database) { database.Execute("BEGIN IMMEDIATE"); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  // Runs during unwinding when a step in the transaction throws; an exception leaving it then
  // would end the program, hence the catch.
  ~WriteLock() {
    if (!m_database) return;
    try {
      m_database->Execute("ROLLBACK");
    } catch (const std::exception&) {
      // An error that ended the transaction already took it back.
    }
  }
  // The pointer is cleared only after COMMIT has returned. If COMMIT throws, the destructor still
  // sees the database and rolls back.
  void Commit() {
    m_database->Execute("COMMIT");
    m_database = nullptr;
  }

 private:
  HostDatabaseWriter* m_database;
};

// Does the work in three stages: find the file through the database, integrate its signal in
// memory, then swap the peak rows in one transaction. Each failure leaves as an exception, which
// Reintegrate turns into a reason; `done` is set last, after the commit.
void Run(const std::filesystem::path& database, std::int64_t assayId, const IntegrationMethod& method,
         ReintegrationOutcome& outcome) {
  const std::string id = std::to_string(assayId);
  std::unique_ptr<HostDatabaseWriter> writer;
  std::optional<std::u16string> fileName;
  try {
    writer = std::make_unique<HostDatabaseWriter>(database, HostDatabaseWriter::Open::Existing);
    writer->UpgradeSchema();
    fileName = writer->FileOf(assayId);
  } catch (const std::exception& e) {
    throw DatabaseFailure(database, e.what());
  }
  if (!fileName) throw AiaError("there is no analysis " + id + " in the database", "в базе нет анализа " + id);
  if (fileName->empty())
    throw AiaError("analysis " + id + " names no chromatogram file", "у анализа " + id + " нет файла хроматограммы");

  // The file is only read: what the signal was stays on disk whatever becomes of the peaks.
  CTarvelFile4 file;
  if (const std::int32_t result = file.Read(fileName->c_str()); result != CTarvelFile4::kRead) {
    const AiaError why = ChromatogramReadFailure(result);
    const std::string path = platform::ToPath(*fileName).string();
    throw AiaError("chromatogram file " + path + ": " + why.what(), "файл хроматограммы " + path + ": " + why.Russian());
  }
  std::vector<HostPeak> peaks;
  // Doubles as the set of integrated channels. An entry is made even when no peak was found, so
  // such a channel's old peaks are replaced by nothing and their names reported lost.
  std::map<std::int32_t, double> tolerance;  // by channel integrated
  for (const ChannelSignal& signal : SignalsOf(file)) {
    std::vector<HostPeak> found = IntegrateWith(method, signal.values, signal.interval, signal.delay, signal.number);
    peaks.insert(peaks.end(), found.begin(), found.end());
    tolerance[signal.number] = ApexTolerance(signal.interval);
  }

  try {
    // Taken before the old peaks are read, so that no other writer can change them between the
    // reading and the replacing. The slow parts, reading the file and integrating, are already
    // over, which keeps the lock short.
    WriteLock lock(*writer);
    const std::vector<HostDatabaseWriter::StoredPeak> old = writer->PeaksOf(assayId);
    outcome.peaksBefore = old.size();
    CarryNames(old, peaks, tolerance, outcome);
    // A channel without a signal keeps the peaks it had: there is nothing to find them again in.
    for (const HostDatabaseWriter::StoredPeak& stored : old)
      if (!tolerance.count(stored.peak.channel)) peaks.push_back(stored.peak);
    // Kept peaks were appended at the end, so the whole list is put back in order of channel, then
    // time.
    std::stable_sort(peaks.begin(), peaks.end(), [](const HostPeak& a, const HostPeak& b) {
      return a.channel != b.channel ? a.channel < b.channel : a.time < b.time;
    });
    writer->ReplacePeaks(assayId, peaks, method.name, IntegrationMethodJson(method));
    lock.Commit();
  } catch (const std::exception& e) {
    throw DatabaseFailure(database, e.what());
  }
  // Counted after the commit from the list just written, so kept peaks are included.
  outcome.peaks = peaks.size();
  for (const HostPeak& peak : peaks)
    if (!peak.baselineCode.empty()) ++outcome.baselineCodes[peak.baselineCode];
  outcome.done = true;
}

}  // namespace

// Returns the error instead of throwing it, so that a caller can wrap it, as Run does by putting
// the file's path in front of both texts.
AiaError ChromatogramReadFailure(std::int32_t result) {
  switch (result) {
    case CTarvelFile4::kOpenFailed:
      return AiaError("the file does not exist or cannot be opened for reading.",
                      "файл не найден или не открывается для чтения.");
    case CTarvelFile4::kHeaderIncomplete:
      return AiaError("the file is too short: its header is incomplete.", "файл слишком короток: заголовок неполон.");
    case CTarvelFile4::kBadSignature:
      return AiaError("this is not a chromatogram file (no STG signature).",
                      "это не файл хроматограммы (нет подписи STG).");
    case CTarvelFile4::kBadVersion:
      return AiaError("the file's format version is not supported.", "версия формата файла не поддерживается.");
    case CTarvelFile4::kBlockHeaderIncomplete:
      return AiaError("the file is cut short: a channel header is incomplete.",
                      "файл обрезан: заголовок канала неполон.");
    case CTarvelFile4::kSamplesIncomplete:
      return AiaError("the file is cut short: a channel's signal is incomplete.",
                      "файл обрезан: сигнал канала неполон.");
    case CTarvelFile4::kBadXml:
      return AiaError("the passport and peak tables (the XML section) are empty or damaged.",
                      "паспорт и таблица пиков (раздел XML) пусты или повреждены.");
  }
  // Reached by a result without a case above; the number is shown so that it can be traced.
  return AiaError("the file was not read (code " + std::to_string(result) + ").",
                  "файл не прочитан (код " + std::to_string(result) + ").");
}

ReintegrationOutcome Reintegrate(const std::filesystem::path& database, std::int64_t assayId,
                                 const IntegrationMethod& method) {
  ReintegrationOutcome outcome;
  outcome.assayId = assayId;
  try {
    Run(database, assayId, method, outcome);
  } catch (const AiaError& e) {
    // Run fills in peaksBefore and the name counts before the rows are written, so a failure at
    // the write would leave them half set. Starting from a fresh outcome keeps a failed one down
    // to its id and reason.
    outcome = ReintegrationOutcome{};
    outcome.assayId = assayId;
    outcome.reason = e.what();
    outcome.reasonRussian = e.Russian();
  } catch (const std::exception& e) {
    outcome = ReintegrationOutcome{};
    outcome.assayId = assayId;
    // A general exception carries one text, which has to serve both languages.
    outcome.reason = outcome.reasonRussian = e.what();
  }
  return outcome;
}
