// The product's report templates on realistic documents: every section where its element is,
// none where it is not; the figures exactly as the document gives them at full precision, and
// rounded as the method reports them otherwise; the English template beside the Russian one.
#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "ReportSample.h"
#include "XmlTree.h"
#include "calc/ComplianceSummary.h"
#include "calc/Conclusion.h"
#include "components/RegulatoryData.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "report/ChromatogramTrace.h"
#include "report/CXMLWrapper.h"
#include "report/ReportOptions.h"
#include "report/TransformReport.h"
#include "res/EnglishTables.h"
#include "res/ResourceModule.h"

namespace fs = std::filesystem;

namespace {

// Render falls back on the Russian template through this default; a test of the English one passes
// its file name.
fs::path ProductTemplate(const char* name = "Template_zelvat.xsl") {
  return fs::path(ZELVAT_SOURCE_DIR) / "templates" / "zelvat" / name;
}

std::string U8(std::u16string_view s) { return platform::ToUtf8(s); }

// The HTML as a browser's parser would see its elements, queried with XPath.
class Page {
 public:
  // The bytes are declared UTF-8 here, so the page's own charset declaration is not what the
  // Cyrillic comparisons depend on. The libxml2 parser follows HTML 4 and reports tags such as
  // section as errors while still keeping them in the tree, hence the silenced messages.
  explicit Page(const std::string& html)
      : m_doc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                             HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING)) {}
  ~Page() { xmlFreeDoc(m_doc); }
  // The destructor frees m_doc, so a copy would free the same document twice.
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Works for elements and attributes alike, since both arrive as nodes. An expression that
  // matches nothing, cannot be evaluated or yields a number or string gives an empty list.
  std::vector<std::string> Texts(const std::string& xpath) const {
    std::vector<std::string> out;
    xmlXPathContextPtr context = xmlXPathNewContext(m_doc);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context);
    if (result && result->nodesetval)
      for (int i = 0; i < result->nodesetval->nodeNr; ++i) out.push_back(Text(result->nodesetval->nodeTab[i]));
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return out;
  }
  size_t Count(const std::string& xpath) const { return Texts(xpath).size(); }
  // The marker keeps an absent element apart from an empty one, which returns "". It also makes
  // the tests that search for a substring fail when the element is not there.
  std::string First(const std::string& xpath) const {
    auto all = Texts(xpath);
    return all.empty() ? "<none>" : all.front();
  }

 private:
  xmlDocPtr m_doc;
};

// Each rendering follows one path: the sources of a ReportState go through BuildReportDocument
// into an XML document, TransformToHtml applies a template to it, and the test queries the result
// through Page. The sample on disk is shared by the suite, so tests change only the ReportState
// they loaded themselves.
class ReportTemplateTest : public ReportSampleSuite {
 protected:
  std::string Render(const ReportState& state, const ReportOptions& options, const char* keepAs = nullptr,
                     ReportDisplay display = {}, const fs::path& templatePath = ProductTemplate()) {
    return Render(state.Sources(), options, keepAs, display, templatePath);
  }
  // Each call builds a new document, so two renderings of one state do not mix. With keepAs the
  // page is also written beside the test executable, in binary mode so that line ends stay as the
  // template gave them.
  std::string Render(const ReportSources& sources, const ReportOptions& options, const char* keepAs = nullptr,
                     ReportDisplay display = {}, const fs::path& templatePath = ProductTemplate()) {
    CXMLWrapper xml;
    xml.Init();
    // A fixed moment instead of the current time, so that the report date can be compared with a
    // literal, 5.03.2024.
    BuildReportDocument(xml, sources, options, LocalMoment(2024, 3, 5, 14, 7, 9));
    const std::string html = TransformToHtml(templatePath, xml, display);
    // Kept beside the test in the build tree for a person to look at.
    if (keepAs) std::ofstream(platform::ExecutablePath().parent_path() / keepAs, std::ios::binary) << html;
    return html;
  }
};

