// The product's report template on realistic documents: every section where its element is,
// none where it is not, and the figures exactly as the document gives them.
#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <fstream>

#include "ReportSample.h"
#include "XmlTree.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "report/CXMLWrapper.h"
#include "report/ReportOptions.h"
#include "report/TransformReport.h"

namespace fs = std::filesystem;

namespace {

fs::path ProductTemplate() { return fs::path(ZELVAT_SOURCE_DIR) / "templates" / "zelvat" / "Template_zelvat.xsl"; }

std::string U8(std::u16string_view s) { return platform::ToUtf8(s); }

// The HTML as a browser's parser would see its elements, queried with XPath.
class Page {
 public:
  explicit Page(const std::string& html)
      : m_doc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                             HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING)) {}
  ~Page() { xmlFreeDoc(m_doc); }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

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
  std::string First(const std::string& xpath) const {
    auto all = Texts(xpath);
    return all.empty() ? "<none>" : all.front();
  }

 private:
  xmlDocPtr m_doc;
};

class ReportTemplateTest : public ReportSampleSuite {
 protected:
  std::string Render(const ReportState& state, const ReportOptions& options, const char* keepAs = nullptr) {
    CXMLWrapper xml;
    xml.Init();
    BuildReportDocument(xml, state.Sources(), options, LocalMoment(2024, 3, 5, 14, 7, 9));
    std::string html, failure;
    EXPECT_TRUE(TransformToHtml(ProductTemplate(), xml, html, failure)) << failure;
    // Kept beside the test in the build tree for a person to look at.
    if (keepAs) std::ofstream(platform::ExecutablePath().parent_path() / keepAs, std::ios::binary) << html;
    return html;
  }
};

TEST_F(ReportTemplateTest, EverySectionWithTheDocumentsFigures) {
  ReportState state(sample->db, {1, 2, 3});
  state.device = 4;
  std::string html = Render(state, ReportOptions{}, "report-template-full.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << html.substr(0, 80);
  Page page(html);
  EXPECT_EQ(page.Texts("//meta[contains(@content, 'charset') or @charset]/@content"),
            std::vector<std::string>{"text/html; charset=UTF-8"});
  EXPECT_EQ(page.First("//html/@lang"), "ru");
  EXPECT_NE(page.First("//style").find("size: A4 portrait"), std::string::npos);
  EXPECT_NE(page.First("//style").find("@media print"), std::string::npos);

  // Header.
  EXPECT_NE(page.First("//header").find("ГОСТ Р 52714-2018"), std::string::npos);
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
  for (int basis = 0; basis < 3; ++basis) {
    SCOPED_TRACE(basis);
    GroupTableTexts expected = GroupTableFor(state.groups, state.library.GroupNames(), basis);
    std::string section = "//section[@class='groups'][" + std::to_string(basis + 1) + "]";
    ASSERT_EQ(page.Count(section + "//tbody/tr"), expected.rows.size());
    std::vector<std::string> total;
    for (const auto& cell : expected.rows.back()) total.push_back(U8(cell));
    EXPECT_EQ(page.Texts(section + "//tbody/tr[last()]/td"), total);
  }

  // The chart: one bar per group, labelled with the mass total of the group.
  ASSERT_EQ(page.Count("//svg"), 1u);
  EXPECT_EQ(page.Count("//section[@class='groups'][1]//svg//rect"), 6u);
  GroupTableTexts mass = GroupTableFor(state.groups, state.library.GroupNames(), 0);
  auto labels = page.Texts("//svg/text");
  for (int g = 1; g <= 6; ++g)
    EXPECT_NE(std::find(labels.begin(), labels.end(), U8(mass.rows.back()[static_cast<size_t>(g)])), labels.end()) << g;

  // Components, octane numbers, properties.
  EXPECT_EQ(page.Count("//section[@class='components']//tbody/tr"), state.concTexts.size());
  EXPECT_EQ(page.First("//section[@class='components']//tbody/tr[1]/td[2]"), "Изобутан");
  EXPECT_EQ(page.First("//section[@class='components']//tbody/tr[last()]/td[1]"), "Все компоненты, сумма:");
  EXPECT_EQ(page.Texts("//section[@class='octane']//tbody/tr[last()]/td"),
            (std::vector<std::string>{"Сумма", U8(state.octaneTexts[6][1]), U8(state.octaneTexts[6][2])}));
  EXPECT_EQ(page.Texts("//section[@class='properties']//tbody/tr/td[2]"),
            (std::vector<std::string>{U8(state.moreCalcsTexts[0][1]), U8(state.moreCalcsTexts[1][1]),
                                      U8(state.moreCalcsTexts[2][1])}));
  EXPECT_EQ(page.Count("//section[@class='errors']"), 0u);

  // The operator signs.
  EXPECT_NE(page.First("//div[@class='signature']").find("Петрова А. В."), std::string::npos);
}

TEST_F(ReportTemplateTest, SectionsOnlyWhereTheDocumentHasThem) {
  ReportState state(sample->db, {1, 2});
  ReportOptions none;
  for (std::int32_t* field : none.Fields()) *field = 0;
  Page bare(Render(state, none));
  EXPECT_EQ(bare.Count("//section"), 0u);
  EXPECT_EQ(bare.Count("//svg"), 0u);
  EXPECT_EQ(bare.First("//table[@class='info']//tr[th='Проба']/td"), "АИ-95 партия 17");
  EXPECT_EQ(bare.Count("//div[@class='signature']"), 1u);

  // Without the mass table there is no chart; errors appear when the document has them.
  ReportOptions noMass;
  noMass.m_f_tableMass = 0;
  state.messages.AddError(u"Для расчета необходима минимум 1 хроматограмма!");
  Page page(Render(state, noMass));
  EXPECT_EQ(page.Count("//section[@class='groups']"), 2u);
  EXPECT_EQ(page.Count("//svg"), 0u);
  EXPECT_EQ(page.Texts("//section[@class='errors']//li"),
            std::vector<std::string>{"Ошибка! Для расчета необходима минимум 1 хроматограмма!"});

  // Nothing identified: the group tables hold only their total row, and there is no chart.
  ReportState unknown(sample->db, {6});
  Page empty(Render(unknown, ReportOptions{}, "report-template-unidentified.html"));
  EXPECT_EQ(empty.Count("//section[@class='groups']"), 3u);
  EXPECT_EQ(empty.Count("//section[@class='groups'][1]//tbody/tr"), 1u);
  EXPECT_EQ(empty.Count("//svg"), 0u);
  EXPECT_EQ(empty.First("//table[@class='info']//tr[th='Место отбора пробы']/td"), "—");
}

}  // namespace
