// Reads an AIA/ANDI file (netCDF): the detector signal, the peak table and the attributes.
#include "host/import/AiaFile.h"

#include <netcdf.h>
#include <netcdf_mem.h>
#include <unicode/ustring.h>


#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>

#include "host/import/AiaError.h"
#include "host/import/NetCdfHeaderCheck.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace {

// Sampling intervals outside these bounds are no chromatograph's.
constexpr double kShortestInterval = 1e-5;   // seconds
constexpr double kLongestInterval = 60.0;    // seconds
// Bounds the delay by itself, in either direction, as well as the delay plus the length of the
// signal.
constexpr double kLongestRun = 7 * 86400.0;  // seconds, from injection to the last sample
constexpr double kMissing = -9999.0;         // the format's "no value"
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Text(int status) { return nc_strerror(status); }

// netCDF's own failure on one variable or attribute.
AiaError NetCdfFailure(const char* name, int status) {
  return AiaError(std::string(name) + ": " + Text(status), std::string(name) + ": ошибка netCDF (" + Text(status) + ")");
}

// A fault of one variable or attribute: its name first.
AiaError Fault(const char* name, const std::string& english, const std::string& russian) {
  return AiaError(std::string(name) + ": " + english, std::string(name) + ": " + russian);
}

// One open netCDF dataset; closed on every path.
class NcDataset {
 public:
  // The dataset is opened over the caller's bytes, so the string has to stay alive and unchanged
  // until nc_close. Parse ensures this by holding its Reader within the lifetime of the bytes.
  explicit NcDataset(std::string& bytes) {
    int status = nc_open_mem("aia", NC_NOWRITE, bytes.size(), bytes.data(), &m_id);
    if (status != NC_NOERR) {
      m_id = -1;
      throw AiaError("not a readable netCDF file (" + Text(status) + ")", "файл не читается как netCDF (" + Text(status) + ")");
    }
  }
  // A copy would hold the same id and close it a second time.
  NcDataset(const NcDataset&) = delete;
  NcDataset& operator=(const NcDataset&) = delete;
  ~NcDataset() {
    if (m_id >= 0) nc_close(m_id);
  }
  int id() const { return m_id; }

 private:
  int m_id = -1;
};

struct VariableShape {
  nc_type type = NC_NAT;
  std::vector<std::size_t> lengths;  // per dimension
  // A scalar has no dimensions and counts as 1. The division tests each product before it is
  // formed, so a product too large for size_t gives 0 instead of wrapping round to a small,
  // plausible count.
  std::size_t Count() const {
    std::size_t n = 1;
    for (std::size_t l : lengths) n = l == 0 ? 0 : (n > std::numeric_limits<std::size_t>::max() / l ? 0 : n * l);
    return n;
  }
};

// 0 marks a type without a fixed numeric or character size here, such as NC_STRING. Shape refuses
// such a variable, while Attribute passes over such an attribute.
std::size_t TypeSize(nc_type type) {
  switch (type) {
    case NC_BYTE: case NC_CHAR: case NC_UBYTE: return 1;
    case NC_SHORT: case NC_USHORT: return 2;
    case NC_INT: case NC_UINT: case NC_FLOAT: return 4;
    case NC_DOUBLE: case NC_INT64: case NC_UINT64: return 8;
    default: return 0;
  }
}

// Access to one open file by variable and attribute name. An absent variable is reported as
// nothing and left to the caller to judge, while one that is present but unusable throws an
// AiaError that begins with its name.
class Reader {
 public:
  explicit Reader(std::string& bytes) : m_fileSize(bytes.size()), m_data(bytes) {}