TEST_F(ReportTemplateTest, EverySectionWithTheDocumentsFiguresAtFullPrecision) {
  ReportState state(sample->db, {1, 2, 3});
  state.device = 4;
  // ReportDisplay{true} asks for full precision. The cells can then be compared directly with the
  // texts held in state, without repeating the template's rounding here.
  std::string html = Render(state, ReportOptions{}, "report-template-full.html", ReportDisplay{true});
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << html.substr(0, 80);
  Page page(html);
  // The whole list is compared, so a second charset declaration would fail as well as a wrong one.
  EXPECT_EQ(page.Texts("//meta[contains(@content, 'charset') or @charset]/@content"),
            std::vector<std::string>{"text/html; charset=UTF-8"});
  EXPECT_EQ(page.First("//html/@lang"), "ru");
  EXPECT_NE(page.First("//style").find("size: A4 portrait"), std::string::npos);
  EXPECT_NE(page.First("//style").find("@media print"), std::string::npos);

  // Header.
  EXPECT_NE(page.First("//header").find("ГОСТ Р 52714-2018"), std::string::npos);
  // Analysis 1 has neither sample name nor place, so both this value and the place below come from
  // analysis 2.
  EXPECT_EQ(page.First("//table[@class='info']//tr[th='Проба']/td"), "АИ-95 партия 17");
  EXPECT_EQ(page.First("//table[@class='info']//tr[th='Номер прибора']/td"), "4");
  EXPECT_EQ(page.First("//table[@class='info']//tr[th='Дата анализа']/td"), "9.11.2023");
  EXPECT_EQ(page.First("//table[@class='info']//tr[th='Дата отчета']/td"), "5.03.2024");
  EXPECT_EQ(page.First("//table[@class='info']//tr[th='Место отбора пробы']/td"), "Резервуар № 4");

  // Files.
  EXPECT_EQ(page.Texts("//section[@class='files']//tbody/tr/td[2]"),
            (std::vector<std::string>{"a1.stg", "a2.stg", "a3.stg"}));

  // Group tables in the three bases, with the group titles; the total row as the document has it.
  ASSERT_EQ(page.Count("//section[@class='groups']"), 3u);
  EXPECT_EQ(page.Texts("//section[@class='groups'][1]//thead//th"),
            (std::vector<std::string>{"Cn", "Парафины", "Изопарафины", "Ароматика", "Нафтены", "Олефины", "Оксигенаты",
                                      "Сумма"}));
  EXPECT_NE(page.First("//section[@class='groups'][2]/h2").find("объемные"), std::string::npos);
  // Basis 0 is the mass table and basis 1 the volume table, in the order of the sections. XPath
  // counts from 1, hence the + 1 in the section path.
  for (int basis = 0; basis < 3; ++basis) {
    SCOPED_TRACE(basis);
    GroupTableTexts expected = GroupTableFor(state.groups, state.library.GroupNames(), basis);
    std::string section = "//section[@class='groups'][" + std::to_string(basis + 1) + "]";
    // The row count includes the total, which is the last row both in expected and on the page.
    ASSERT_EQ(page.Count(section + "//tbody/tr"), expected.rows.size());
    std::vector<std::string> total;
    for (const auto& cell : expected.rows.back()) total.push_back(U8(cell));
    EXPECT_EQ(page.Texts(section + "//tbody/tr[last()]/td"), total);
  }

  // The chart: one bar per group, labelled with the mass total of the group.
  ASSERT_EQ(page.Count("//section[@class='groups']//svg"), 1u);
  // The count above covers all three sections and this one only the first, so together they place
  // the single chart in the mass section.
  EXPECT_EQ(page.Count("//section[@class='groups'][1]//svg//rect"), 6u);
  // Column 0 of a group table holds the carbon number and columns 1 to 6 the groups, which is why
  // the loop below starts at 1. The labels are searched rather than compared in order, because the
  // chart may hold other texts too.
  GroupTableTexts mass = GroupTableFor(state.groups, state.library.GroupNames(), 0);
  auto labels = page.Texts("//section[@class='groups']//svg/text");
  for (int g = 1; g <= 6; ++g)
    EXPECT_NE(std::find(labels.begin(), labels.end(), U8(mass.rows.back()[static_cast<size_t>(g)])), labels.end()) << g;

  // Components, octane numbers, properties.
  EXPECT_EQ(page.Count("//section[@class='components']//tbody/tr"), state.concTexts.size());
  EXPECT_EQ(page.First("//section[@class='components']//tbody/tr[1]/td[2]"), "Изобутан");
  EXPECT_EQ(page.First("//section[@class='components']//tbody/tr[last()]/td[1]"), "Все компоненты, сумма:");
  // The six groups take rows 0 to 5 of octaneTexts, so row 6 is the sum.
  EXPECT_EQ(page.Texts("//section[@class='octane']//tbody/tr[last()]/td"),
            (std::vector<std::string>{"Сумма", U8(state.octaneTexts[6][1]), U8(state.octaneTexts[6][2])}));
  EXPECT_EQ(page.Texts("//section[@class='properties']//tbody/tr/td[2]"),
            (std::vector<std::string>{U8(state.moreCalcsTexts[0][1]), U8(state.moreCalcsTexts[1][1]),
                                      U8(state.moreCalcsTexts[2][1])}));
  // Analysis 3 has no chromatogram file, yet this is not an error of the calculation: its peaks
  // are read from the database.
  EXPECT_EQ(page.Count("//section[@class='errors']"), 0u);

  // The operator signs.
  EXPECT_NE(page.First("//div[@class='signature']").find("Петрова А. В."), std::string::npos);
}

