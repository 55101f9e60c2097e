// Imports AIA files, each as a chromatogram file and its rows in one transaction, or not at all.
#include "host/import/AiaImporter.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xxhash.h>

#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

#include "host/import/AiaError.h"
#include "host/import/AiaFile.h"
#include "host/import/ImportJournal.h"
#include "host/import/ImportPipeline.h"
#include "host/writer/ChromatogramContent.h"
#include "host/writer/ChromatogramWriter.h"
#include "host/writer/HostDatabaseWriter.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace {

std::string Utf8(const std::filesystem::path& path) { return path.string(); }

// A chromatogram file name of our own in `folder`, made from `stem`: created empty, so that
// no other import takes it, and listed in the run's journal before; removed again unless kept.
class ReservedFile {
 public:
  ReservedFile(const std::filesystem::path& folder, const std::string& stem, ImportJournal& journal) {
    auto unwritable = [&](int code) {
      return SystemFailure(code, "cannot write in the chromatogram folder " + Utf8(folder),
                           "в папку хроматограмм " + Utf8(folder) + " нельзя записать");
    };
    for (int n = 1; n < 100000; ++n) {
      std::filesystem::path candidate = folder / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".stg");
      struct stat taken {};
      if (::lstat(candidate.c_str(), &taken) == 0) continue;
      try {
        journal.Add(candidate);
        platform::OpenFile made(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (made.IsOpen()) {
          m_path = candidate;
          return;
        }
        const int error = errno;
        journal.Drop(candidate);  // another import took it meanwhile, or none can be made
        if (error != EEXIST) throw unwritable(error);
      } catch (const platform::FileError& e) {
        throw unwritable(e.Code() != 0 ? e.Code() : EIO);
      }
    }
    throw AiaError("no free file name for " + stem + " in " + Utf8(folder),
                   "в папке " + Utf8(folder) + " нет свободного имени для " + stem);
  }
  ReservedFile(const ReservedFile&) = delete;
  ReservedFile& operator=(const ReservedFile&) = delete;
  ~ReservedFile() {
    if (!m_keep) {
      std::error_code ignored;
      std::filesystem::remove(m_path, ignored);
    }
  }
  const std::filesystem::path& Path() const { return m_path; }
  void Keep() { m_keep = true; }

 private:
  std::filesystem::path m_path;
  bool m_keep = false;
};

// The signal as the host keeps it, in 32-bit steps: value = offset + step × sample. A signal of
// whole numbers keeps them (step 1; offset 0 when they fit 32 bits); any other signal gets the power of ten
// that cuts its range into at least ten million steps, finer than a float's own resolution.
// A gap repeats the sample before it.
struct EncodedSignal {
  std::vector<std::uint32_t> samples;
  double offset = 0.0;
  double step = 1.0;
};

constexpr double kTop = std::numeric_limits<std::uint32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kExact = 0x1p52;  // from here on every double is a whole number

// floor() is a library call on the processors the build targets; below 2^52 the cast is exact.
bool IsWhole(double v) { return std::abs(v) >= kExact || v == static_cast<double>(static_cast<std::int64_t>(v)); }

// What Encode needs to know of the signal before it encodes it.
struct SignalScan {
  double low = kInf, high = -kInf;  // of its finite values
  bool whole = true;                // every finite value a whole number
  bool gaps = false;                // some value absent or not finite
};

// Selects between computed values only: the compiler keeps one branch-free path for every
// sample (with a constant arm it would split the loop into branches again), so that it can
// work on several samples at once. `zero` is 0 at run time, but not to the compiler.
struct Lanes {
  double zero, one, inf;
};

