#include "host/writer/ChromatogramWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <system_error>

#include <pugixml.hpp>

#include "platform/FileError.h"
#include "platform/Text.h"

namespace {

constexpr double kBaseline = 1000.0;

void PutLe64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Shortest text that reads back as the same double, "." whatever the locale.
std::string Number(double v) {
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

template <class Int>
std::string Integer(Int v) {
  char buffer[32];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

void Value(pugi::xml_node parent, const char* name, const std::string& value) {
  parent.append_child(name).append_attribute("value").set_value(value.c_str());
}
void Value(pugi::xml_node parent, const char* name, const std::u16string& value) {
  Value(parent, name, platform::ToUtf8(value));
}
void Value(pugi::xml_node parent, const char* name, double value) { Value(parent, name, Number(value)); }
void Value(pugi::xml_node parent, const char* name, bool value) { Value(parent, name, std::string(value ? "1" : "0")); }
void Value(pugi::xml_node parent, const char* name, std::int32_t value) { Value(parent, name, Integer(value)); }
void Value(pugi::xml_node parent, const char* name, std::uint32_t value) { Value(parent, name, Integer(value)); }
void Value(pugi::xml_node parent, const char* name, std::int64_t value) { Value(parent, name, Integer(value)); }

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

double SigmaSeconds(const HostPeak& p) {
  if (!(p.height > 0.0) || !(p.area > 0.0)) return 0.0;
  return p.area / (p.height * std::sqrt(2.0 * std::numbers::pi));
}

}  // namespace

std::u16string ChromatogramWriter::GuidOf(std::int64_t id) {
  char buffer[40];
  auto v = static_cast<unsigned long long>(id);
  std::snprintf(buffer, sizeof buffer, "%08llx-0000-4000-8000-%012llx", v & 0xFFFFFFFFull, v & 0xFFFFFFFFFFFFull);
  return platform::FromUtf8(buffer);
}

std::string ChromatogramWriter::Xml(const ChromatogramContent& content) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("root");
  root.append_attribute("version").set_value("4");

  const Passport& p = content.passport;
  pugi::xml_node passport = root.append_child("passport");
  passport.append_attribute("version").set_value("1");
  Value(passport, "assayid", p.assayid);
  Value(passport, "series", p.series);
  Value(passport, "andate", p.andate);
  Value(passport, "duration", p.duration);
  Value(passport, "sample", p.sample);
  Value(passport, "method", p.method);
  Value(passport, "graduation", p.graduation);
  Value(passport, "date", p.date);
  Value(passport, "defect", p.defect);
  Value(passport, "mixture", p.mixture);
  for (const ColumnInfo& c : p.columns) {
    pugi::xml_node column = passport.append_child("column");
    Value(column, "channel", c.channel);
    Value(column, "name", c.name);
    Value(column, "brand", c.brand);
    Value(column, "type", c.type);
    Value(column, "diameter", c.diameter);
    Value(column, "length", c.length);
    Value(column, "carrier", c.carrier);
    Value(column, "phase", c.phase);
    Value(column, "percent", c.percent);
    Value(column, "unit", c.unit);
    Value(column, "fraction0", c.fraction0);
    Value(column, "fraction1", c.fraction1);
    Value(column, "film", c.film);
    Value(column, "part", c.part);
    Value(column, "serial", c.serial);
  }
  for (const PassportEntry& e : p.entries) {
    pugi::xml_node entry = passport.append_child(platform::ToUtf8(e.name).c_str());
    entry.append_attribute("title").set_value(platform::ToUtf8(e.title).c_str());
    entry.append_attribute("value").set_value(platform::ToUtf8(e.value).c_str());
  }

  pugi::xml_node channels = root.append_child("channels");
  channels.append_attribute("version").set_value("1");
  for (const Channel& c : content.channels) {
    pugi::xml_node channel = channels.append_child("channel");
    Value(channel, "number", c.number);
    pugi::xml_node table = channel.append_child("table");
    for (const PeakTableItem& i : c.table) {
      pugi::xml_node item = table.append_child("item");
      Value(item, "front", i.front);
      Value(item, "back", i.back);
      Value(item, "time", i.time);
      Value(item, "area", i.area);
      Value(item, "height", i.height);
      Value(item, "concent", i.concent);
      Value(item, "name", i.name);
      Value(item, "reference", i.reference);
      Value(item, "left", i.left);
      Value(item, "right", i.right);
      Value(item, "flags", i.flags);
      Value(item, "front_base_height", i.front_base_height);
      Value(item, "back_base_height", i.back_base_height);
      Value(item, "index", i.index);
    }
  }

  StringWriter out;
  document.save(out, " ", pugi::format_default, pugi::encoding_utf8);
  return out.text;
}

std::string ChromatogramWriter::Bytes(const ChromatogramContent& content) {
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
    out.push_back(static_cast<char>(c.number & 0xFF));
    out.append(7, '\0');
    PutLe64(out, std::bit_cast<std::uint64_t>(c.value1));
    PutLe64(out, std::bit_cast<std::uint64_t>(c.value2));
    PutLe64(out, c.samples.size());
    if constexpr (std::endian::native == std::endian::little)
      out.append(reinterpret_cast<const char*>(c.samples.data()), c.samples.size() * sizeof(std::uint32_t));
    else
      for (std::uint32_t s : c.samples) PutLe32(out, s);
  }
  out += xml;
  return out;
}

