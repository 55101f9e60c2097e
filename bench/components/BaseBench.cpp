// A component base of 2 000 components (code page 1251, Russian names, 12 columns).
//
// BM_LoadBase2000: CComponentLibrary::LoadBase of the file. Baseline, measured in the same
// iterations: the file's bytes read whole into memory. The counter "ratio" is load time /
// baseline time.
//
// BM_FindByName: every component's name in other letter case plus 1 000 names that are in no
// base (unidentified peaks), looked up through FindByName. Baseline, measured in the same
// iterations: the linear scan comparing every record's name without regard to case. The
// counters give lookups per second of both; "speedup" is scan time / FindByName time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReadWhole.h"
#include "TempDir.h"
#include "components/CComponentLibrary.h"
#include "platform/Text.h"

namespace {

constexpr int kComponents = 2000;

std::u16string NameOf(int i) { return u"Компонент-" + platform::FromUtf8(std::to_string(i)) + u" метилпентан"; }

struct BaseFile {
  TempDir dir;
  std::filesystem::path file = dir / "GASOLINE-GOST.csv";
  std::size_t bytes = 0;

  BaseFile() {
    static const char* const groups[] = {"Парафины", "Изопарафины", "Ароматика", "Нафтены", "Олефины", "Оксигенаты"};
    std::string text =
        "Компонент;Доп. имя;Cn;Группа;Индекс;Коэф. чувств.;Плотность;T кипения, °C;Молярная масса;"
        "Октановое число (и.м.);Октановое число (MON);Давление\r\n";
    for (int i = 0; i < kComponents; ++i) {
      text += platform::ToUtf8(NameOf(i)) + ";" + "Component " + std::to_string(i) + " methylpentane;" +
              std::to_string(3 + i % 12) + ";" + groups[i % 6] + ";" + std::to_string(300 + i) + ".5;1.0268;0.6" +
              std::to_string(i % 1000) + ";" + std::to_string(i % 200) + ".1;" + std::to_string(44 + i % 120) +
              ".097;" + std::to_string(60 + i % 50) + ".5;97.1;" + std::to_string(1 + i % 500) + "\r\n";
    }
    std::string cp1251;
    if (!platform::ToCp1251(platform::FromUtf8(text), cp1251)) throw std::runtime_error("not code page 1251");
    std::ofstream(file, std::ios::binary).write(cp1251.data(), static_cast<std::streamsize>(cp1251.size()));
    bytes = cp1251.size();
  }
};

const BaseFile& Base() {
  static BaseFile base;
  return base;
}

template <class F>
double Seconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadBase2000(benchmark::State& state) {
  const BaseFile& base = Base();
  ReadWhole(base.file);  // warms the page cache for both
  double baseline = 0.0, load = 0.0;
  for (auto _ : state) {
    const double b = Seconds([&] {
      if (ReadWhole(base.file) != base.bytes) throw std::runtime_error("short read");
    });
    CComponentLibrary library;
    const double l = Seconds([&] {
      if (!library.LoadBase(base.file)) throw std::runtime_error("the base did not load");
    });
    if (library.m_components.size() != kComponents) throw std::runtime_error("wrong component count");
    baseline += b;
    load += l;
    state.SetIterationTime(l);
  }
  const double n = static_cast<double>(state.iterations());
  state.SetLabel("baseline: the file's bytes read whole");
  state.counters["baseline_us"] = benchmark::Counter(baseline * 1e6 / n);
  state.counters["ratio"] = benchmark::Counter(load / baseline);
}
BENCHMARK(BM_LoadBase2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

const Component* ScanByName(const CComponentLibrary& library, std::u16string_view name) {
  for (const auto& c : library.m_components)
    if (platform::EqualsNoCase(c.name, name)) return &c;
  return nullptr;
}

void BM_FindByName(benchmark::State& state) {
  CComponentLibrary library;
  if (!library.LoadBase(Base().file)) throw std::runtime_error("the base did not load");
  std::vector<std::u16string> queries;
  for (int i = 0; i < kComponents; ++i) {
    std::u16string q = NameOf(i);
    for (char16_t& ch : q)
      if (ch >= u'а' && ch <= u'я') ch = static_cast<char16_t>(ch - u'а' + u'А');  // upper case Cyrillic
    queries.push_back(q);
  }
  for (int i = 0; i < 1000; ++i) queries.push_back(u"Неизвестный пик " + platform::FromUtf8(std::to_string(i)));
  library.FindByName(queries[0]);  // the index is built once per load, outside the timing

  double scan = 0.0, indexed = 0.0;
  std::size_t found = 0;
  for (auto _ : state) {
    scan += Seconds([&] {
      for (const auto& q : queries) found += ScanByName(library, q) != nullptr;
    });
    const double t = Seconds([&] {
      for (const auto& q : queries) found -= library.FindByName(q) != nullptr;
    });
    indexed += t;
    state.SetIterationTime(t);
  }
  if (found != 0) throw std::runtime_error("FindByName and the scan disagree");
  const double lookups = static_cast<double>(queries.size()) * static_cast<double>(state.iterations());
  state.SetLabel("baseline: linear scan of case-insensitive comparisons");
  state.counters["lookups_per_s"] = benchmark::Counter(lookups / indexed);
  state.counters["scan_lookups_per_s"] = benchmark::Counter(lookups / scan);
  state.counters["speedup"] = benchmark::Counter(scan / indexed);
}
BENCHMARK(BM_FindByName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