// The extremes in one pass of eight running pairs; a value that is not a finite number makes
// its lane's running sum of x - x NaN. The reader gives absent values as NaN, which no
// comparison takes; a signal with an infinity goes the plain way. Whole numbers are looked for
// apart: a signal with fractions shows one at its first samples.
SignalScan Scan(const std::vector<double>& signal, const Lanes& c) {
  constexpr std::size_t kLanes = 8;
  double lows[kLanes], highs[kLanes], absent[kLanes];
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    lows[lane] = c.inf;
    highs[lane] = -c.inf;
    absent[lane] = c.zero;
  }
  const double* v = signal.data();
  const std::size_t n = signal.size(), blocks = n / kLanes * kLanes;
  auto take = [&](std::size_t lane, double x) {
    lows[lane] = x < lows[lane] ? x : lows[lane];
    highs[lane] = x > highs[lane] ? x : highs[lane];
    absent[lane] += x - x;
  };
  for (std::size_t i = 0; i < blocks; i += kLanes)
    for (std::size_t lane = 0; lane < kLanes; ++lane) take(lane, v[i + lane]);
  for (std::size_t i = blocks; i < n; ++i) take(i - blocks, v[i]);
  SignalScan scan;
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    scan.low = std::min(scan.low, lows[lane]);
    scan.high = std::max(scan.high, highs[lane]);
    scan.gaps = scan.gaps || std::isnan(absent[lane]);
  }
  if (std::isfinite(scan.low) && std::isfinite(scan.high)) {
    for (const double x : signal)
      if (std::isfinite(x) && !IsWhole(x)) {
        scan.whole = false;
        break;
      }
    return scan;
  }
  // All absent, or an infinity among the values: each sample on its own.
  scan = SignalScan();
  for (const double x : signal) {
    const bool finite = std::isfinite(x);
    scan.gaps = scan.gaps || !finite;
    if (!finite) continue;
    scan.low = std::min(scan.low, x);
    scan.high = std::max(scan.high, x);
    scan.whole = scan.whole && IsWhole(x);
  }
  return scan;
}

// std::round clamped to 32 bits (below zero, NaN: 0), without a library call per sample. The
// whole part of y + 0.5 is the rounded y; adding and taking away 2^52 rounds to the nearest
// whole number, which is one too high when it lies more than a half above y. The result goes
// through a signed 32-bit conversion, which the processors have for several doubles at once.
std::uint32_t Steps(double x, const Lanes& c) {
  constexpr double kHighest = kTop - 0.5;  // and above: the top step
  double y = x > c.zero ? x : c.zero;
  y = y < kHighest + c.zero ? y : kHighest + c.zero;
  const double nearest = ((y + 0.5) + kExact) - kExact;
  const double rounded = nearest - (nearest - 0.5 > y ? c.one : c.zero);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded - 0x1p31)) + 0x80000000u;
}

// `storage`: memory to reuse for the samples.
EncodedSignal Encode(const std::vector<double>& signal, std::vector<std::uint32_t> storage) {
  EncodedSignal out;
  out.samples = std::move(storage);
  // 0, read where the compiler cannot look, see Lanes.
  static volatile const double opaqueZero = 0.0;
  const double zero = opaqueZero;
  const Lanes lanes{zero, 1.0 + zero, kInf + zero};
  const SignalScan scan = Scan(signal, lanes);
  double low = scan.low, high = scan.high;
  const bool whole = scan.whole;
  // An extreme of zero keeps the sign of the first zero, as one running extreme would (the
  // offset's text shows it).
  if (low == 0.0 || high == 0.0) {
    const double first = *std::find(signal.begin(), signal.end(), 0.0);
    if (low == 0.0) low = first;
    if (high == 0.0) high = first;
  }
  if (!(low <= high)) {
    out.samples.assign(signal.size(), 0);
    return out;
  }
  const double range = high - low;
  if (!whole || range > kTop) {
    out.step = range > 0.0 ? std::pow(10.0, std::floor(std::log10(range / 1.0e7))) : 1.0;
    if (!(out.step > 0.0) || !std::isfinite(out.step)) out.step = 1.0;
  }
  // Whole numbers that fit are kept as they are.
  out.offset = whole && low >= 0.0 && high <= kTop ? 0.0 : std::floor(low / out.step) * out.step;
  out.samples.resize(signal.size());
  const double offset = out.offset, step = out.step;
  const double* v = signal.data();
  std::uint32_t* samples = out.samples.data();
  for (std::size_t i = 0; i < signal.size(); ++i) samples[i] = Steps((v[i] - offset) / step, lanes);
  // A gap repeats the sample before it (nothing before the first: 0).
  if (scan.gaps) {
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
      if (std::isfinite(v[i])) last = samples[i];
      samples[i] = last;
    }
  }
  return out;
}

