// Writes chromatogram files as the host does: "STG" header, channel blocks, XML section.
#include "host/writer/ChromatogramWriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <system_error>

#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace {

// The level GaussianSignal builds its peaks on and ContentOf records as their base heights. Both
// must use the same value, or the table's baselines would not lie on the drawn signal.
constexpr double kBaseline = 1000.0;

// Shifts the bytes out lowest first, so the file is the same whatever the machine's byte order:
// 448 (0x1C0) becomes C0 01 and six zero bytes.
void PutLe64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Shortest text that reads back as the same double, "." whatever the locale.
std::string Number(double v) {
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of room and its error code needs no test.
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

template <class Int>
std::string Integer(Int v) {
  // The longest 64-bit value, -9223372036854775808, has 20 characters.
  char buffer[32];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// The XML section's text, laid out as the host's files always were: a declaration, one space
// of indent per level, an element without children closed as `<name ... />`, attribute values
// in double quotes with &, <, " escaped. Tab, line feed and carriage return are written as
// &#09;, &#10; and &#13;, so that they stay what they are. No other control character may stand
// in XML 1.0, not even as a reference (older files hold them as &#NN;, which our reader still
// takes): each is written as its visible picture, U+2401 to U+241F, which every XML reader takes
// and which says where the file had one. A name or value ends at its first NUL, as a C string
// would.
class XmlText {
 public:
  XmlText() { m_text = "<?xml version=\"1.0\"?>\n"; }

  // Opens an element but leaves out its '>', since attributes may follow and End may yet close it
  // as `/>`. The indent is the number of elements already open, so the name is pushed after it is
  // written.
  void Start(std::string_view name) {
    CloseStartTag();
    m_text.append(m_open.size(), ' ');
    m_text += '<';
    m_text += UpToNul(name);
    m_open.push_back(UpToNul(name));
    m_startTag = true;
  }
  // Valid only straight after Start or another Attribute, while the start tag is still open. The
  // value is escaped; the name goes out as given.
  void Attribute(std::string_view name, std::string_view value) {
    m_text += ' ';
    m_text += name;
    m_text += "=\"";
    Escape(UpToNul(value));
    m_text += '"';
  }
  // Ends the innermost open element, so each call must pair with a Start. The name is popped
  // before the indent is written, which puts the closing tag in the same column as its start tag.
  void End() {
    const std::string_view name = m_open.back();
    m_open.pop_back();
    // Still set means that no child was started since, because a child's Start clears it for its
    // parent.
    if (m_startTag) {
      m_text += " />\n";
      m_startTag = false;
      return;
    }
    m_text.append(m_open.size(), ' ');
    m_text += "</";
    m_text += name;
    m_text += ">\n";
  }
  // <name value="…" />
  void Value(std::string_view name, std::string_view value) {
    Start(name);
    Attribute("value", value);
    End();
  }
  // Moves the text out, so it is the last call on the object, made once every element has been
  // ended.
  std::string Take() { return std::move(m_text); }

 private:
  // Without a NUL, find gives npos and substr keeps the whole text.
  static std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }
  void CloseStartTag() {
    if (!m_startTag) return;
    m_text += ">\n";
    m_startTag = false;
  }
  // Copies unescaped runs in one piece and puts replacements between them. For `a<b` the loop
  // stops at index 1, appends `a` and `&lt;`, sets `from` to 2, and the final append adds `b`.
  void Escape(std::string_view value) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // Unsigned, because the bytes of a multi-byte UTF-8 character would be negative in a signed
      // char, fall below 32 and be taken for control characters.
      const unsigned char c = static_cast<unsigned char>(value[i]);
      if (c >= 32 && c != '&' && c != '<' && c != '"') continue;
      m_text.append(value, from, i - from);
      from = i + 1;
      // For a tab, c is 9, and the two digits 0 and 9 give `&#09;`. For c = 1 the last byte is
      // 0x81, and E2 90 81 is U+2401.
      if (c == '&')
        m_text += "&amp;";
      else if (c == '<')
        m_text += "&lt;";
      else if (c == '"')
        m_text += "&quot;";
      else if (c == '\t' || c == '\n' || c == '\r')
        m_text += {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
      else  // U+2400 + c in UTF-8
        m_text += {'\xE2', '\x90', static_cast<char>(0x80 + c)};
    }
    m_text.append(value, from);
  }

  std::string m_text;
  // These are views into the callers' strings, not copies: a name passed to Start must live until
  // the matching End.
  std::vector<std::string_view> m_open;  // names of the elements not yet ended
  bool m_startTag = false;              // the last start tag still lacks its '>'
};