TEST_F(ReportTemplateTest, SectionsOnlyWhereTheDocumentHasThem) {
  ReportState state(sample->db, {1, 2});
  ReportOptions none;
  // Fields() hands out pointers to the flags, so writing through them switches the options off
  // without naming each one.
  for (std::int32_t* field : none.Fields()) *field = 0;
  Page bare(Render(state, none));
  EXPECT_EQ(bare.Count("//section"), 0u);
  EXPECT_EQ(bare.Count("//svg"), 0u);
  EXPECT_EQ(bare.Count("//figure"), 0u);
  // The info table and the signature do not hang on an option, so they remain when each flag from
  // Fields() is 0.
  EXPECT_EQ(bare.First("//table[@class='info']//tr[th='Проба']/td"), "АИ-95 партия 17");
  EXPECT_EQ(bare.Count("//div[@class='signature']"), 1u);

  // Without the mass table there is no chart; errors appear when the document has them.
  ReportOptions noMass;
  noMass.m_f_tableMass = 0;
  // Added after the calculation and not followed by Recalculate, which would clear it. Sources()
  // passes m_errors on, and the page shows the text with "Ошибка! " in front.
  state.messages.AddError(u"Для расчета необходима минимум 1 хроматограмма!");
  Page page(Render(state, noMass));
  EXPECT_EQ(page.Count("//section[@class='groups']"), 2u);
  EXPECT_EQ(page.Count("//section[@class='groups']//svg"), 0u);
  EXPECT_EQ(page.Texts("//section[@class='errors']//li"),
            std::vector<std::string>{"Ошибка! Для расчета необходима минимум 1 хроматограмма!"});

  // Nothing identified: the group tables hold only their total row, and there is no chart.
  ReportState unknown(sample->db, {6});
  // Analysis 6 has peaks, but their names carry a prefix the component base does not know, so no
  // group has a row of its own. It has no place either, which the info table shows as a dash.
  Page empty(Render(unknown, ReportOptions{}, "report-template-unidentified.html"));
  EXPECT_EQ(empty.Count("//section[@class='groups']"), 3u);
  EXPECT_EQ(empty.Count("//section[@class='groups'][1]//tbody/tr"), 1u);
  EXPECT_EQ(empty.Count("//section[@class='groups']//svg"), 0u);
  EXPECT_EQ(empty.First("//table[@class='info']//tr[th='Место отбора пробы']/td"), "—");
}

