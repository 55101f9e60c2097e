#pragma once
// Small helpers of the component tests: base files in a folder of the test's own, written and
// read back as raw bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/Text.h"

// UTF-8 source text as the bytes of code page 1251.
inline std::string Cp1251(std::string_view utf8) {
  std::string out;
  if (!platform::ToCp1251(platform::FromUtf8(utf8), out)) throw std::runtime_error("not in code page 1251");
  return out;
}

inline void PutBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

inline std::string GetBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names in a folder, to show that a write leaves no temporary file behind.
inline std::size_t EntriesIn(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

// The header of a base file, 12 columns.
inline std::string BaseHeader() {
  return Cp1251(
      "Компонент;Доп. имя;Cn;Группа;Индекс;Коэф. чувств.;Плотность;T кипения, °C;Молярная масса;"
      "Октановое число (и.м.);Октановое число (MON);Давление\r\n");
}
