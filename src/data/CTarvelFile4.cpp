#include "data/CTarvelFile4.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include <pugixml.hpp>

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
    // Non-blocking so that a pipe given as a path cannot hang the host; for a regular file
    // the flag changes nothing.
    int fd = ::open(platform::ToPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return;
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(info.st_size);
  }
  ~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  std::uint64_t Position() const { return m_position; }
  // Bytes between the current position and the end the file had when it was opened.
  std::uint64_t Remaining() const { return m_size > m_position ? m_size - m_position : 0; }

  // Reads up to `count` bytes; fewer only at the end of the file or on an error.
  std::size_t Read(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      ssize_t n = ::read(m_fd, out + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    m_position += done;
    return done;
  }

 private:
  int m_fd = -1;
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

std::u16string Text(pugi::xml_attribute a) { return platform::FromUtf8(a.as_string()); }

// pugixml reads doubles with strtod, which follows the process locale; the host writes them
// with "." whatever the user's regional settings, so they are read locale-free here.
double Real(pugi::xml_attribute a) {
  std::string_view text = a.as_string();
  std::u16string wide(text.begin(), text.end());  // only ASCII characters can belong to a number
  return platform::ParseLeadingDouble(wide);
}

pugi::xml_attribute ValueOf(pugi::xml_node parent, const char* child) {
  return parent.child(child).attribute("value");
}

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

ColumnInfo ReadColumn(pugi::xml_node e) {
  ColumnInfo c;
  c.channel = ValueOf(e, "channel").as_int(0);
  c.name = Text(ValueOf(e, "name"));
  c.brand = Text(ValueOf(e, "brand"));
  c.type = ValueOf(e, "type").as_int(0);
  c.diameter = Real(ValueOf(e, "diameter"));
  c.length = Real(ValueOf(e, "length"));
  c.carrier = Text(ValueOf(e, "carrier"));
  c.phase = Text(ValueOf(e, "phase"));
  c.percent = Real(ValueOf(e, "percent"));
  c.unit = ValueOf(e, "unit").as_int(0);
  c.fraction0 = Real(ValueOf(e, "fraction0"));
  c.fraction1 = Real(ValueOf(e, "fraction1"));
  c.film = Real(ValueOf(e, "film"));
  c.part = Text(ValueOf(e, "part"));
  c.serial = Text(ValueOf(e, "serial"));
  return c;
}

PeakTableItem ReadItem(pugi::xml_node e) {
  PeakTableItem item;
  item.front = Real(ValueOf(e, "front"));
  item.back = Real(ValueOf(e, "back"));
  item.time = Real(ValueOf(e, "time"));
  item.area = Real(ValueOf(e, "area"));
  item.height = Real(ValueOf(e, "height"));
  item.concent = Real(ValueOf(e, "concent"));
  item.name = Text(ValueOf(e, "name"));
  item.reference = ValueOf(e, "reference").as_bool(false);
  item.left = ValueOf(e, "left").as_int(-1);
  item.right = ValueOf(e, "right").as_int(-1);
  item.flags = ValueOf(e, "flags").as_uint(0);
  item.front_base_height = Real(ValueOf(e, "front_base_height"));
  item.back_base_height = Real(ValueOf(e, "back_base_height"));
  item.index = Real(ValueOf(e, "index"));
  return item;
}

void ReadPassport(pugi::xml_node passport, Passport& p) {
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
    pugi::xml_attribute number = ValueOf(e, "number");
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

std::int32_t CTarvelFile4::Read(const char16_t* path) {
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
    channel.samples.resize(static_cast<std::size_t>(count));
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    if (file.Read(channel.samples.data(), bytes) < bytes) return kSamplesIncomplete;
    if constexpr (std::endian::native == std::endian::big)
      for (std::uint32_t& w : channel.samples)
        w = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    m_channels.push_back(std::move(channel));
  }

  std::string xml(static_cast<std::size_t>(file.Remaining()), '\0');
  xml.resize(file.Read(xml.data(), xml.size()));
  if (xml.empty()) return kBadXml;
  pugi::xml_document document;
  if (!document.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8))
    return kBadXml;

  pugi::xml_node root = document.child("root");
  if (pugi::xml_node passport = root.child("passport")) ReadPassport(passport, m_passport);
  if (pugi::xml_node channels = root.child("channels")) ReadPeakTables(channels, m_channels);

  m_passport.path = path;
  return kRead;
}