// "." whatever locale the host's window runs in.
std::u16string Number(double value) { return platform::FormatG(value, 12); }

std::vector<HostPeak> PeaksOf(const AiaFile& aia, const ImportSettings& settings, ImportOutcome& outcome) {
  std::vector<HostPeak> peaks;
  if (settings.integrate || !aia.hasPeakTable) {
    if (aia.signal.empty())
      throw settings.integrate ? AiaError("nothing to integrate: the file has no signal", "интегрировать нечего: в файле нет сигнала")
                               : AiaError("no peak table and no signal", "нет ни таблицы пиков, ни сигнала");
    peaks = IntegrateWith(settings.method, aia.signal, aia.interval, aia.delay, 1);
    outcome.integrated = true;
  } else {
    auto orZero = [](double v) { return std::isfinite(v) ? v : 0.0; };
    for (const AiaPeak& p : aia.peaks) {
      HostPeak peak;
      peak.name = p.name;
      peak.time = p.time / 60.0;
      peak.area = p.area;
      peak.height = orZero(p.height);
      peak.front = orZero(p.start / 60.0);
      peak.back = orZero(p.end / 60.0);
      peaks.push_back(peak);
    }
    if (aia.skippedPeaks)
      outcome.Note(std::to_string(aia.skippedPeaks) + " peak rows without a retention time or area were left out",
                   "пропущено строк таблицы пиков без времени удерживания или площади: " +
                       std::to_string(aia.skippedPeaks));
  }
  std::stable_sort(peaks.begin(), peaks.end(), [](const HostPeak& a, const HostPeak& b) { return a.time < b.time; });
  for (HostPeak& p : peaks) p.channel = 1;
  return peaks;
}

ChromatogramContent ContentOf(const AiaFile& aia, const HostAnalysis& analysis, const std::filesystem::path& source,
                              bool integrated, std::vector<std::uint32_t> samplesStorage) {
  ChromatogramContent content;
  Passport& p = content.passport;
  p.andate = analysis.date;
  p.date = analysis.date;
  p.sample = analysis.sample;
  p.method = aia.companyMethodName;
  p.graduation = analysis.calibration;
  double runSeconds = aia.delay + aia.interval * static_cast<double>(aia.signal.size());
  for (const HostPeak& peak : analysis.peaks) runSeconds = std::max(runSeconds, std::max(peak.back, peak.time) * 60.0);
  p.duration = runSeconds / 60.0;
  auto entry = [&](const char16_t* name, const char* russian, const std::u16string& value) {
    if (!value.empty()) p.entries.push_back({name, platform::FromUtf8(russian), value});
  };
  entry(u"operator", "Оператор", aia.operatorName);
  entry(u"place", "Место", aia.datasetOrigin);
  entry(u"sample_id", "Шифр пробы", aia.sampleId);
  entry(u"experiment_title", "Эксперимент", aia.experimentTitle);
  entry(u"detector_name", "Детектор", aia.detectorName);
  entry(u"injection_date_time_stamp", "Время ввода пробы (AIA)", aia.injectionStamp);
  entry(u"source", "Файл AIA", platform::FromUtf8(source.string()));
  entry(u"peaks", "Пики", platform::FromUtf8(integrated ? "найдены интегратором" : "из таблицы пиков файла"));

  Channel channel;
  channel.number = 1;
  channel.value1 = aia.delay / 60.0;                           // minutes of the first sample
  channel.value2 = aia.interval > 0.0 ? 1.0 / aia.interval : 0.0;  // samples per second
  EncodedSignal signal = Encode(aia.signal, std::move(samplesStorage));
  channel.samples = std::move(signal.samples);
  if (!aia.signal.empty()) {
    entry(u"detector_unit", "Единица сигнала", aia.detectorUnit);
    entry(u"signal_offset", "Сигнал: смещение", Number(signal.offset));
    entry(u"signal_step", "Сигнал: шаг", Number(signal.step));
  }
  double total = 0.0;
  for (const HostPeak& peak : analysis.peaks) total += peak.area;
  for (const HostPeak& peak : analysis.peaks) {
    PeakTableItem item;
    item.front = peak.front;
    item.back = peak.back;
    item.time = peak.time;
    item.area = peak.area;
    item.height = peak.height;
    item.concent = total > 0.0 ? peak.area / total * 100.0 : 0.0;
    item.name = peak.name;
    if (aia.interval > 0.0) {
      auto index = [&](double minutes) {
        return static_cast<std::int32_t>(std::clamp((minutes * 60.0 - aia.delay) / aia.interval, -1.0, 2.0e9));
      };
      item.left = index(peak.front);
      item.right = index(peak.back);
    }
    channel.table.push_back(item);
  }
  content.channels.push_back(std::move(channel));
  return content;
}