  // The shape of `name`, or nothing when the file has no such variable.
  std::optional<VariableShape> Shape(const char* name, int& varid) const {
    // A failed lookup is taken as absence. On success `varid` is set for the caller, which needs
    // it to read the data.
    if (nc_inq_varid(m_data.id(), name, &varid) != NC_NOERR) return std::nullopt;
    VariableShape shape;
    int dims = 0;
    int status = nc_inq_var(m_data.id(), varid, nullptr, &shape.type, &dims, nullptr, nullptr);
    if (status != NC_NOERR) throw NetCdfFailure(name, status);
    // Checked before the cast below, where a negative number would become an enormous vector size.
    if (dims < 0 || dims > NC_MAX_VAR_DIMS) throw Fault(name, "impossible dimensions", "невозможное число измерений");
    std::vector<int> ids(static_cast<std::size_t>(dims));
    status = nc_inq_vardimid(m_data.id(), varid, ids.data());
    if (status != NC_NOERR) throw NetCdfFailure(name, status);
    for (int dim : ids) {
      std::size_t length = 0;
      status = nc_inq_dimlen(m_data.id(), dim, &length);
      if (status != NC_NOERR) throw NetCdfFailure(name, status);
      shape.lengths.push_back(length);
    }
    // The dimensions are only the header's claim: the data must fit in the file before any
    // memory is reserved for it.
    const std::size_t count = shape.Count();
    const std::size_t size = TypeSize(shape.type);
    bool overflow = false;
    for (std::size_t l : shape.lengths) overflow = overflow || (l != 0 && count == 0);
    if (size == 0) throw Fault(name, "a type the format does not use", "тип данных, которого нет в формате");
    // Dividing the file size avoids a multiplication that could overflow. In a file of 1000 bytes
    // a variable of doubles may claim at most 1000 / 8 = 125 values; 126 are refused.
    if (overflow || count > m_fileSize / size)
      throw Fault(name, "the dimensions claim more data than the file holds",
                  "размеры обещают больше данных, чем есть в файле");
    return shape;
  }

  // A numeric variable as doubles, absent values NaN. Nothing when the file has no such
  // variable. A NaN or infinity the file holds is refused when `finiteOnly`, else absent.
  // `values` is storage to reuse: what it holds is overwritten.
  std::optional<std::vector<double>> Numbers(const char* name, bool finiteOnly, std::vector<double> values = {}) const {
    int varid = -1;
    std::optional<VariableShape> shape = Shape(name, varid);
    if (!shape) return std::nullopt;
    if (shape->type == NC_CHAR) throw Fault(name, "text where numbers belong", "текст там, где должны быть числа");
    if (shape->lengths.size() > 1) throw Fault(name, "more than one dimension", "больше одного измерения");
    // Sized only after Shape has compared the count with the file size, so a false header cannot
    // cause a huge allocation. Reused storage with enough capacity is not reallocated.
    values.resize(shape->Count());
    if (!values.empty()) {
      int status = nc_get_var_double(m_data.id(), varid, values.data());
      // NC_ERANGE means that some values did not fit the target type while the others were still
      // transferred, so it does not reject the variable.
      if (status != NC_NOERR && status != NC_ERANGE) throw NetCdfFailure(name, status);
    }
    const double fill = FillValue(varid, shape->type);
    if (!finiteOnly) {
      // The signal: every absent or non-finite value becomes NaN, without a branch per sample.
      for (double& v : values) v = v == kMissing || v == fill || !std::isfinite(v) ? kNaN : v;
      return values;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      double& v = values[i];
      // NaN compares unequal even to itself, so a fill value of NaN needs the isnan pair. With any
      // other fill value a NaN in the data goes on to the next test and the file is refused,
      // naming the element.
      if (v == kMissing || v == fill || (std::isnan(v) && std::isnan(fill))) {
        v = std::numeric_limits<double>::quiet_NaN();
      } else if (!std::isfinite(v)) {
        throw AiaError(std::string(name) + "[" + std::to_string(i) + "] is not a finite number",
                       std::string(name) + "[" + std::to_string(i) + "] — не конечное число");
      }
    }
    return values;
  }

  // One number (a scalar variable, or the first of a one-element one); NaN when absent.
  double Scalar(const char* name) const {
    // Infinities are refused inside Numbers, so a NaN returned from here means only an absent
    // value. Multiplying it by the unit factor keeps it NaN, which lets callers convert first and
    // test afterwards.
    std::optional<std::vector<double>> values = Numbers(name, true);
    if (!values || values->empty()) return std::numeric_limits<double>::quiet_NaN();
    if (values->size() != 1)
      throw Fault(name, "one value expected, the file has " + std::to_string(values->size()),
                  "ожидалось одно значение, в файле их " + std::to_string(values->size()));
    return values->front();
  }