// The figures as the method reports them, from the decimal text of the document: half away from
// zero, "-" and empty cells as they are, a trace component "< 0.01"; at full precision the
// document's own text. Both templates round alike.
TEST_F(ReportTemplateTest, FiguresRoundedAsTheMethodReportsThem) {
  ReportState state(sample->db, {1, 2});
  struct Case {
    const char* document;
    const char* percent;    // mol, vol, mass % of a component
    const char* discrepancy;
    const char* octane;     // and the properties, to 0.1
  };
  // Each row guards a separate trap. 0.285 has no exact binary form and lies just below the half,
  // so rounding the double would give 0.28. 0.125 is an exact half, which rounding to even would
  // turn into 0.12. XPath 1.0 numbers have no exponent, so 5e-05 and 1.08108e+06 need handling of
  // their own. -0.004 must lose its minus sign, and a plain 0 is not a trace.
  const std::vector<Case> cases = {
      {"0.784703", "0.78", "0.78", "0.8"},   {"0.285", "0.29", "0.29", "0.3"},
      {"0.125", "0.13", "0.13", "0.1"},      {"99.995", "100.00", "100.00", "100.0"},
      {"5e-05", "< 0.01", "0.00", "0.0"},    {"0", "0.00", "0.00", "0.0"},
      {"1.08108e+06", "1081080.00", "1081080.00", "1081080.0"},
      {"92.45", "92.45", "92.45", "92.5"},   {"-0.004", "0.00", "0.00", "0.0"},
      {"-", "-", "-", "-"},                  {"", "", "", ""},
  };
  TextTable conc, octane;
  for (const Case& c : cases) {
    const std::u16string v = platform::FromUtf8(c.document);
    // One text fills all five figure columns, so a single row shows how the three percentages and
    // the two discrepancies treat the same input.
    conc.push_back({u"1", u"Компонент", v, v, v, v, v, u"Да"});
    octane.push_back({u"Группа", v, v});
  }
  const TextTable more = {{u"M", u"96.8953"}, {u"D", u"750.649"}, {u"P", u"42.25"}};
  // Only the three tables are made up. Analyses, groups and results stay those of the sample, so
  // the group tables checked below hold calculated figures.
  ReportSources sources{state.analyses.items(), 0, state.groups, state.results, conc, octane, more, {}};
  ReportOptions options;
  options.m_f_chromatograms = 0;
  for (const char* name : {"Template_zelvat.xsl", "Template_zelvat_en.xsl"}) {
    SCOPED_TRACE(name);
    Page page(Render(sources, options, nullptr, {}, ProductTemplate(name)));
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].document);
      const std::string row = "//section[@class='components']//tbody/tr[" + std::to_string(i + 1) + "]";
      // Cells 3 to 7 are the five copies of the case's text: three percentages, then two
      // discrepancies. Only the percentages know the trace form, so 5e-05 gives "< 0.01" three
      // times and "0.00" twice.
      EXPECT_EQ(page.Texts(row + "/td[position() >= 3 and position() <= 7]"),
                (std::vector<std::string>{cases[i].percent, cases[i].percent, cases[i].percent, cases[i].discrepancy,
                                          cases[i].discrepancy}));
      const std::string octaneRow = "//section[@class='octane']//tbody/tr[" + std::to_string(i + 1) + "]";
      EXPECT_EQ(page.Texts(octaneRow + "/td[position() > 1]"),
                (std::vector<std::string>{cases[i].octane, cases[i].octane}));
    }
    // 42.25 is an exact half and goes up to 42.3, where rounding to even would give 42.2; 750.649
    // goes down to 750.6.
    EXPECT_EQ(page.Texts("//section[@class='properties']//tbody/tr/td[2]"),
              (std::vector<std::string>{"96.9", "750.6", "42.3"}));
    // The group tables to 0.01 as well: every cell but the carbon number has two decimals.
    for (const std::string& cell : page.Texts("//section[@class='groups']//tbody/tr/td[position() > 1]"))
      EXPECT_TRUE(std::regex_match(cell, std::regex("[0-9]+\\.[0-9]{2}"))) << cell;

    // Full precision: the document's text, digit for digit.
    Page full(Render(sources, options, nullptr, ReportDisplay{true}, ProductTemplate(name)));
    // Even the trace stays "5e-05" here instead of "< 0.01", and the empty case must give an empty
    // cell, not an absent one.
    for (size_t i = 0; i < cases.size(); ++i)
      EXPECT_EQ(full.First("//section[@class='components']//tbody/tr[" + std::to_string(i + 1) + "]/td[5]"),
                cases[i].document);
    EXPECT_EQ(full.Texts("//section[@class='properties']//tbody/tr/td[2]"),
              (std::vector<std::string>{"96.8953", "750.649", "42.25"}));
  }
}