std::int64_t ModificationTime(const std::filesystem::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_mtime) : 0;
}

// The first moment of the day after the import's own (local time): an injection from then on
// cannot have happened yet.
std::int64_t StartOfTomorrow() {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  day.tm_mday += 1;
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  day.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&day));
}

// Why the file's own date stands for the injection time: the stamp is missing, malformed, or
// a date no analysis can have (before 1970, or after the day of the import).
void NoteFileDate(ImportOutcome& outcome, const std::u16string& stamp, bool future) {
  const std::string quoted = "\"" + platform::ToUtf8(stamp) + "\"";
  int year = 0;
  const bool early = stamp.size() >= 4 && std::all_of(stamp.begin(), stamp.begin() + 4, [&](char16_t c) {
                       if (c < u'0' || c > u'9') return false;
                       year = year * 10 + (c - u'0');
                       return true;
                     }) && year < 1970;
  if (stamp.empty())
    outcome.Note("no injection time stamp: the file's date is taken", "нет времени ввода пробы: взята дата файла");
  else if (future)
    outcome.Note("injection time stamp " + quoted + " is later than the day of the import: the file's date is taken",
                 "время ввода пробы " + quoted + " позже дня импорта: взята дата файла");
  else if (early)
    outcome.Note("injection time stamp " + quoted + " is before 1970: the file's date is taken",
                 "время ввода пробы " + quoted + " раньше 1970 года: взята дата файла");
  else
    outcome.Note("injection time stamp " + quoted + " is not YYYYMMDDhhmmss±hhmm: the file's date is taken",
                 "время ввода пробы " + quoted + " не в виде ГГГГММДДччммсс±ччмм: взята дата файла");
}

void Refuse(ImportOutcome& outcome, const AiaError& why) {
  outcome.assayId = 0;
  outcome.reason = why.what();
  outcome.reasonRussian = why.Russian();
  outcome.notes.clear();
  outcome.notesRussian.clear();
}

// The first `count` outcomes' files were stored in a transaction that did not last: their
// chromatogram files go, and each says why.
void Unstore(std::vector<ImportOutcome>& outcomes, std::size_t count, const AiaError& why) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!outcomes[i].Imported()) continue;
    std::error_code ignored;
    std::filesystem::remove(outcomes[i].chromatogram, ignored);
    Refuse(outcomes[i], why);
  }
}

// Says "the same file was imported before" and nothing more, so a fast hash does; the text
// names its algorithm, so that the column says what it holds.
std::string SourceChecksum(const std::string& bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  char text[48];
  std::snprintf(text, sizeof text, "xxh3-128:%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                static_cast<unsigned long long>(hash.low64));
  return text;
}

}  // namespace

AiaImporter::AiaImporter(ImportSettings settings) : m_settings(std::move(settings)) {
  m_folder = m_settings.folder.empty() ? m_settings.database.parent_path() / "chromatograms" : m_settings.folder;
  m_folder = std::filesystem::absolute(m_folder);
}

AiaImporter::~AiaImporter() = default;

HostDatabaseWriter& AiaImporter::Database() {
  if (!m_database) {
    const std::filesystem::path parent = std::filesystem::absolute(m_settings.database).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(parent, ec))
      throw AiaError("database " + Utf8(m_settings.database) + ": the folder " + Utf8(parent) + " does not exist",
                     "база данных " + Utf8(m_settings.database) + ": папки " + Utf8(parent) + " нет");
    try {
      auto database = std::make_unique<HostDatabaseWriter>(m_settings.database);
      database->UpgradeSchema();
      ImportJournal::Recover(m_folder, m_settings.database,
                             [&](const std::filesystem::path& file) { return database->NamesFile(file); });
      m_database = std::move(database);
    } catch (const std::exception& e) {
      throw DatabaseFailure(m_settings.database, e.what());
    }
  }
  return *m_database;
}

