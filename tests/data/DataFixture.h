#pragma once
// What the data tests share: a temporary folder, files of bytes, chromatogram files with a
// section of XML of the test's own, and a small analysis as the host would store it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ModuleLoader.h"
#include "host/writer/ChromatogramWriter.h"
#include "host/writer/HostAnalysis.h"
#include "platform/Text.h"

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::u16string Wide(const std::filesystem::path& file) { return platform::FromUtf8(file.string()); }

// Header and blocks of `content` as the writer lays them out, followed by `xml` in place of the
// XML section the writer would make.
inline std::string WithXml(const ChromatogramContent& content, const std::string& xml) {
  std::string bytes = ChromatogramWriter::Bytes(content);
  std::size_t offset = 16;
  for (const Channel& c : content.channels) offset += 32 + 4 * c.samples.size();
  return bytes.substr(0, offset) + xml;
}

inline Channel Block(std::int32_t number, std::vector<std::uint32_t> samples) {
  Channel c;
  c.number = number;
  c.samples = std::move(samples);
  return c;
}

// A short analysis (one minute at 20 Hz on two channels) with a few named peaks.
inline HostAnalysis SmallAnalysis(const std::filesystem::path& file) {
  HostAnalysis a;
  a.file = file;
  a.date = 1700000000;
  a.sample = u"АИ-95 партия 7";
  a.mixture = u"смесь 1";
  a.atmPressure = 101.3;
  a.airTemperature = 21.5;
  a.operatorName = u"Иванова";
  a.place = u"Лаборатория 2";
  a.durationMinutes = 1.0;
  a.peaks = {
      {u"н-Пентан", 11, 1, 0.42, 1200.0, 300.0, 0.0, 0.0},
      {u"Бензол", 12, 1, 0.18, 800.0, 250.0, 0.0, 0.0},
      {u"", 0, 2, 0.30, 50.0, 20.0, 0.0, 0.0},
  };
  return a;
}