// What the templates draw and conclude is the same in both languages: the shared part of the
// files is one text.
TEST(ReportTemplates, TheLanguagesShareTheirDrawingAndRounding) {
  // Takes everything from the marker comment to the end of the file, byte for byte, so a
  // difference in white space or line ends counts too. Without the marker the result is empty.
  auto shared = [](const char* name) {
    std::ifstream in(ProductTemplate(name), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("<!-- ==== Общая часть");
    return at == std::string::npos ? std::string() : text.substr(at);
  };
  // Two files without the marker would compare equal as empty strings. Checking one side is
  // enough, since the comparison below fails if only the other is empty.
  ASSERT_FALSE(shared("Template_zelvat.xsl").empty());
  EXPECT_EQ(shared("Template_zelvat.xsl"), shared("Template_zelvat_en.xsl"));
}

TEST_F(ReportTemplateTest, ChromatogramsDrawnFromTheDocument) {
  ReportState state(sample->db, {1, 2, 3});
  Page page(Render(state, ReportOptions{}, "report-template-chromatograms.html"));
  EXPECT_EQ(page.First("//section[@class='chromatograms']/h2"), "Графики хроматограмм");
  ASSERT_EQ(page.Count("//figure[@class='chromatogram']"), 3u);
  // Only the first two analyses have a file to draw; the third figure is checked after the loop.
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::string figure = "//figure[@class='chromatogram'][" + std::to_string(i + 1) + "]";
    EXPECT_EQ(page.First(figure + "/figcaption"), "Анализ № " + std::to_string(i + 1) + " — a" + std::to_string(i + 1) + ".stg");
    // Reads the trace again from the same analysis and its calculated result, so the expected
    // point count, names and areas come from the data and not from fixed numbers.
    const ChromatogramTrace trace = ReadChromatogramTrace(state.analyses[i], &state.results.m_analyses[i]);
    // One point of the curve per point of the document, inside the frame.
    const std::string points = page.First(figure + "//*[local-name()='polyline']/@points");
    std::istringstream in(points);
    std::string point;
    size_t count = 0;
    // The points attribute is a list of x,y pairs separated by white space, so the stream yields
    // one pair at a time and the comma splits it.
    while (in >> point) {
      ++count;
      const double x = std::stod(point.substr(0, point.find(','))), y = std::stod(point.substr(point.find(',') + 1));
      // The frame of the plot in drawing units, 630 wide and 258 high; a point outside it would
      // run over the axes or their labels.
      EXPECT_TRUE(x >= 62 && x <= 692 && y >= 4 && y <= 262) << point;
    }
    EXPECT_EQ(count, trace.points.size());
    // The axes: minutes below, the signal beside; the peaks named, each with its time and area.
    const auto texts = page.Texts(figure + "//*[local-name()='text']");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Время, мин"), texts.end());
    // The sample's runs last 70 minutes, so the time axis must carry this figure.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "70"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Сигнал"), texts.end());
    const auto titles = page.Texts(figure + "//*[local-name()='title']");
    // The titles are compared in number with the labels first, because front() below needs both
    // lists to have an entry.
    ASSERT_EQ(titles.size(), trace.labels.size());
    const TraceLabel& first = trace.labels.front();
    EXPECT_EQ(titles.front(), U8(first.name) + ": " + U8(platform::Format(u"%.3f", first.minutes)) + " мин, площадь " +
                                  U8(platform::Format(u"%.0f", first.area)));
  }
  // Analysis 3 names a file that was never written. Its figure still appears, so the count above
  // is 3, but with the reason in place of a curve.
  EXPECT_EQ(page.First("//figure[@class='chromatogram'][3]/p"),
            "Хроматограмму показать нельзя: " + U8(res::LoadString(res::IDS_TRACE_NOT_OPENED)) + ".");
}