  // A char variable of rows (its last dimension is the string length). Nothing when absent.
  std::optional<std::vector<std::u16string>> Strings(const char* name) const {
    int varid = -1;
    std::optional<VariableShape> shape = Shape(name, varid);
    if (!shape) return std::nullopt;
    if (shape->type != NC_CHAR || shape->lengths.size() != 2)
      throw Fault(name, "not a table of strings", "не таблица строк");
    const std::size_t rows = shape->lengths[0], width = shape->lengths[1];
    std::string bytes(shape->Count(), '\0');
    if (!bytes.empty()) {
      int status = nc_get_var_text(m_data.id(), varid, bytes.data());
      if (status != NC_NOERR) throw NetCdfFailure(name, status);
    }
    std::vector<std::u16string> out;
    out.reserve(rows);
    // The rows lie one after another at a fixed width: with a width of 32, row 2 starts at byte
    // 64. Clean cuts the padding of each.
    for (std::size_t r = 0; r < rows; ++r) out.push_back(Clean(std::string_view(bytes).substr(r * width, width)));
    return out;
  }

  // A global text attribute; the first of `names` the file has. Numbers are given as text.
  std::u16string Attribute(std::initializer_list<const char*> names) const {
    // The order of `names` is their priority. An attribute that is absent, unreadable or of an
    // unsuitable type lets the next name be tried, but a text that was read ends the search even
    // when it is blank.
    for (const char* name : names) {
      nc_type type = NC_NAT;
      std::size_t length = 0;
      if (nc_inq_att(m_data.id(), NC_GLOBAL, name, &type, &length) != NC_NOERR) continue;
      // The length comes from the header, so it is bounded before a string of that size is
      // allocated.
      if (length > m_fileSize) throw Fault(name, "longer than the file", "длиннее самого файла");
      if (type == NC_CHAR) {
        std::string bytes(length, '\0');
        if (length && nc_get_att_text(m_data.id(), NC_GLOBAL, name, bytes.data()) != NC_NOERR) continue;
        return Clean(bytes);
      }
      if (TypeSize(type) == 0 || length != 1) continue;
      double value = 0.0;
      if (nc_get_att_double(m_data.id(), NC_GLOBAL, name, &value) != NC_NOERR || !std::isfinite(value)) continue;
      return platform::FormatG(value, 15);  // "." whatever the host's locale
    }
    return {};
  }

 private:
  // The variable's own `_FillValue`, else netCDF's default for its type.
  double FillValue(int varid, nc_type type) const {
    double fill = 0.0;
    nc_type attType = NC_NAT;
    std::size_t length = 0;
    // A `_FillValue` counts only when it is a single number; text or an array falls back to the
    // default of the type.
    if (nc_inq_att(m_data.id(), varid, "_FillValue", &attType, &length) == NC_NOERR && length == 1 &&
        attType != NC_CHAR && nc_get_att_double(m_data.id(), varid, "_FillValue", &fill) == NC_NOERR)
      return fill;
    switch (type) {
      // Float data widens to double exactly, and so does this constant, so comparing them with ==
      // is reliable.
      case NC_FLOAT: return static_cast<double>(NC_FILL_FLOAT);
      case NC_DOUBLE: return NC_FILL_DOUBLE;
      case NC_INT: return NC_FILL_INT;
      case NC_SHORT: return NC_FILL_SHORT;
      case NC_BYTE: return NC_FILL_BYTE;
      // NaN equals no value, so for the remaining types only -9999 and NaN itself mark an absent
      // number.
      default: return std::numeric_limits<double>::quiet_NaN();
    }
  }

  // Counted bytes up to the first NUL, without surrounding blanks, decoded.
  static std::u16string Clean(std::string_view bytes) {
    // Without a NUL, find gives npos and substr keeps the whole text. Cutting comes before
    // trimming, so blanks in front of the NUL go too: "abc  " followed by a NUL and leftovers
    // becomes "abc".
    bytes = bytes.substr(0, bytes.find('\0'));
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!bytes.empty() && blank(bytes.back())) bytes.remove_suffix(1);
    while (!bytes.empty() && blank(bytes.front())) bytes.remove_prefix(1);
    return AiaFile::Decode(bytes);
  }

  // The limit for sizes claimed by the header, of variables and attributes alike.
  std::size_t m_fileSize;
  NcDataset m_data;
};