// The field's type chooses the text format, so changing a type in Passport or PeakTableItem also
// changes what the file holds. A plain char pointer would convert to bool and be written as 1.
void Value(XmlText& xml, const char* name, const std::u16string& value) { xml.Value(name, platform::ToUtf8(value)); }
void Value(XmlText& xml, const char* name, double value) { xml.Value(name, Number(value)); }
void Value(XmlText& xml, const char* name, bool value) { xml.Value(name, value ? "1" : "0"); }
void Value(XmlText& xml, const char* name, std::int32_t value) { xml.Value(name, Integer(value)); }
void Value(XmlText& xml, const char* name, std::uint32_t value) { xml.Value(name, Integer(value)); }
void Value(XmlText& xml, const char* name, std::int64_t value) { xml.Value(name, Integer(value)); }

// Width of the Gaussian with the peak's area and height, from area = height · sigma · sqrt(2π):
// height 100 and area 501.3 give 2 s. The negated tests also catch NaN; 0 means that no width can
// be given, as for a negative peak.
double SigmaSeconds(const HostPeak& p) {
  if (!(p.height > 0.0) || !(p.area > 0.0)) return 0.0;
  return p.area / (p.height * std::sqrt(2.0 * std::numbers::pi));
}

}  // namespace

// Builds a repeatable identifier from the number: 255 gives 000000ff-0000-4000-8000-0000000000ff.
// The first group holds the low 32 bits and the last the low 48. The cast to unsigned makes the
// masks well defined for negative ids too, and the 36 characters with their NUL fit the buffer.
std::u16string ChromatogramWriter::GuidOf(std::int64_t id) {
  char buffer[40];
  auto v = static_cast<unsigned long long>(id);
  std::snprintf(buffer, sizeof buffer, "%08llx-0000-4000-8000-%012llx", v & 0xFFFFFFFFull, v & 0xFFFFFFFFFFFFull);
  return platform::FromUtf8(buffer);
}

// Walks the content in file order, with each Start matched by an End at the same depth: root holds
// the passport, then the channels with their peak tables.
std::string ChromatogramWriter::Xml(const ChromatogramContent& content) {
  XmlText xml;
  xml.Start("root");
  xml.Attribute("version", "4");

  const Passport& p = content.passport;
  xml.Start("passport");
  xml.Attribute("version", "1");
  Value(xml, "assayid", p.assayid);
  Value(xml, "series", p.series);
  Value(xml, "andate", p.andate);
  Value(xml, "duration", p.duration);
  Value(xml, "sample", p.sample);
  Value(xml, "method", p.method);
  Value(xml, "graduation", p.graduation);
  Value(xml, "date", p.date);
  Value(xml, "defect", p.defect);
  Value(xml, "mixture", p.mixture);
  for (const ColumnInfo& c : p.columns) {
    xml.Start("column");
    Value(xml, "channel", c.channel);
    Value(xml, "name", c.name);
    Value(xml, "brand", c.brand);
    Value(xml, "type", c.type);
    Value(xml, "diameter", c.diameter);
    Value(xml, "length", c.length);
    Value(xml, "carrier", c.carrier);
    Value(xml, "phase", c.phase);
    Value(xml, "percent", c.percent);
    Value(xml, "unit", c.unit);
    Value(xml, "fraction0", c.fraction0);
    Value(xml, "fraction1", c.fraction1);
    Value(xml, "film", c.film);
    Value(xml, "part", c.part);
    Value(xml, "serial", c.serial);
    xml.End();
  }
  for (const PassportEntry& e : p.entries) {
    // Kept in a local because XmlText holds a view of it until End; a temporary passed to Start
    // would be gone by then.
    const std::string name = platform::ToUtf8(e.name);
    xml.Start(name);
    xml.Attribute("title", platform::ToUtf8(e.title));
    xml.Attribute("value", platform::ToUtf8(e.value));
    xml.End();
  }
  xml.End();

  xml.Start("channels");
  xml.Attribute("version", "1");
  for (const Channel& c : content.channels) {
    xml.Start("channel");
    Value(xml, "number", c.number);
    xml.Start("table");
    for (const PeakTableItem& i : c.table) {
      xml.Start("item");
      Value(xml, "front", i.front);
      Value(xml, "back", i.back);
      Value(xml, "time", i.time);
      Value(xml, "area", i.area);
      Value(xml, "height", i.height);
      Value(xml, "concent", i.concent);
      Value(xml, "name", i.name);
      Value(xml, "reference", i.reference);
      Value(xml, "left", i.left);
      Value(xml, "right", i.right);
      Value(xml, "flags", i.flags);
      Value(xml, "front_base_height", i.front_base_height);
      Value(xml, "back_base_height", i.back_base_height);
      Value(xml, "index", i.index);
      xml.End();
    }
    // Closes the table, then its channel.
    xml.End();
    xml.End();
  }
  // Closes the channel list, then the root.
  xml.End();
  xml.End();
  return xml.Take();
}