TEST_F(ReportTemplateTest, TheConclusionInWordsOfBothLanguages) {
  ReportState state(sample->db, {1, 2});
  // The limit is set low on purpose: benzene is 0.8 in the mass column of kGasoline, so a limit of
  // 0.5 gives a verdict of non-compliance.
  const LimitSet strict{"strict", "Строгие", "", {{Regulated::kBenzene, {0.5, ""}}}};
  const RegulatoryData data = LoadRegulatoryData(ZELVAT_SOURCE_DIR "/bases");
  const ComplianceSummary summary = ComputeCompliance(state.results, state.groups, 0, data, &strict);
  ReportSources sources = state.Sources();
  // The sources keep only a pointer, so summary has to live until the page is rendered.
  sources.compliance = &summary;
  // The expected figures are formatted from the calculated values, so a change in the sample's
  // composition does not break the wording test.
  const std::string benzene = U8(platform::Format(u"%.2f", summary.figures[0].value.value()));
  const std::string identified = U8(platform::Format(u"%.2f", state.results.m_totals.known.mass));

  Page ru(Render(sources, ReportOptions{}, "report-template-conclusion.html"));
  EXPECT_EQ(ru.First("//section[@class='conclusion']/h2"), "Заключение");
  EXPECT_EQ(ru.Texts("//ol[@class='conclusion']/li"),
            (std::vector<std::string>{
                "Результат сходим: расхождения результатов 2 параллельных хроматограмм не превышают допускаемых ни по "
                "одному компоненту.",
                "Идентифицировано " + identified + " % массы пробы.",
                "Проба не соответствует нормам «Строгие»: Бензол, % об. — " + benzene + " при норме не более 0.5."}));
  // The conclusion follows every table and precedes the signature.
  EXPECT_EQ(ru.Count("//section[@class='conclusion']/following::div[@class='signature']"), 1u);

  // The module with its English tables: one chromatogram, so no repeatability to judge.
  struct EnglishTablesInUse {
    // The current tables are shared by the whole process. Resetting them in the destructor keeps
    // the English texts out of later tests, even when this one ends early.
    EnglishTablesInUse() { res::SetCurrent(&res::EnglishTables()); }
    ~EnglishTablesInUse() { res::SetCurrent(nullptr); }
  } english_tables;
  // Loaded after the switch, because the constructor already builds messages and table texts from
  // the tables in use. No compliance summary is given here, so the conclusion has two items
  // instead of three.
  ReportState english(sample->db, {1});
  Page en(Render(english, ReportOptions{}, "report-template-english.html", {}, ProductTemplate("Template_zelvat_en.xsl")));
  EXPECT_EQ(en.First("//html/@lang"), "en");
  EXPECT_EQ(en.Texts("//ol[@class='conclusion']/li"),
            (std::vector<std::string>{
                "Repeatability not assessed: one chromatogram was run, and at least two parallel ones are needed.",
                U8(platform::Format(u"%.2f", english.results.m_totals.known.mass)) + " % of the sample's mass is identified."}));
}