// An absent unit means seconds. A unit that names neither is refused, since a wrong guess would
// put the times out by a factor of 60.
bool IsMinutes(const std::u16string& unit) {
  if (unit.empty()) return false;
  const std::u16string folded = platform::FoldCase(unit);
  if (folded.find(u"min") != std::u16string::npos) return true;
  if (folded.find(u"sec") != std::u16string::npos) return false;
  throw AiaError("retention unit \"" + platform::ToUtf8(unit) + "\" is neither seconds nor minutes",
                 "единица времени удерживания \"" + platform::ToUtf8(unit) + "\" — не секунды и не минуты");
}

// An absent or empty signal returns before the interval is looked at, so a file with only a peak
// table needs no sampling interval. The interval and delay are stored once both have passed their
// checks.
void ReadSignal(const Reader& reader, double toSeconds, AiaFile& aia, std::vector<double> storage) {
  std::optional<std::vector<double>> signal = reader.Numbers("ordinate_values", false, std::move(storage));
  if (!signal) return;
  aia.signal = std::move(*signal);
  if (aia.signal.empty()) return;
  // The file's retention unit applies to the interval and the delay too: in a file in minutes,
  // 0.001 becomes 0.06 s.
  const double interval = reader.Scalar("actual_sampling_interval") * toSeconds;
  if (std::isnan(interval))
    throw AiaError("the signal has no actual_sampling_interval", "у сигнала нет actual_sampling_interval");
  // Scalar has already refused infinities, but the multiplication by 60 can still overflow to one.
  if (!(interval > 0.0) || !std::isfinite(interval))
    throw AiaError("actual_sampling_interval is not a positive number",
                   "actual_sampling_interval — не положительное число");
  if (interval < kShortestInterval || interval > kLongestInterval)
    throw AiaError("actual_sampling_interval of " + std::to_string(interval) + " s is absurd",
                   "actual_sampling_interval " + std::to_string(interval) + " с — такого интервала не бывает");
  double delay = reader.Scalar("actual_delay_time") * toSeconds;
  // Without a delay the first sample is taken to be at the injection. A negative delay is accepted
  // within the limit below.
  if (std::isnan(delay)) delay = 0.0;
  if (!std::isfinite(delay) || std::abs(delay) > kLongestRun)
    throw AiaError("actual_delay_time is absurd", "actual_delay_time — такой задержки не бывает");
  // The limit is 604,800 s. At 0.1 s per sample and no delay, 6,100,000 samples make 610,000 s and
  // are refused.
  if (delay + interval * static_cast<double>(aia.signal.size()) > kLongestRun)
    throw AiaError("the signal runs for more than a week", "сигнал длится больше недели");
  aia.interval = interval;
  aia.delay = delay;
}

void ReadPeaks(const Reader& reader, double toSeconds, AiaFile& aia) {
  // The positions matter: the lambda `at` below picks columns by these indices, and the first two
  // are the ones a table cannot do without.
  const char* const names[] = {"peak_retention_time", "peak_area", "peak_height", "peak_start_time", "peak_end_time"};
  std::optional<std::vector<double>> columns[5];
  std::optional<std::size_t> count;
  std::string first;
  // The first variable present sets the row count and later ones must match it, which keeps the
  // indexing in the row loop within bounds. With 12 times and 11 areas the error names both
  // variables and both lengths.
  auto agree = [&](const char* name, std::size_t n) {
    if (!count) {
      count = n;
      first = name;
    } else if (*count != n) {
      throw AiaError("peak variables disagree in length: " + first + " has " + std::to_string(*count) + ", " + name +
                         " has " + std::to_string(n),
                     "переменные пиков разной длины: в " + first + " " + std::to_string(*count) + ", в " + name + " " +
                         std::to_string(n));
    }
  };
  // Columns are read and compared before deciding whether a table exists, so a damaged height
  // column refuses the file even when the areas are missing.
  for (int c = 0; c < 5; ++c) {
    columns[c] = reader.Numbers(names[c], true);
    if (columns[c]) agree(names[c], columns[c]->size());
  }
  std::optional<std::vector<std::u16string>> peakNames = reader.Strings("peak_name");
  if (peakNames) agree("peak_name", peakNames->size());
  if (!columns[0] || !columns[1]) return;  // no table the calculation could use
  // Stays true even if each row is then skipped. The importer integrates the signal by itself only
  // when this is false, so an empty table is kept as an empty result. `count` is set here, because
  // the time column has passed `agree`.
  aia.hasPeakTable = true;
  for (std::size_t i = 0; i < *count; ++i) {
    // A missing column reads as NaN in each row, so a peak without height or limits is still kept.
    auto at = [&](int c) { return columns[c] ? (*columns[c])[i] : std::numeric_limits<double>::quiet_NaN(); };
    AiaPeak peak;
    peak.time = at(0) * toSeconds;
    peak.area = at(1);
    peak.height = at(2);
    peak.start = at(3) * toSeconds;
    peak.end = at(4) * toSeconds;
    if (peakNames) peak.name = (*peakNames)[i];
    // Such a row is counted instead of failing the file; the importer turns the count into a note
    // for the user.
    if (std::isnan(peak.time) || std::isnan(peak.area)) {
      ++aia.skippedPeaks;
      continue;
    }
    aia.peaks.push_back(std::move(peak));
  }
}

}  // namespace