std::string ChromatogramWriter::Bytes(const ChromatogramContent& content) {
  // The offset stands in the header, ahead of the blocks, so it is worked out first: 16 bytes of
  // header, then 32 bytes and 4 per sample for each channel. One channel of 100 samples puts the
  // XML at 16 + 32 + 400 = 448. Changing the layout below means changing this sum.
  std::uint64_t xmlOffset = 16;
  for (const Channel& c : content.channels) xmlOffset += 32 + 4 * static_cast<std::uint64_t>(c.samples.size());
  const std::string xml = Xml(content);
  std::string out;
  out.reserve(static_cast<std::size_t>(xmlOffset) + xml.size());
  out += "STG";
  out.push_back(static_cast<char>(content.version));
  out.append(4, '\0');
  PutLe64(out, xmlOffset);
  for (const Channel& c : content.channels) {
    // The block header has to come to 32 bytes: one for the number, seven of padding, and eight
    // each for value1, value2 and the sample count. The number's low byte goes here; the XML
    // carries it in full.
    out.push_back(static_cast<char>(c.number & 0xFF));
    out.append(7, '\0');
    // Stores the double's exact bit pattern, so no precision is lost on the way through the file.
    PutLe64(out, std::bit_cast<std::uint64_t>(c.value1));
    PutLe64(out, std::bit_cast<std::uint64_t>(c.value2));
    PutLe64(out, c.samples.size());
    // On a little-endian machine the samples already lie in memory as the file wants them and are
    // copied in one piece; elsewhere they are turned around one by one.
    if constexpr (std::endian::native == std::endian::little)
      out.append(reinterpret_cast<const char*>(c.samples.data()), c.samples.size() * sizeof(std::uint32_t));
    else
      for (std::uint32_t s : c.samples) PutLe32(out, s);
  }
  // At this point `out` is xmlOffset bytes long, which is what lets a reader find the XML from the
  // header.
  out += xml;
  return out;
}

// The whole file is built in memory first, so a failure while encoding happens before the target
// is touched.
void ChromatogramWriter::Write(const std::filesystem::path& file, const ChromatogramContent& content) {
  Write(file, Bytes(content));
}

void ChromatogramWriter::Write(const std::filesystem::path& file, std::string_view bytes) {
  platform::ReplaceFile(file, bytes, platform::ReplaceTarget::kExistingOrNew);
}

// Draws a channel's signal from its peak table: a flat baseline with a Gaussian added for each
// peak, so overlapping peaks sum. Peaks without a usable width are left out.
std::vector<std::uint32_t> ChromatogramWriter::GaussianSignal(const std::vector<HostPeak>& peaks,
                                                              std::int32_t channel, std::size_t sampleCount,
                                                              double sampleRateHz) {
  std::vector<double> signal(sampleCount, kBaseline);
  for (const HostPeak& p : peaks) {
    if (p.channel != channel) continue;
    const double sigma = SigmaSeconds(p) * sampleRateHz;  // in samples
    if (!(sigma > 0.0) || !std::isfinite(sigma)) continue;
    const double centre = p.time * 60.0 * sampleRateHz;
    // Six sigma out, the Gaussian is down to exp(-18), about 1.5e-8 of its height, so the rest can
    // be skipped. The limits stay doubles because they may be negative before clamping; a peak
    // outside the run, or a run without samples, gives first > last and no pass of the loop.
    const double first = std::max(0.0, std::floor(centre - 6.0 * sigma));
    const double last = std::min(static_cast<double>(sampleCount) - 1.0, std::ceil(centre + 6.0 * sigma));
    for (double i = first; i <= last; i += 1.0) {
      const double z = (i - centre) / sigma;
      signal[static_cast<std::size_t>(i)] += p.height * std::exp(-0.5 * z * z);
    }
  }
  std::vector<std::uint32_t> samples(sampleCount);
  // Rounding and clamping come before the cast, since converting a double outside the target's
  // range is undefined behaviour. This maximum, 4294967295, is exact in a double.
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < sampleCount; ++i)
    samples[i] = static_cast<std::uint32_t>(std::clamp(std::round(signal[i]), 0.0, kMax));
  return samples;
}

