// A gasoline of 60 components of the default GOST base in two parallel chromatograms, with a
// nameless peak, two peaks of unknown names, a component found in one run only, a second peak of
// one component and a name written in lower case.
//
// The expected figures were obtained with tests/calc/gasoline_expected.py, an independent
// calculation in plain Python from the same two files (run it from the repository root).
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CalcFixtures.h"
#include "calc/GroupComposition.h"
#include "platform/Format.h"
#include "platform/Text.h"

using namespace calctest;

namespace {

const std::string kSource = ZELVAT_SOURCE_DIR;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

double Real(const std::string& s) {
  double v = 0.0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// name;time;area of run 1;area of run 2 — an empty area: the peak is not in that run.
AnalysisList ReadTwoRuns() {
  AnalysisList list;
  for (int n = 1; n <= 2; ++n) {
    Analysis a;
    a.number = n;
    a.sample = u"АИ-95";
    list.push_back(a);
  }
  std::istringstream in(ReadBytes(kSource + "/tests/calc/data/gasoline-two-runs.csv"));
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = Split(line, ";");
    if (f.size() != 4) continue;
    for (size_t run = 0; run < 2; ++run) {
      if (f[2 + run].empty()) continue;
      Peak p;
      p.name = platform::FromUtf8(f[0]);
      p.time = Real(f[1]) + 0.01 * static_cast<double>(run);
      p.area = Real(f[2 + run]);
      list[run].peaks.push_back(p);
    }
  }
  return list;
}

const TextRow* RowNamed(const TextTable& table, const std::u16string& name) {
  for (const TextRow& row : table)
    if (row.size() > 1 && row[1] == name) return &row;
  return nullptr;
}

}  // namespace

TEST(GostGasoline, FiguresOfTwoParallelRuns) {
  CComponentLibrary lib;
  ASSERT_TRUE(lib.LoadBase(kSource + "/bases/GASOLINE-GOST.csv"));
  ASSERT_EQ(lib.m_components.size(), 182u);
  const AnalysisList analyses = ReadTwoRuns();
  Engine run;
  run.Recalculate(analyses, lib);

  EXPECT_EQ(run.results.m_summaries.size(), 60u);
  const std::u16string message = u" содержит 3 неопределенных компонентов. Из них 1 безымянных компонентов.";
  EXPECT_EQ(run.messages.m_infos, (std::vector<std::u16string>{u"Анализ 1" + message, u"Анализ 2" + message}));

  // Concentration page: repeatability of three components, then the totals.
  const TextTable conc = ConcentrationTexts(run.results);
  ASSERT_EQ(conc.size(), 64u);
  struct Named {
    std::u16string name;
    TextRow columns4to7;
  };
  const Named named[] = {
      {u"Этанол", {u"0.0253512", u"-", u"-", u"-"}},
      {u"Бензол", {u"0.886202", u"0.0101465", u"0.1", u"Да"}},
      {u"толуол", {u"9.88265", u"0.412377", u"0.4", u"Нет"}},
  };
  for (const Named& n : named) {
    const TextRow* row = RowNamed(conc, n.name);
    ASSERT_NE(row, nullptr) << platform::ToUtf8(n.name);
    EXPECT_EQ(TextRow(row->begin() + 4, row->end()), n.columns4to7);
  }
  EXPECT_EQ(conc[61], (TextRow{u"", u"Известные компоненты, сумма:", u"", u"99.7491", u"99.7207", u"", u"", u""}));
  EXPECT_EQ(conc[62], (TextRow{u"", u"Неизвестные компоненты, сумма:", u"", u"0.250933", u"0.275926", u"", u"", u""}));
  EXPECT_EQ(conc[63], (TextRow{u"", u"Все компоненты, сумма:", u"", u"100", u"99.9966", u"", u"", u""}));
  EXPECT_NEAR(run.results.m_totals.known.mol, 100.0, 1e-9);

  // Group totals in the three bases.
  GroupComposition groups;
  groups.ComputeGroups(run.results);
  struct Basis {
    int basis;
    TextRow sumRow;
  };
  const Basis bases[] = {
      {0, {u"Сумма", u"12.888", u"36.1996", u"34.9845", u"3.89911", u"4.28633", u"7.46311", u"99.72"}},
      {1, {u"Сумма", u"14.9675", u"39.722", u"29.2511", u"3.72921", u"4.74044", u"7.33881", u"99.75"}},
      {2, {u"Сумма", u"16.1119", u"36.4599", u"30.2629", u"4.09765", u"5.3288", u"7.7388", u"100"}},
  };
  for (const Basis& b : bases) {
    SCOPED_TRACE(b.basis);
    const GroupTableTexts table = GroupTableFor(groups, lib.GroupNames(), b.basis);
    ASSERT_FALSE(table.rows.empty());
    EXPECT_EQ(table.rows.front()[0], u"C2");  // ethanol is the lightest
    EXPECT_EQ(table.rows.back(), b.sumRow);
  }

  EXPECT_EQ(OctaneTexts(run.results, lib.GroupNames()),
            (TextTable{{u"Парафины", u"6.79606", u"6.69291"},
                       {u"Изопарафины", u"30.1144", u"29.8543"},
                       {u"Ароматика", u"40.0745", u"36.8667"},
                       {u"Нафтены", u"3.32296", u"3.00353"},
                       {u"Олефины", u"4.2305", u"3.54098"},
                       {u"Оксигенаты", u"8.8264", u"7.55719"},
                       {u"Сумма", u"93.3648", u"87.5156"}}));
  EXPECT_EQ(MoreCalcsTexts(run.results),
            (TextTable{{u"Молярная масса смеси, г/моль", u"94.7605"},
                       {u"Плотность смеси , кг/м3", u"739.683"},
                       {u"Давление насыщенных паров смеси, кПа", u"56.0822"}}));
}