std::u16string AiaFile::Decode(std::string_view bytes) {
  if (bytes.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // With no destination, ICU only measures and validates the text. The buffer overflow status it
  // then reports is expected, so just the two invalid-character statuses lead to code page 1251.
  // The bytes CF F0, "Пр" in 1251, are an example: F0 cannot follow CF in UTF-8.
  u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND) return platform::FromCp1251(bytes);
  return platform::FromUtf8(bytes);
}

std::optional<std::int64_t> AiaFile::TimeOf(std::u16string_view stamp) {
  // Reads exactly `n` decimal digits from position `at`. A stamp that ends too early fails here,
  // so the callers need no length check of their own.
  auto digits = [&](std::size_t at, std::size_t n, int& out) {
    if (at + n > stamp.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (stamp[i] < u'0' || stamp[i] > u'9') return false;
      out = out * 10 + (stamp[i] - u'0');
    }
    return true;
  };
  int year, month, day, hour, minute, second;
  if (!digits(0, 4, year) || !digits(4, 2, month) || !digits(6, 2, day) || !digits(8, 2, hour) ||
      !digits(10, 2, minute) || !digits(12, 2, second))
    return std::nullopt;
  // Day 31 passes for any month at this point; the comparisons of tm_mday below catch the shorter
  // months. Second 60 is admitted as a leap second and is carried into the next minute by the
  // conversion.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  std::size_t at = 14;
  while (at < stamp.size() && stamp[at] >= u'0' && stamp[at] <= u'9') ++at;  // fractions of a second
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  if (at < stamp.size() && (stamp[at] == u'+' || stamp[at] == u'-')) {
    int hh, mm;
    // Exactly four digits are read after the sign, so "+0300" is accepted and "+03:00" makes the
    // stamp malformed.
    if (!digits(at + 1, 2, hh) || !digits(at + 3, 2, mm) || hh > 14 || mm > 59) return std::nullopt;
    const std::int64_t offset = (hh * 60 + mm) * 60 * (stamp[at] == u'-' ? -1 : 1);
    // timegm reads the fields as UTC, whatever the machine's zone, and normalises the copy it is
    // given: 31 April comes back as 1 May, so its day no longer matches.
    std::tm utc = tm;
    const std::int64_t moment = timegm(&utc);
    if (utc.tm_mday != day) return std::nullopt;  // 31 April
    // The stamp shows local time, ahead of UTC for a positive offset. 20240301120000+0300 has an
    // offset of 10,800 s and gives 09:00 UTC.
    return moment - offset;
  }
  std::tm local = tm;
  // -1 lets mktime work out whether daylight saving time applied on that date in the machine's
  // zone.
  local.tm_isdst = -1;
  const std::time_t moment = std::mktime(&local);
  if (moment == static_cast<std::time_t>(-1) || local.tm_mday != day) return std::nullopt;
  return static_cast<std::int64_t>(moment);
}