// A limit set chosen but no verdict: the protocol says why, the summary's own reason first.
TEST_F(ReportTemplateTest, TheConclusionSaysWhyNoVerdictIsGiven) {
  ReportState state(sample->db, {1, 2});
  ReportOptions options;
  options.m_f_chromatograms = 0;
  // Otherwise the document would receive a conclusion of its own next to the one each case adds.
  options.m_f_conclusion = 0;  // the conclusion under test is added below
  // The fields common to the cases: two repeatable runs give the first item of the list, 71.2 the
  // second, and the chosen limits the third, which is the one that varies.
  Conclusion base;
  base.analysisCount = 2;
  base.repeatable = true;
  base.identifiedMass = 71.2;
  base.limitsChosen = true;
  base.limitTitle = "K5";
  struct Case {
    const char* what;
    std::u16string reason;
    std::vector<Regulated> notComputed;
    bool withheld;
    std::string ru, en;
  };
  // The document names a quantity in the tables in use (Russian here); the template only words around it.
  const std::string oxygen = U8(res::LoadString(res::IDS_REGULATED_FIRST + static_cast<int>(Regulated::kOxygen)));
  // The first case sets all three causes at once, and only the reason may appear. The second
  // leaves the quantities that cannot be computed, and the third has nothing but the withheld
  // flag, for which the template supplies a general sentence.
  const std::vector<Case> cases = {
      {"the summary's reason", u"идентифицировано менее 80 % массы пробы.", {Regulated::kBenzene}, true,
       "Заключение о соответствии нормам «K5» не дается: идентифицировано менее 80 % массы пробы.",
       "No verdict on compliance with the limits “K5”: идентифицировано менее 80 % массы пробы."},
      {"figures that cannot be computed", u"", {Regulated::kOxygen}, false,
       "Заключение о соответствии нормам «K5» не дается: не могут быть рассчитаны " + oxygen + ".",
       "No verdict on compliance with the limits “K5”: these cannot be calculated: " + oxygen + "."},
      {"verdicts withheld without a reason", u"", {}, true,
       "Заключение о соответствии нормам «K5» не дается: показатели рассчитаны без оценки соответствия.",
       "No verdict on compliance with the limits “K5”: the quantities are calculated without a verdict."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Conclusion conclusion = base;
    conclusion.noVerdictReason = c.reason;
    conclusion.notComputed = c.notComputed;
    conclusion.verdictsWithheld = c.withheld;
    for (const char* name : {"Template_zelvat.xsl", "Template_zelvat_en.xsl"}) {
      const bool english = std::string(name).find("_en") != std::string::npos;
      CXMLWrapper xml;
      xml.Init();
      // Render is not used because it transforms at once; the conclusion has to go in after the
      // document is built and before the template runs.
      BuildReportDocument(xml, state.Sources(), options, LocalMoment(2024, 3, 5, 14, 7, 9));
      AddConclusion(xml, conclusion);
      const std::string html = TransformToHtml(ProductTemplate(name), xml);
      const std::vector<std::string> items = Page(html).Texts("//ol[@class='conclusion']/li");
      ASSERT_EQ(items.size(), 3u);
      EXPECT_EQ(items[1], english ? "71.20 % of the sample's mass is identified." : "Идентифицировано 71.20 % массы пробы.");
      EXPECT_EQ(items[2], english ? c.en : c.ru);
    }
  }
}

// The head of every printed page names the sample and the date in a CSS string, whatever the
// sample name holds: it can end neither the string nor the style sheet.
TEST_F(ReportTemplateTest, ThePageHeadKeepsTheSampleNameInItsString) {
  ReportState state(sample->db, {1, 2});
  // Changed in the loaded state only, so the shared sample on disk stays as it was. Analysis 1 has
  // no name, so the report takes this one, with its quotes, a backslash and a style end tag.
  state.analyses[1].sample = u"АИ-95 \"партия\" 17 \\ </style><p id=\"injected\">x</p>";
  Page page(Render(state, ReportOptions{}));
  EXPECT_EQ(page.Count("//p[@id='injected']"), 0u);
  EXPECT_EQ(page.Count("//style"), 1u);
  const std::string style = page.First("//style");
  // A quote and a backslash get a backslash in front, and the less-than sign becomes its CSS hex
  // escape \3c. The space after the escape belongs to it: it ends the hex digits, so that a
  // following letter such as a or b is not read as one more.
  EXPECT_NE(style.find(R"(content: "Протокол анализа. Проба: АИ-95 \"партия\" 17 \\ \3c /style>\3c p id=\"injected\">x\3c /p>. Дата анализа: 9.11.2023";)"),
            std::string::npos)
      << style.substr(0, 1200);
  EXPECT_NE(style.find(R"(content: "Страница " counter(page) " из " counter(pages);)"), std::string::npos);
}

}  // namespace