// Builds a file's content from the analysis's database fields and peaks, drawing the signal
// instead of taking a recorded one. Channel blocks and columns follow the order of `a.channels`; a
// peak on a channel not listed there goes nowhere.
ChromatogramContent ChromatogramWriter::ContentOf(const HostAnalysis& a) {
  ChromatogramContent content;
  Passport& p = content.passport;
  p.assayid = a.uuid.empty() ? GuidOf(a.id) : a.uuid;
  p.series = a.series;
  p.andate = a.date;
  p.duration = a.durationMinutes;
  p.sample = a.sample;
  p.method = a.method;
  p.graduation = a.calibration;
  p.date = a.date;
  p.mixture = a.mixture;
  for (std::int32_t number : a.channels) {
    ColumnInfo column;
    column.channel = number;
    column.name = u"DH-100";
    column.type = 1;
    column.diameter = 0.25;
    column.length = 100.0;
    column.carrier = u"He";
    column.phase = u"PDMS";
    column.film = 0.5;
    p.columns.push_back(column);
  }
  if (!a.operatorName.empty()) p.entries.push_back({u"operator", u"Оператор", a.operatorName});
  if (!a.place.empty()) p.entries.push_back({u"place", u"Место", a.place});

  const double wanted = a.durationMinutes * 60.0 * a.sampleRateHz;
  // 10 minutes at 10 Hz make 6000 samples. A zero, negative or non-finite product makes none, and
  // the channel is then written with its table but an empty signal.
  const std::size_t sampleCount = wanted > 0.0 && std::isfinite(wanted) ? static_cast<std::size_t>(std::llround(wanted)) : 0;
  for (std::int32_t number : a.channels) {
    Channel channel;
    channel.number = number;
    // value1 is the delay in minutes and value2 the sampling rate in hertz, as Reintegration's
    // SignalsOf reads them back.
    channel.value1 = 0.0;
    channel.value2 = a.sampleRateHz;
    channel.samples = GaussianSignal(a.peaks, number, sampleCount, a.sampleRateHz);
    // Summed over this channel alone, so `concent` is a share of the channel: areas 30 and 10
    // become 75 and 25 percent.
    double total = 0.0;
    std::vector<HostPeak> own;
    for (const HostPeak& peak : a.peaks)
      if (peak.channel == number) {
        own.push_back(peak);
        total += peak.area;
      }
    std::stable_sort(own.begin(), own.end(), [](const HostPeak& x, const HostPeak& y) { return x.time < y.time; });
    for (const HostPeak& peak : own) {
      PeakTableItem item;
      const double sigmaMinutes = SigmaSeconds(peak) / 60.0;
      // Both limits at zero mean that none were given. One non-zero value is enough, since a peak
      // may start at 0. Otherwise three sigma each side stand in: with a sigma of 2 s, a peak at
      // 5.0 min runs from 4.9 to 5.1.
      const bool bounds = peak.front != 0.0 || peak.back != 0.0;
      item.front = bounds ? peak.front : peak.time - 3.0 * sigmaMinutes;
      item.back = bounds ? peak.back : peak.time + 3.0 * sigmaMinutes;
      item.time = peak.time;
      item.area = peak.area;
      item.height = peak.height;
      item.concent = total > 0.0 ? peak.area / total * 100.0 : 0.0;
      item.name = peak.name;
      // Sample index of the limit, cut to a whole number: 2.5 min at 10 Hz is 1500. The clamp puts
      // a front before the run's start at 0 and keeps the value within 32 bits.
      item.left = static_cast<std::int32_t>(std::clamp(item.front * 60.0 * a.sampleRateHz, 0.0, 2.0e9));
      item.right = static_cast<std::int32_t>(std::clamp(item.back * 60.0 * a.sampleRateHz, 0.0, 2.0e9));
      item.front_base_height = kBaseline;
      item.back_base_height = kBaseline;
      channel.table.push_back(item);
    }
    content.channels.push_back(std::move(channel));
  }
  return content;
}
