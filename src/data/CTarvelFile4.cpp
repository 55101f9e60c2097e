// Reads the host's chromatogram files: header, channel blocks, passport and peak tables.
#include "data/CTarvelFile4.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kBlockHeaderSize = 32;

// A file opened for reading; closed on every path out of Read.
class InputFile {
 public:
  explicit InputFile(const char16_t* path) {
    if (!path) return;
    // Only a regular file is read: a pipe given as a path cannot hang the host.
    platform::OpenFile file;
    try {
      file = platform::OpenForReading(platform::ToPath(path));
    } catch (const platform::FileError&) {
      return;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    m_file = std::move(file);
    m_size = static_cast<std::uint64_t>(info.st_size);
  }

  bool IsOpen() const { return m_file.IsOpen(); }
  std::uint64_t Position() const { return m_position; }
  // Bytes between the current position and the end the file had when it was opened.
  std::uint64_t Remaining() const { return m_size > m_position ? m_size - m_position : 0; }

  // Reads up to `count` bytes; fewer only at the end of the file or on an error.
  std::size_t Read(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      ssize_t n = ::read(m_file.Get(), out + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    m_position += done;
    return done;
  }

  // Passes over up to `count` bytes without reading them; fewer only where the file, as it
  // stands now, ends. The same answer a read of those bytes would give, without the copy.
  std::uint64_t Skip(std::uint64_t count) {
    struct stat info {};
    if (::fstat(m_file.Get(), &info) != 0) return 0;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t done = size > m_position ? std::min(count, size - m_position) : 0;
    if (::lseek(m_file.Get(), static_cast<off_t>(m_position + done), SEEK_SET) < 0) return 0;
    m_position += done;
    return done;
  }

 private:
  platform::OpenFile m_file;
  std::uint64_t m_size = 0;
  std::uint64_t m_position = 0;
};

std::uint64_t LoadLe64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

double LoadLeDouble(const unsigned char* p) { return std::bit_cast<double>(LoadLe64(p)); }

// --- XML values, converted as pugixml converts attributes, except doubles (below) ---

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::u16string Text(pugi::xml_attribute a) { return platform::FromUtf8(a.as_string()); }

// pugixml reads doubles with strtod, which follows the process locale; the host writes them
// with "." whatever the user's regional settings, so they are read locale-free: decimal only,
// no hexadecimal, infinity or NaN, and a value beyond the range of a double is clamped.
double Real(pugi::xml_attribute a) {
  const char* text = a.as_string();
  const char* p = text;
  while (IsSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) return 0.0;
  double value = 0.0;
  auto r = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
  if (r.ec == std::errc()) return negative ? -value : value;
  // Out of range: rare enough for the slower reader that knows how to clamp.
  std::string_view all(text);
  return platform::ParseLeadingDouble(std::u16string(all.begin(), all.end()));
}

// The first child element of each of the names in `fields`, in one pass over the children: a
// peak table holds hundreds of items of fourteen fields each.
template <std::size_t N>
std::array<pugi::xml_attribute, N> FieldValues(pugi::xml_node parent, const std::array<const char*, N>& fields) {
  std::array<pugi::xml_node, N> first{};
  for (pugi::xml_node e = parent.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    const char* name = e.name();
    for (std::size_t i = 0; i < N; ++i)
      if (fields[i][0] == name[0] && std::strcmp(fields[i], name) == 0) {
        if (!first[i]) first[i] = e;
        break;
      }
  }
  std::array<pugi::xml_attribute, N> values{};
  for (std::size_t i = 0; i < N; ++i) values[i] = first[i].attribute("value");
  return values;
}

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

constexpr std::array<const char*, 15> kColumnFields{"channel", "name",    "brand",     "type",      "diameter",
                                                    "length",  "carrier", "phase",     "percent",   "unit",
                                                    "fraction0", "fraction1", "film", "part", "serial"};

ColumnInfo ReadColumn(pugi::xml_node e) {
  const auto v = FieldValues(e, kColumnFields);
  ColumnInfo c;
  c.channel = v[0].as_int(0);
  c.name = Text(v[1]);
  c.brand = Text(v[2]);
  c.type = v[3].as_int(0);
  c.diameter = Real(v[4]);
  c.length = Real(v[5]);
  c.carrier = Text(v[6]);
  c.phase = Text(v[7]);
  c.percent = Real(v[8]);
  c.unit = v[9].as_int(0);
  c.fraction0 = Real(v[10]);
  c.fraction1 = Real(v[11]);
  c.film = Real(v[12]);
  c.part = Text(v[13]);
  c.serial = Text(v[14]);
  return c;
}

constexpr std::array<const char*, 14> kItemFields{"front",   "back", "time",      "area",  "height",
                                                  "concent", "name", "reference", "left",  "right",
                                                  "flags",   "front_base_height", "back_base_height", "index"};

PeakTableItem ReadItem(pugi::xml_node e) {
  const auto v = FieldValues(e, kItemFields);
  PeakTableItem item;
  item.front = Real(v[0]);
  item.back = Real(v[1]);
  item.time = Real(v[2]);
  item.area = Real(v[3]);
  item.height = Real(v[4]);
  item.concent = Real(v[5]);
  item.name = Text(v[6]);
  item.reference = v[7].as_bool(false);
  item.left = v[8].as_int(-1);
  item.right = v[9].as_int(-1);
  item.flags = v[10].as_uint(0);
  item.front_base_height = Real(v[11]);
  item.back_base_height = Real(v[12]);
  item.index = Real(v[13]);
  return item;
}

void TakePassport(pugi::xml_node passport, Passport& p) {
  p.columns.clear();
  p.entries.clear();
  for (pugi::xml_node e = passport.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    const char* name = e.name();
    pugi::xml_attribute value = e.attribute("value");
    if (Is(name, "assayid")) p.assayid = Text(value);
    else if (Is(name, "series")) p.series = Text(value);
    else if (Is(name, "andate")) p.andate = value.as_llong(0);
    else if (Is(name, "duration")) p.duration = Real(value);
    else if (Is(name, "sample")) p.sample = Text(value);
    else if (Is(name, "method")) p.method = Text(value);
    else if (Is(name, "graduation")) p.graduation = value.as_bool(false);
    else if (Is(name, "date")) p.date = value.as_llong(0);
    else if (Is(name, "defect")) p.defect = value.as_bool(false);
    else if (Is(name, "mixture")) p.mixture = Text(value);
    else if (Is(name, "column")) p.columns.push_back(ReadColumn(e));
    else p.entries.push_back({platform::FromUtf8(name), Text(e.attribute("title")), Text(value)});
  }
}

void ReadPeakTables(pugi::xml_node channels, std::vector<Channel>& blocks) {
  for (pugi::xml_node e : channels.children("channel")) {
    pugi::xml_attribute number = e.child("number").attribute("value");
    if (!number) continue;
    std::int32_t n = number.as_int();
    if (n < 0) continue;
    Channel* target = nullptr;
    for (Channel& c : blocks)
      if (c.number == n) {
        target = &c;
        break;
      }
    if (!target) continue;
    target->table.clear();
    for (pugi::xml_node item : e.child("table").children("item")) target->table.push_back(ReadItem(item));
  }
}

}  // namespace

std::int32_t CTarvelFile4::Read(const char16_t* path) { return ReadParts(path, true); }

std::int32_t CTarvelFile4::ReadPassport(const char16_t* path) { return ReadParts(path, false); }

std::int32_t CTarvelFile4::ReadParts(const char16_t* path, bool everything) {
  InputFile file(path);
  if (!file.IsOpen()) return kOpenFailed;

  unsigned char header[kHeaderSize];
  if (file.Read(header, kHeaderSize) < kHeaderSize) return kHeaderIncomplete;
  if (std::memcmp(header, "STG", 3) != 0) return kBadSignature;
  if (header[3] > 1) return kBadVersion;
  m_version = header[3];
  const std::uint64_t xmlOffset = LoadLe64(header + 8);

  m_channels.clear();
  while (file.Position() < xmlOffset) {
    unsigned char block[kBlockHeaderSize];
    if (file.Read(block, kBlockHeaderSize) < kBlockHeaderSize) return kBlockHeaderIncomplete;
    const std::uint64_t count = LoadLe64(block + 24);
    // The claim is checked against the file before any memory is taken for it.
    if (count > std::numeric_limits<std::uint32_t>::max() || count * 4 > file.Remaining())
      return kSamplesIncomplete;
    Channel channel;
    channel.number = block[0];
    channel.value1 = LoadLeDouble(block + 8);
    channel.value2 = LoadLeDouble(block + 16);
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    if (everything) {
      channel.samples.resize(static_cast<std::size_t>(count));
      if (file.Read(channel.samples.data(), bytes) < bytes) return kSamplesIncomplete;
      if constexpr (std::endian::native == std::endian::big)
        for (std::uint32_t& w : channel.samples)
          w = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    } else if (file.Skip(bytes) < bytes) {
      return kSamplesIncomplete;
    }
    m_channels.push_back(std::move(channel));
  }

  // Not zero-filled first: the read overwrites it and only what was read is parsed.
  const auto xmlSize = static_cast<std::size_t>(file.Remaining());
  auto xml = std::make_unique_for_overwrite<char[]>(xmlSize);
  const std::size_t xmlRead = file.Read(xml.get(), xmlSize);
  if (xmlRead == 0) return kBadXml;
  pugi::xml_document document;
  if (!document.load_buffer_inplace(xml.get(), xmlRead, pugi::parse_default, pugi::encoding_utf8)) return kBadXml;

  pugi::xml_node root = document.child("root");
  if (pugi::xml_node passport = root.child("passport")) TakePassport(passport, m_passport);
  if (pugi::xml_node channels = root.child("channels"); channels && everything) ReadPeakTables(channels, m_channels);

  m_passport.path = path;
  return kRead;
}
