// What the UI tests share: the application, focus, a person's input and a realistic computed case.
#include "UiTestSupport.h"

#include "calc/ResultTexts.h"
#include "ui/CDlgOutTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <dlfcn.h>

#include "ModuleLoader.h"
#include "calc/JudgeRepeatability.h"
#include "res/ResourceModule.h"
#include "platform/Text.h"

namespace {

// from_chars ignores the process locale, so the decimal separator is a point on any machine. Empty
// or unparsable text leaves the result at 0.0.
double Real(const std::string& s) {
  double v = 0.0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

namespace uitest {

std::string SourceDir() { return ZELVAT_SOURCE_DIR; }

EnglishResources::EnglishResources() {
  std::string file = (ModuleLoader::BuiltModuleDir() / "zelvatENU.so").string();
  m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) throw std::runtime_error(std::string("dlopen: ") + dlerror());
  using TablesFn = const res::ResourceTables* (*)();
  auto fn = reinterpret_cast<TablesFn>(dlsym(m_handle, "ZelvatResourceTables"));
  if (!fn) throw std::runtime_error("the satellite has no tables");
  m_tables = fn();
  // The tables come from the loaded module, so they are valid only while its handle stays open.
  res::SetCurrent(m_tables);
}

EnglishResources::~EnglishResources() {
  // Unset the current tables before dlclose, or the resource module would keep a pointer into an
  // unmapped library.
  res::SetCurrent(nullptr);
  if (m_handle) dlclose(m_handle);
}

void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  // ASSERT_TRUE returns from this function only; the calling test goes on after the failure is
  // recorded.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void UserDoubleClick(QWidget* widget, QPoint pos) {
  // The event goes to the native window, so Qt itself picks the widget under the point. The handle
  // is null until the top-level window has been created, for instance by showing it.
  QWindow* window = widget->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  QPoint at = window->mapFromGlobal(widget->mapToGlobal(pos));
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
}

void Type(QWidget* widget, const QString& text) {
  // Walks UTF-16 units, so a character outside the basic plane arrives as two key presses. The key
  // code is 0; only the text identifies the character.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

void UserDrag(QWidget* widget, QPoint from, QPoint to) {
  QWindow* window = widget->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  auto map = [&](QPoint p) { return window->mapFromGlobal(widget->mapToGlobal(p)); };
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, map(from));
  const int steps = 4;
  // Moves at 1/4, 2/4, 3/4 and the whole way: a drag from x = 0 to 100 passes 25, 50, 75 and 100.
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(window, map(from + (to - from) * i / steps));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, map(to));
  QApplication::processEvents();
}

GasolineCase::GasolineCase(int runs) {
  // A constructor cannot use ASSERT macros, so a failed load is recorded and construction
  // continues.
  EXPECT_TRUE(library.LoadBase(SourceDir() + "/bases/GASOLINE-GOST.csv"));
  std::ifstream in(SourceDir() + "/tests/ui/data/gasoline-runs.csv", std::ios::binary);
  EXPECT_TRUE(in);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  for (int n = 1; n <= runs; ++n) {
    Analysis a;
    a.id = static_cast<std::uint32_t>(100 + n);
    a.number = n;
    // The first two runs share a sample name; from the third on each has its own.
    a.sample = n <= 2 ? u"АИ-95 партия 17" : platform::FromUtf8("АИ-92 проба " + std::to_string(n));
    analyses.push_back(a);
  }
  // name;time;area of run 1;area of run 2 — runs beyond the second vary the first run's areas.
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::size_t start = 0;
    // Keeps empty fields: "a;1.5;20;" gives four, the last one empty.
    for (std::size_t at; (at = line.find(';', start)) != std::string::npos; start = at + 1) f.push_back(line.substr(start, at - start));
    f.push_back(line.substr(start));
    if (f.size() != 4) continue;
    for (int run = 0; run < runs; ++run) {
      // Run 0 takes the third field, every later run the fourth.
      const std::string& area = f[2 + std::min(run, 1)];
      if (area.empty()) continue;
      Peak p;
      p.name = platform::FromUtf8(f[0]);
      p.time = Real(f[1]) + 0.01 * run;
      // Integer division changes the factor every second run: index 3 turns time 5.00 into 5.03
      // and area 200 into 202.6.
      p.area = Real(area) * (1.0 + 0.013 * (run / 2));
      analyses[static_cast<std::size_t>(run)].peaks.push_back(p);
    }
  }
  Recalculate();
}

// Clearing first keeps repeated calls from piling up messages. Groups are computed from fresh
// results, and the text is built last, once the messages are in.
void GasolineCase::Recalculate() {
  messages.Clear();
  AddAnalysisCountMessage(messages, analyses.size());
  results.Recalculate(analyses, library, messages);
  groups.ComputeGroups(results);
  messages.BuildText();
}

// Only displays stored results; after editing `analyses`, call Recalculate first.
void GasolineCase::ShowOn(CDlgOutTable& conc, CDlgOutTable& octane, CDlgOutTable& moreCalcs) const {
  conc.ShowRows(ConcentrationTexts(results));
  octane.ShowRows(OctaneTexts(results, library.GroupNames()));
  moreCalcs.ShowRows(MoreCalcsTexts(results));
}

}  // namespace uitest