// The same two runs with every name gone but the n-paraffins', identified by retention index:
// each peak finds the component its name gave it, except the second peak of benzene in run 2,
// which loses benzene to the first (nearer) one and takes the next record within the window,
// 3,3-dimethylpentane, 1.3 units off; the composition moves by less than its rounding in the
// fourth digit.
TEST(GostGasoline, UnnamedRunsIdentifiedByIndex) {
  CComponentLibrary lib;
  ASSERT_TRUE(lib.LoadBase(kSource + "/bases/GASOLINE-GOST.csv"));
  const AnalysisList named = ReadTwoRuns();
  AnalysisList unnamed = named;
  for (Analysis& a : unnamed)
    for (Peak& p : a.peaks) {
      const Component* c = lib.FindByName(p.name);
      if (!(c && c->group == 1)) p.name.clear();
    }
  Engine truth, run;
  truth.Recalculate(named, lib);
  run.messages.Clear();
  run.results.Recalculate(unnamed, lib, run.messages, {IdentificationMode::NamesThenIndex});

  for (size_t a = 0; a < 2; ++a)
    for (size_t p = 0; p < named[a].peaks.size(); ++p) {
      const Peak& peak = named[a].peaks[p];
      const PeakResult &x = truth.results.m_analyses[a].peaks[p], &y = run.results.m_analyses[a].peaks[p];
      SCOPED_TRACE(platform::ToUtf8(peak.name) + " " + std::to_string(peak.time));
      if (a == 1 && peak.name == u"Бензол" && peak.area == 75.0) {
        ASSERT_NE(y.component, nullptr);
        EXPECT_EQ(y.component->name, u"3,3-Диметилпентан");
        EXPECT_NEAR(y.indexDeviation, -1.333, 1e-3);
      }
      else EXPECT_EQ(y.component, x.component);
    }
  // The named peaks and the n-paraffins found agree with the base to the hundredth: the retune
  // finds no correction to make.
  const std::u16string markers = u"по индексу удерживания определено пиков: 53. Маркеры этого анализа: "
                                 u"C4, C5, C6, C7, C8, C10, C11. Шкала индексов уточнена по опорным пикам (%d), "
                                 u"поправка от +0.0 до +0.0 ед.";
  EXPECT_EQ(run.messages.m_infos,
            (std::vector<std::u16string>{u"Анализ 1: " + platform::Format(markers, 59),
                                         u"Анализ 1 содержит 3 неопределенных компонентов.",
                                         u"Анализ 2: " + platform::Format(markers, 57),
                                         u"Анализ 2 содержит 3 неопределенных компонентов."}));
  std::vector<ComponentSummary> summaries = run.results.m_summaries;
  std::erase_if(summaries, [](const ComponentSummary& s) { return s.component->name == u"3,3-Диметилпентан"; });
  ASSERT_EQ(summaries.size(), truth.results.m_summaries.size());
  for (size_t i = 0; i < truth.results.m_summaries.size(); ++i) {
    EXPECT_EQ(summaries[i].component, truth.results.m_summaries[i].component);
    EXPECT_NEAR(summaries[i].massPercent, truth.results.m_summaries[i].massPercent, 5e-3);
  }
  EXPECT_NEAR(run.results.m_totals.known.mass, truth.results.m_totals.known.mass, 5e-3);
}
