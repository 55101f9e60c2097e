// A large report made as the main window makes it: the document of 256 analyses with a
// component table of 500 lines and the group tables of 10 carbon numbers in three bases, then
// the HTML through the product's template.
//
// Baseline, measured in the same iterations: the same document transformed the library's
// ordinary way (xsltParseStylesheetFile, xsltApplyStylesheet, xsltSaveResultToString: entity
// substitution and DTD loading on, no security preferences, no error capture, no loader swap).
// Counters: baseline_ms and confined_ms per transformation, ratio = confined / baseline (the
// price of keeping the template to itself), document_ms to build the document, html_kb.
#include <benchmark/benchmark.h>

#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <chrono>
#include <filesystem>

#include "calc/CalcResults.h"
#include "calc/GroupComposition.h"
#include "data/Analysis.h"
#include "platform/Format.h"
#include "report/CXMLWrapper.h"
#include "report/ReportDocument.h"
#include "report/ReportOptions.h"
#include "report/TransformReport.h"

namespace {

constexpr int kAnalyses = 256;
constexpr int kComponents = 500;

struct DataSet {
  std::vector<Analysis> analyses;
  GroupComposition groups;
  CalcResults results;
  TextTable conc, octane, more;
  std::vector<std::u16string> errors;

  DataSet() {
    for (int a = 0; a < kAnalyses; ++a) {
      Analysis analysis;
      analysis.id = static_cast<std::uint32_t>(a + 1);
      analysis.number = a + 1;
      analysis.date = 1700000000 + a * 600;
      analysis.fileName = platform::Format(u"/home/lab/Хроматограммы/2024/АИ-95-%04d.stg", a);
      analysis.sample = u"АИ-95 партия 17";
      analysis.operatorName = u"Петрова А. В.";
      analysis.place = u"Резервуар № 4";
      analyses.push_back(std::move(analysis));
    }
    for (int n = 3; n <= 12; ++n) {
      groups.m_byCarbon[n] = {1.0 / n, 1.1 / n, 1.2 / n};
      for (int g = 1; g <= 6; ++g) groups.m_byCarbonGroup[n][g] = {0.1 * g / n, 0.11 * g / n, 0.12 * g / n};
    }
    for (int g = 1; g <= 6; ++g) groups.m_byGroup[g] = {1.5 * g, 1.6 * g, 1.7 * g};
    for (int c = 0; c < kComponents; ++c)
      conc.push_back({platform::Format(u"%d", c + 1), platform::Format(u"Компонент-%d", c), u"0.123456", u"0.234567",
                      u"0.345678", u"0.0123", u"0.1", u"Да"});
    conc.push_back(TextRow(8));
    for (int g = 0; g < 7; ++g) octane.push_back({platform::Format(u"Группа %d", g), u"12.3456", u"11.2345"});
    more = {{u"M", u"90.5335"}, {u"D", u"733.136"}, {u"P", u"56.4788"}};
  }
  ReportSources Sources() const { return ReportSources{analyses, 4, groups, results, conc, octane, more, errors}; }
};

std::filesystem::path ProductTemplate() {
  return std::filesystem::path(ZELVAT_SOURCE_DIR) / "templates" / "zelvat" / "Template_zelvat.xsl";
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The library's ordinary way, for comparison only.
size_t PlainTransform(const CXMLWrapper& xml) {
  xsltStylesheetPtr style = xsltParseStylesheetFile(BAD_CAST ProductTemplate().c_str());
  xmlDocPtr result = xsltApplyStylesheet(style, xml.Document(), nullptr);
  xmlChar* buffer = nullptr;
  int size = 0;
  xsltSaveResultToString(&buffer, &size, result, style);
  xmlFree(buffer);
  xmlFreeDoc(result);
  xsltFreeStylesheet(style);
  return static_cast<size_t>(size);
}

void BM_ReportToHtml(benchmark::State& state) {
  static const DataSet data;
  double document = 0.0, confined = 0.0, baseline = 0.0;
  size_t htmlBytes = 0, baselineBytes = 0;
  int runs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    CXMLWrapper xml;
    xml.Init();
    BuildReportDocument(xml, data.Sources(), ReportOptions{}, 1709640429);
    auto built = Clock::now();
    std::string html;
    try {
      html = TransformToHtml(ProductTemplate(), xml);
    } catch (const ReportError& e) {
      state.SkipWithError(e.what());
    }
    auto transformed = Clock::now();
    baselineBytes = PlainTransform(xml);
    auto plain = Clock::now();
    document += Seconds(built - start);
    confined += Seconds(transformed - built);
    baseline += Seconds(plain - transformed);
    htmlBytes = html.size();
    ++runs;
    state.SetIterationTime(Seconds(transformed - start));
  }
  // The same output both ways, or the comparison means nothing.
  if (htmlBytes != baselineBytes) state.SkipWithError("confined and plain output differ");
  state.counters["document_ms"] = document / runs * 1e3;
  state.counters["confined_ms"] = confined / runs * 1e3;
  state.counters["baseline_ms"] = baseline / runs * 1e3;
  state.counters["ratio"] = confined / baseline;
  state.counters["html_kb"] = static_cast<double>(htmlBytes) / 1024.0;
}
BENCHMARK(BM_ReportToHtml)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