PreparedImport AiaImporter::Prepare(const std::filesystem::path& file, ImportScratch& scratch) const {
  PreparedImport prepared;
  ImportOutcome& outcome = prepared.outcome;
  outcome.file = file;
  try {
    std::string bytes = AiaFile::ReadBytes(file);
    const std::string checksum = SourceChecksum(bytes);
    AiaFile aia = AiaFile::FromBytes(std::move(bytes), std::move(scratch.signal));

    HostAnalysis& analysis = prepared.analysis;
    analysis.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdU16String();
    const bool future = aia.injectionTime && *aia.injectionTime >= StartOfTomorrow();
    analysis.date = aia.injectionTime && !future ? *aia.injectionTime : ModificationTime(file);
    analysis.sample = !m_settings.sample.empty()       ? m_settings.sample
                      : !aia.sampleName.empty()        ? aia.sampleName
                      : !aia.sampleId.empty()          ? aia.sampleId
                                                       : platform::FromUtf8(file.stem().string());
    analysis.calibration = m_settings.calibration;
    analysis.operatorName = aia.operatorName;
    analysis.place = aia.datasetOrigin;
    analysis.method = aia.companyMethodName;
    analysis.channels = {1};
    analysis.peaks = PeaksOf(aia, m_settings, outcome);
    if (outcome.integrated) {
      analysis.integrationName = m_settings.method.name;
      analysis.integrationMethod = IntegrationMethodJson(m_settings.method);
      outcome.method = m_settings.method.name;
    } else if (!m_settings.method.name.empty()) {
      const std::string name = platform::ToUtf8(m_settings.method.name);
      outcome.Note("the peaks are the file's own table: the integration method \"" + name + "\" was not used",
                   "пики взяты из таблицы файла: метод интегрирования «" + name + "» не применялся");
    }
    for (const HostPeak& peak : analysis.peaks)
      if (!peak.baselineCode.empty()) ++outcome.baselineCodes[peak.baselineCode];
    analysis.sourceChecksum = checksum;
    analysis.sourceFile = platform::FromUtf8(std::filesystem::absolute(file).lexically_normal().string());
    outcome.peaks = analysis.peaks.size();
    if (!aia.injectionTime || future) NoteFileDate(outcome, aia.injectionStamp, future);
    // The file's passport carries the analysis's GUID, which is settled here already.
    ChromatogramContent content = ContentOf(aia, analysis, file, outcome.integrated, std::move(scratch.samples));
    content.passport.assayid = analysis.uuid;
    prepared.chromatogram = ChromatogramWriter::Bytes(content);
    scratch.signal = std::move(aia.signal);
    scratch.samples = std::move(content.channels.front().samples);
  } catch (const AiaError& e) {
    Refuse(outcome, e);
  } catch (const std::exception& e) {
    Refuse(outcome, AiaError(e.what(), e.what()));
  }
  return prepared;
}