void ChromatogramWriter::Write(const std::filesystem::path& file, const ChromatogramContent& content) {
  Write(file, Bytes(content));
}

void ChromatogramWriter::Write(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temporary = file;
  temporary += ".part";
  {
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw platform::FileError::FromErrno(temporary);
    int error = 0;
    while (!bytes.empty() && error == 0) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written > 0)
        bytes.remove_prefix(static_cast<std::size_t>(written));
      else if (written == 0 || errno != EINTR)
        error = written == 0 ? EIO : errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      throw platform::FileError::FromErrno(temporary, error);
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw platform::FileError(file, ec.message());
  }
}

std::vector<std::uint32_t> ChromatogramWriter::GaussianSignal(const std::vector<HostPeak>& peaks,
                                                              std::int32_t channel, std::size_t sampleCount,
                                                              double sampleRateHz) {
  std::vector<double> signal(sampleCount, kBaseline);
  for (const HostPeak& p : peaks) {
    if (p.channel != channel) continue;
    const double sigma = SigmaSeconds(p) * sampleRateHz;  // in samples
    if (!(sigma > 0.0) || !std::isfinite(sigma)) continue;
    const double centre = p.time * 60.0 * sampleRateHz;
    const double first = std::max(0.0, std::floor(centre - 6.0 * sigma));
    const double last = std::min(static_cast<double>(sampleCount) - 1.0, std::ceil(centre + 6.0 * sigma));
    for (double i = first; i <= last; i += 1.0) {
      const double z = (i - centre) / sigma;
      signal[static_cast<std::size_t>(i)] += p.height * std::exp(-0.5 * z * z);
    }
  }
  std::vector<std::uint32_t> samples(sampleCount);
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < sampleCount; ++i)
    samples[i] = static_cast<std::uint32_t>(std::clamp(std::round(signal[i]), 0.0, kMax));
  return samples;
}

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
  const std::size_t sampleCount = wanted > 0.0 && std::isfinite(wanted) ? static_cast<std::size_t>(std::llround(wanted)) : 0;
  for (std::int32_t number : a.channels) {
    Channel channel;
    channel.number = number;
    channel.value1 = 0.0;
    channel.value2 = a.sampleRateHz;
    channel.samples = GaussianSignal(a.peaks, number, sampleCount, a.sampleRateHz);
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
      const bool bounds = peak.front != 0.0 || peak.back != 0.0;
      item.front = bounds ? peak.front : peak.time - 3.0 * sigmaMinutes;
      item.back = bounds ? peak.back : peak.time + 3.0 * sigmaMinutes;
      item.time = peak.time;
      item.area = peak.area;
      item.height = peak.height;
      item.concent = total > 0.0 ? peak.area / total * 100.0 : 0.0;
      item.name = peak.name;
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