namespace {

// The netCDF library keeps global state without locks: every call into it, from whichever
// thread reads a file, goes through this one mutex.
std::mutex& NetCdfMutex() {
  // A local static is initialised on first use, and the language makes that safe when several
  // threads arrive together.
  static std::mutex mutex;
  return mutex;
}

AiaFile Parse(std::string& bytes, std::vector<double> signalStorage) {
  const std::string_view view(bytes);
  // AIA files are netCDF classic (format 1, 2 or the 64-bit data format 5); netCDF-4 files
  // are HDF5 underneath, which the format does not use.
  if (view.size() < 4 || view.substr(0, 3) != "CDF" || (view[3] != 1 && view[3] != 2 && view[3] != 5))
    throw view.substr(0, 4) == "\x89HDF"
        ? AiaError("a netCDF-4 file, not an AIA (netCDF classic) file", "файл netCDF-4, а не AIA (netCDF classic)")
        : AiaError("not a netCDF file", "не файл netCDF");
  // The check runs before the library opens the bytes, and outside the mutex, so that import
  // workers wait for one another only during the library part.
  NetCdfHeaderCheck(view);
  // Declared before the reader and therefore destroyed after it, so nc_close also runs under the
  // lock. Swapping the two lines would close the dataset unprotected.
  const std::lock_guard<std::mutex> netCdf(NetCdfMutex());
  Reader reader(bytes);
  AiaFile aia;
  // Read first, because the signal and the peaks both need the factor: a retention time of 5.25
  // minutes becomes 315 s.
  const std::u16string unit = reader.Attribute({"retention_unit", "retention_units"});
  aia.minutes = IsMinutes(unit);
  const double toSeconds = aia.minutes ? 60.0 : 1.0;
  ReadSignal(reader, toSeconds, aia, std::move(signalStorage));
  ReadPeaks(reader, toSeconds, aia);
  aia.sampleName = reader.Attribute({"sample_name"});
  aia.sampleId = reader.Attribute({"sample_id"});
  aia.operatorName = reader.Attribute({"operator_name"});
  aia.injectionStamp = reader.Attribute({"injection_date_time_stamp"});
  aia.datasetOrigin = reader.Attribute({"dataset_origin"});
  aia.detectorName = reader.Attribute({"detector_name"});
  aia.detectorUnit = reader.Attribute({"detector_unit", "detector_units"});
  aia.experimentTitle = reader.Attribute({"experiment_title"});
  aia.companyMethodName = reader.Attribute({"company_method_name"});
  // Empty for a missing or malformed stamp, which is no error here: the importer then takes the
  // file's own date.
  aia.injectionTime = AiaFile::TimeOf(aia.injectionStamp);
  // Either part is enough for an import. When both are missing, Shape is asked again only to
  // choose the message: a signal variable without samples, or none at all.
  if (aia.signal.empty() && !aia.hasPeakTable) {
    int varid = -1;
    if (reader.Shape("ordinate_values", varid))
      throw AiaError("ordinate_values has no samples and there is no peak table",
                     "в ordinate_values нет ни одной точки, и таблицы пиков нет");
    throw AiaError("no ordinate_values and no peak table: not an AIA chromatogram",
                   "нет ни ordinate_values, ни таблицы пиков: это не хроматограмма AIA");
  }
  return aia;
}

}  // namespace

// Taking the bytes by value keeps them alive until Parse has closed the dataset. The result owns
// its data and does not refer to them.
AiaFile AiaFile::FromBytes(std::string bytes, std::vector<double> signalStorage) {
  return Parse(bytes, std::move(signalStorage));
}

std::string AiaFile::ReadBytes(const std::filesystem::path& file) {
  try {
    return platform::ReadWholeFile(file);
  } catch (const platform::FileError& e) {
    // A folder gets its own wording, and code 0, which carries no system error, is reported as not
    // a regular file. Other codes get the system's text.
    if (e.Code() == EISDIR) throw AiaError("a folder, not a file", "это папка, а не файл");
    if (e.Code() == 0) throw AiaError("not a regular file", "это не обычный файл");
    throw SystemFailure(e.Code() != 0 ? e.Code() : EIO);
  }
}

AiaFile AiaFile::Read(const std::filesystem::path& file) {
  std::string bytes = ReadBytes(file);
  return Parse(bytes, {});
}