ImportOutcome AiaImporter::Store(PreparedImport prepared) {
  ImportOutcome outcome = std::move(prepared.outcome);
  if (!outcome.reason.empty()) return outcome;
  const std::filesystem::path& file = outcome.file;
  try {
    HostAnalysis& analysis = prepared.analysis;
    HostDatabaseWriter& database = Database();
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (ec)
      throw SystemFailure(ec.value(), "cannot create the chromatogram folder " + Utf8(m_folder),
                          "папка хроматограмм " + Utf8(m_folder) + " не создаётся");
    if (!m_journal) m_journal = std::make_unique<ImportJournal>(m_folder, m_settings.database);
    ReservedFile target(m_folder, file.stem().string().empty() ? "aia" : file.stem().string(), *m_journal);
    analysis.file = target.Path();
    std::vector<std::int64_t> earlier;
    try {
      earlier = database.ImportedFrom(analysis.sourceChecksum);
      outcome.assayId = database.AddAnalysis(analysis, prepared.chromatogram);
    } catch (const AiaError&) {
      throw;
    } catch (const std::exception& e) {
      throw DatabaseFailure(m_settings.database, e.what());
    }
    target.Keep();
    outcome.chromatogram = target.Path();
    if (!earlier.empty()) {
      std::string ids;
      for (std::int64_t id : earlier) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
      outcome.notes.insert(outcome.notes.begin(), "the same file was imported before (analysis " + ids +
                                                      "); imported again as analysis " +
                                                      std::to_string(outcome.assayId));
      outcome.notesRussian.insert(outcome.notesRussian.begin(), "этот же файл уже импортирован (анализ " + ids +
                                                                    "); импортирован снова как анализ " +
                                                                    std::to_string(outcome.assayId));
    }
  } catch (const AiaError& e) {
    Refuse(outcome, e);
  } catch (const std::exception& e) {
    Refuse(outcome, AiaError(e.what(), e.what()));
  }
  return outcome;
}

std::vector<std::filesystem::path> AiaImporter::RecoverInterrupted(const ImportSettings& settings) {
  const AiaImporter importer(settings);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(settings.database, ec) || !std::filesystem::is_directory(importer.m_folder, ec))
    return {};
  try {
    HostDatabaseWriter database(settings.database, HostDatabaseWriter::Open::Existing);
    return ImportJournal::Recover(importer.m_folder, settings.database,
                                  [&](const std::filesystem::path& file) { return database.NamesFile(file); });
  } catch (const std::exception&) {
    return {};
  }
}

ImportOutcome AiaImporter::Import(const std::filesystem::path& file) {
  ImportScratch scratch;
  ImportOutcome outcome = Store(Prepare(file, scratch));
  m_journal.reset();  // its file is committed or gone
  return outcome;
}

std::vector<ImportOutcome> AiaImporter::ImportAll(const std::vector<std::filesystem::path>& files,
                                                  const std::function<bool(std::size_t)>& next) {
  std::vector<ImportOutcome> outcomes;
  bool batch = false;
  bool begun = false;
  {
    // Workers read, check, integrate and encode the files ahead; this thread alone names,
    // writes and records them, in argument order.
    const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), files.size());
    std::vector<ImportScratch> scratch(std::max<std::size_t>(threads, 1));  // one per worker
    ImportPipeline pipeline(
        files.size(), [&](std::size_t i, std::size_t worker) { return Prepare(files[i], scratch[worker]); }, threads,
        2 * threads);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (next && !next(outcomes.size())) break;
      PreparedImport prepared;
      try {
        prepared = pipeline.Take(i);
      } catch (const std::exception& e) {  // a worker ran out of memory: this file and the rest say so
        prepared.outcome.file = files[i];
        Refuse(prepared.outcome, AiaError(e.what(), e.what()));
      }
      // The write lock is taken once the first file has been read, never while one is.
      if (!begun) {
        begun = true;
        try {
          Database().Execute("BEGIN IMMEDIATE");
          batch = true;
        } catch (const std::exception&) {
          // Each file then meets the database's trouble on its own and says so.
        }
      }
      outcomes.push_back(Store(std::move(prepared)));
      if (batch && sqlite3_get_autocommit(m_database->get())) {
        // An error that took the whole batch back with it (a full disk, a trigger's ROLLBACK):
        // the files stored in it before are gone as well, and each file after is recorded in a
        // transaction of its own.
        const ImportOutcome& last = outcomes.back();
        Unstore(outcomes, outcomes.size() - 1,
                last.Imported() ? DatabaseFailure(m_settings.database, "the transaction was rolled back")
                                : AiaError(last.reason, last.reasonRussian));
        batch = false;
      }
    }
  }
  if (batch) {
    try {
      m_database->Execute("COMMIT");
    } catch (const std::exception& e) {
      try {
        m_database->Execute("ROLLBACK");
      } catch (const std::exception&) {
      }
      Unstore(outcomes, outcomes.size(), DatabaseFailure(m_settings.database, e.what()));
    }
  }
  m_journal.reset();  // every file it made is committed or gone
  return outcomes;
}
