// The report document for realistic cases, element by element against the tree that every
// report template expects.
#include <gtest/gtest.h>

#include <algorithm>

#include "ReportSample.h"
#include "XmlTree.h"
#include "calc/ComplianceSummary.h"
#include "components/RegulatoryData.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "report/ChromatogramTrace.h"
#include "report/CXMLWrapper.h"
#include "report/ReportDocument.h"
#include "report/ReportFiles.h"
#include "report/ReportOptions.h"
#include "report/XmlError.h"
#include "res/ResourceModule.h"

namespace {

std::string U8(std::u16string_view s) { return platform::ToUtf8(s); }

// Goes through Fields() instead of naming the members, so an option added there is covered without
// a change here.
ReportOptions AllOptions(std::int32_t value) {
  ReportOptions options;
  for (std::int32_t* field : options.Fields()) *field = value;
  return options;
}

// Builds the document from a ReportState, which holds the analyses, results, messages and page
// texts for a list of ids. The text is serialised and parsed again before a test looks at it, so
// the checks see what a reader of the XML would and not the writer's own tree.
class ReportDocumentTest : public ReportSampleSuite {
 protected:
  // The document of the main window's state, built at 5 March 2024, 14:07:09.
  XmlDoc Build(const ReportState& state, const ReportOptions& options) {
    CXMLWrapper xml;
    EXPECT_TRUE(xml.Init());
    BuildReportDocument(xml, state.Sources(), options, kMoment);
    // Parsing makes a tree of its own, so the result stays valid after the local wrapper is gone.
    return ParseXml(xml.ToUtf8());
  }
  // Fixed, so that the report's date is known to be 5.03.2024. The analyses carry dates of their
  // own from the sample database.
  const std::int64_t kMoment = LocalMoment(2024, 3, 5, 14, 7, 9);
};

// With each switch at 0, what remains is the part of the document that has no switch. num_device
// stands there twice, before and after the sample's data, and both must carry the device number,
// so the test takes the children by name as a list.
TEST_F(ReportDocumentTest, AllOptionsOffLeavesTheHeaderAndTheOperator) {
  ReportState state(sample->db, {1, 2});
  state.device = 12;
  XmlDoc doc = Build(state, AllOptions(0));
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  ASSERT_STREQ(reinterpret_cast<const char*>(root->name), "Document");
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"reportdate", "num_device", "name_an", "date_an", "place_an",
                                                         "num_device", "operator_str"}));
  auto devices = ChildrenNamed(root, "num_device");
  EXPECT_EQ(Text(devices[0]), "12");
  EXPECT_EQ(Text(devices[1]), "12");
  EXPECT_EQ(ChildNames(Child(root, "operator_str")), std::vector<std::string>{"operator"});
}

// Pins down how the integer options are compared. The table sections want exactly 1, the messages
// anything above 0, so a value such as 2 gives different results for the two kinds.
TEST_F(ReportDocumentTest, SectionSwitchesTakeOnlyOneExceptForMessages) {
  ReportState state(sample->db, {1, 2});
  // An error has to exist, or the message section would be missing for lack of content and not
  // because of its option.
  state.messages.AddError(u"first");
  // 2 is not 1: the table sections stay out; the messages take any value above 0.
  XmlDoc doc = Build(state, AllOptions(2));
  EXPECT_EQ(ChildNames(xmlDocGetRootElement(doc.get())),
            (std::vector<std::string>{"reportdate", "num_device", "name_an", "date_an", "place_an", "num_device",
                                      "msg_head", "operator_str"}));
  // The opposite ends: one table alone, and a negative value that must leave the messages out
  // although an error is present.
  ReportOptions onlyVolume = AllOptions(0);
  onlyVolume.m_f_tableVol = 1;
  onlyVolume.m_f_msgs = -1;
  doc = Build(state, onlyVolume);
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"reportdate", "num_device", "name_an", "date_an", "place_an",
                                                         "num_device", "conc_table", "operator_str"}));
  // All three group tables share the element name conc_table, so only the header tells that the
  // volume table was written and not one of the others.
  EXPECT_EQ(Text(Child(Child(root, "conc_table"), "header")), "Об%");
}

TEST_F(ReportDocumentTest, EverySectionOfARealisticCase) {
  ReportState state(sample->db, {1, 2, 3, 4, 5, 2});  // 4 hidden, 5 deleted, 2 repeated
  state.device = 7;
  // Six ids are asked for and three analyses remain: 1, 2 and 3. The hidden and the deleted one
  // are dropped and the repeated 2 counts once.
  ASSERT_EQ(state.analyses.size(), 3u);
  XmlDoc doc = Build(state, ReportOptions{});
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  // The order matters, not only the presence. msg_head is missing because this case has no errors,
  // and compliance because no limit set was given. The lookups below rely on this list, hence
  // ASSERT.
  ASSERT_EQ(ChildNames(root),
            (std::vector<std::string>{"reportdate", "num_device", "name_an", "date_an", "place_an", "num_device", "files",
                                      "conc_table", "conc_table", "conc_table", "comps_table", "octane_table",
                                      "more_calcs", "operator_str", "chromatograms", "conclusion"}));

  // Header: the report's own date, the first non-empty sample, place and operator, the first
  // analysis's date.
  EXPECT_EQ(Text(Child(root, "reportdate")), "5.03.2024");
  // The first analysis has an empty sample name, as the files section shows below, so the name
  // comes from the second.
  EXPECT_EQ(Text(Child(root, "name_an")), "АИ-95 партия 17");
  EXPECT_EQ(Text(Child(root, "date_an")), "9.11.2023");
  EXPECT_EQ(Text(Child(root, "place_an")), "Резервуар № 4");
  EXPECT_EQ(Text(Child(Child(root, "operator_str"), "operator")), "Петрова А. В.");
  for (xmlNodePtr device : ChildrenNamed(root, "num_device")) EXPECT_EQ(Text(device), "7");

  // Files: the chromatogram's name without its folder; a name without any folder whole.
  auto files = ChildrenNamed(Child(root, "files"), "onefile");
  // Guards the loop that follows, which indexes the three expected arrays by the number of files.
  ASSERT_EQ(files.size(), 3u);
  const char* names[] = {"a1.stg", "a2.stg", "a3.stg"};
  const char* samples[] = {"", "АИ-95 партия 17", "АИ-95 партия 17"};
  const char* times[] = {"09.11.23  08:05", "09.11.23  09:05", "09.11.23  10:05"};
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ChildNames(files[i]), (std::vector<std::string>{"filename", "proba", "analise_time", "num_an"}));
    EXPECT_EQ(Text(Child(files[i], "filename")), names[i]);
    EXPECT_EQ(Text(Child(files[i], "proba")), samples[i]);
    EXPECT_EQ(Text(Child(files[i], "analise_time")), times[i]);
    // The number is the position in the report counted from 1, not the database id, although the
    // two happen to agree for these analyses.
    EXPECT_EQ(Text(Child(files[i], "num_an")), std::to_string(i + 1));
  }

  // Three group tables, mass, volume, mole per cent: the group page's table in each basis.
  auto tables = ChildrenNamed(root, "conc_table");
  // The index is the basis number passed to GroupTableFor below: 0 mass, 1 volume, 2 mole. The
  // tables have to come in that same order.
  const char* headers[] = {"Масс%", "Об%", "Моль%"};
  for (int basis = 0; basis < 3; ++basis) {
    SCOPED_TRACE(basis);
    xmlNodePtr table = tables[static_cast<size_t>(basis)];
    EXPECT_EQ(Text(Child(table, "header")), headers[basis]);
    // The expected cells come from the function that fills the group page, so the report and the
    // page cannot drift apart unnoticed. The assertion on the row count protects the indexing of
    // page.rows below.
    GroupTableTexts page = GroupTableFor(state.groups, state.library.GroupNames(), basis);
    auto rows = ChildrenNamed(table, "row");
    ASSERT_EQ(rows.size(), page.rows.size());
    ASSERT_EQ(ChildNames(table).front(), "header");
    for (size_t r = 0; r < rows.size(); ++r) {
      // Six group columns between the carbon number and the sum, the total row included, since it
      // holds the same cells here. The case with nothing identified has fewer.
      EXPECT_EQ(ChildNames(rows[r]), (std::vector<std::string>{"Cn", "group_1", "group_2", "group_3", "group_4",
                                                                "group_5", "group_6", "summ"}));
      auto cells = Children(rows[r]);
      for (size_t c = 0; c < cells.size(); ++c) EXPECT_EQ(Text(cells[c]), U8(page.rows[r][c])) << r << "," << c;
    }
    // Rows by ascending carbon number, the total row last with four digits.
    EXPECT_EQ(Text(Child(rows.front(), "Cn")), "C4");
    EXPECT_EQ(Text(Child(rows.back(), "Cn")), "Сумма");
    // Compared with the results directly, not with the page text, so an error shared by the page
    // and the report would still show. The basis picks the same total that the table is built
    // from.
    EXPECT_EQ(Text(Child(rows.back(), "summ")), U8(platform::FormatG(
        basis == 0 ? state.results.m_totals.known.mass : basis == 1 ? state.results.m_totals.known.vol
                                                                    : state.results.m_totals.known.mol, 4)));
  }

  // The page texts, cell by cell, by column index.
  auto compRows = ChildrenNamed(Child(root, "comps_table"), "row");
  // Sizes are asserted before the cells, because the loop indexes concTexts by the rows found in
  // the document.
  ASSERT_EQ(compRows.size(), state.concTexts.size());
  for (size_t r = 0; r < compRows.size(); ++r) {
    ASSERT_EQ(ChildNames(compRows[r]), (std::vector<std::string>{"num", "name", "mol", "vol", "mass", "diff",
                                                                  "tolerance", "conform"}));
    auto cells = Children(compRows[r]);
    // Column c of the page goes into the c-th element, so the element names above are tied to the
    // page's column order. Moving a page column without changing the report would put figures
    // under wrong names.
    for (size_t c = 0; c < 8; ++c) EXPECT_EQ(Text(cells[c]), U8(state.concTexts[r][c])) << r << "," << c;
  }
  EXPECT_EQ(Text(Child(compRows[0], "name")), "Изобутан");
  EXPECT_EQ(Text(Child(compRows.back(), "name")), "Все компоненты, сумма:");
  auto octaneRows = ChildrenNamed(Child(root, "octane_table"), "row");
  // The last of the seven rows is the total, checked by its name below.
  ASSERT_EQ(octaneRows.size(), 7u);
  for (size_t r = 0; r < octaneRows.size(); ++r) {
    EXPECT_EQ(ChildNames(octaneRows[r]), (std::vector<std::string>{"group_name", "oct", "oct_MON"}));
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(Text(Children(octaneRows[r])[c]), U8(state.octaneTexts[r][c]));
  }
  EXPECT_EQ(Text(Child(octaneRows.back(), "group_name")), "Сумма");
  xmlNodePtr more = Child(root, "more_calcs");
  EXPECT_EQ(ChildNames(more), (std::vector<std::string>{"MM", "density", "pressure"}));
  // These three figures are formatted from the calculated results, so the expected text goes
  // through the same FormatG and does not depend on the sample's numbers.
  EXPECT_EQ(Text(Child(more, "MM")), U8(platform::FormatG(state.results.m_molarMass)));
  EXPECT_EQ(Text(Child(more, "density")), U8(platform::FormatG(state.results.m_density)));
  EXPECT_EQ(Text(Child(more, "pressure")), U8(platform::FormatG(state.results.m_vapourPressure)));
}

// Uses a case that has warnings and information but no error, to show that those two kinds do not
// open the message section.
TEST_F(ReportDocumentTest, ErrorsOnlyAndNumberedFromOne) {
  ReportState state(sample->db, {2});
  // One analysis: a warning and information messages, but no error.
  ASSERT_FALSE(state.messages.m_warnings.empty());
  // The assertions on the three lists make sure the sample still is such a case. If it lost its
  // warnings, the check for the missing section would pass without proving anything.
  ASSERT_FALSE(state.messages.m_infos.empty());
  ASSERT_TRUE(state.messages.m_errors.empty());
  XmlDoc doc = Build(state, ReportOptions{});
  EXPECT_EQ(Child(xmlDocGetRootElement(doc.get()), "msg_head"), nullptr);

  for (const char16_t* text : {u"Первая", u"Вторая", u"Третья"}) state.messages.AddError(text);
  doc = Build(state, ReportOptions{});
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  auto names = ChildNames(root);
  // Looks at the element just before operator_str. Stepping back is valid because the header's
  // elements come first, so operator_str is not at the beginning.
  ASSERT_EQ(*(std::find(names.begin(), names.end(), "operator_str") - 1), "msg_head");
  auto entries = ChildrenNamed(Child(root, "msg_head"), "table_msg");
  ASSERT_EQ(entries.size(), 3u);
  const char* texts[] = {"Первая", "Вторая", "Третья"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ChildNames(entries[i]), (std::vector<std::string>{"num", "msg_str"}));
    EXPECT_EQ(Text(Child(entries[i], "num")), std::to_string(i + 1));
    // The carriage return has to come back too. XML parsers turn a bare CR LF into LF, so equality
    // holds only if the writer puts the CR out as a character reference.
    EXPECT_EQ(Text(Child(entries[i], "msg_str")), std::string("Ошибка! \r\n\t") + texts[i] + "\r\n");
  }
  // Three errors have the indexes 0 to 2. An index just past the end gives an empty text and not a
  // failure.
  EXPECT_EQ(ErrorMessageText(state.messages.m_errors, 3), u"");
}

// Analysis 6 has no identified component, so there is no summary to make rows from. The tables are
// still written, each with its total row, in which the group cells are missing altogether and the
// sum is present but empty.
TEST_F(ReportDocumentTest, NothingIdentifiedGivesTheTotalRowWithAnEmptyTotal) {
  ReportState state(sample->db, {6});
  ASSERT_TRUE(state.results.m_summaries.empty());
  XmlDoc doc = Build(state, ReportOptions{});
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  for (xmlNodePtr table : ChildrenNamed(root, "conc_table")) {
    auto rows = ChildrenNamed(table, "row");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ChildNames(rows[0]), (std::vector<std::string>{"Cn", "summ"}));
    EXPECT_EQ(Text(Child(rows[0], "Cn")), "Сумма");
    EXPECT_EQ(Text(Child(rows[0], "summ")), "");
  }
  EXPECT_EQ(Text(Child(root, "name_an")), "Без идентификации");
  // An unknown operator leaves an empty element and does not remove it, so a template can rely on
  // finding it.
  EXPECT_EQ(Text(Child(Child(root, "operator_str"), "operator")), "");
}

// The second document is built exactly one day, 86400 seconds, after the first. Anything else that
// depended on the clock, or on state left by the first build, would make the remaining text
// differ.
TEST_F(ReportDocumentTest, TwoReportsOfUnchangedDataDifferOnlyInTheirDate) {
  ReportState state(sample->db, {1, 2, 3});
  CXMLWrapper first, second;
  first.Init();
  second.Init();
  BuildReportDocument(first, state.Sources(), ReportOptions{}, kMoment);
  BuildReportDocument(second, state.Sources(), ReportOptions{}, kMoment + 86400);
  std::string a = first.ToUtf8(), b = second.ToUtf8();
  EXPECT_NE(a, b);
  // Both dates are nine characters long, "5.03.2024" and "6.03.2024". Each is replaced by the same
  // X, after which the two texts must match byte for byte.
  EXPECT_EQ(a.replace(a.find("5.03.2024"), 9, "X"), b.replace(b.find("6.03.2024"), 9, "X"));
}

TEST_F(ReportDocumentTest, ComplianceSectionOnlyWithALimitSetAndItsOption) {
  ReportState state(sample->db, {1, 2});
  // Reads the regulatory files of the source tree, so the title and the limits expected below
  // depend on what those files contain.
  const RegulatoryData data = LoadRegulatoryData(ZELVAT_SOURCE_DIR "/bases");
  const ComplianceSummary summary =
      ComputeCompliance(state.results, state.groups, 0, data, data.FindLimitSet("TRCU013-K5"));
  // Same steps as Build, except that the sources get the summary. They hold only its address, so
  // the summary has to outlive the call; here it is a local of the test.
  auto build = [&](const ReportOptions& options) {
    ReportSources sources = state.Sources();
    sources.compliance = &summary;
    CXMLWrapper xml;
    EXPECT_TRUE(xml.Init());
    BuildReportDocument(xml, sources, options, kMoment);
    return ParseXml(xml.ToUtf8());
  };
  XmlDoc doc = build(ReportOptions{});
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  // The section stands between more_calcs and operator_str; the rest of the list is that of a run
  // without a limit set.
  EXPECT_EQ(ChildNames(root),
            (std::vector<std::string>{"reportdate", "num_device", "name_an", "date_an", "place_an", "num_device", "files",
                                      "conc_table", "conc_table", "conc_table", "comps_table", "octane_table",
                                      "more_calcs", "compliance", "operator_str", "chromatograms", "conclusion"}));
  xmlNodePtr section = Child(root, "compliance");
  EXPECT_EQ(Text(Child(section, "title")), "Соответствие нормам: ТР ТС 013/2011, класс К5");
  EXPECT_EQ(Text(Child(Child(section, "head"), "limit")), "Норма, не более");
  const auto rows = ChildrenNamed(section, "row");
  // One row for each regulated figure, whether or not the set limits it. The rows are then indexed
  // up to 4 below, so the count is asserted.
  ASSERT_EQ(rows.size(), kRegulatedCount);
  const TextTable texts = ComplianceTexts(summary);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(ChildNames(rows[i]), (std::vector<std::string>{"name", "value", "limit", "verdict", "complies"}));
    EXPECT_EQ(Text(Child(rows[i], "value")), U8(texts[i][1]));
  }
  EXPECT_EQ(Text(Child(rows[0], "limit")), "1");  // benzene
  EXPECT_EQ(Text(Child(rows[4], "limit")), "");   // methanol: K5 sets none, so no verdict
  EXPECT_EQ(Text(Child(rows[4], "complies")), "");

  // Its option off: the document of a run without a limit set.
  ReportOptions off;
  off.m_f_compliance = 0;
  XmlDoc without = build(off);
  XmlDoc plain = Build(state, ReportOptions{});
  // The left document was given a summary and the right one was not. Equal names show that the
  // option alone takes the section out and leaves no empty element behind.
  EXPECT_EQ(ChildNames(xmlDocGetRootElement(without.get())), ChildNames(xmlDocGetRootElement(plain.get())));
}

TEST_F(ReportDocumentTest, ChromatogramsOfEveryAnalysisOrWhyNot) {
  ReportState state(sample->db, {1, 2, 3});
  XmlDoc doc = Build(state, ReportOptions{});
  const auto charts = ChildrenNamed(Child(xmlDocGetRootElement(doc.get()), "chromatograms"), "chromatogram");
  ASSERT_EQ(charts.size(), 3u);
  // Only the first two analyses have a chromatogram file that can be read; the third is checked
  // after the loop.
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Reads the trace again from the file with the same function and compares the document with
    // it. The results of the same index are passed along, and the peak labels come back with the
    // trace.
    const ChromatogramTrace trace = ReadChromatogramTrace(state.analyses[i], &state.results.m_analyses[i]);
    std::vector<std::string> names = {"num_an", "filename", "unit", "time_from", "time_to", "signal_low",
                                      "signal_high", "trace"};
    // One peak element follows the trace for each label, so the expected list is lengthened by
    // that number before the comparison.
    names.insert(names.end(), trace.labels.size(), "peak");
    EXPECT_EQ(ChildNames(charts[i]), names);
    EXPECT_EQ(Text(Child(charts[i], "num_an")), std::to_string(i + 1));
    EXPECT_EQ(Text(Child(charts[i], "filename")), "a" + std::to_string(i + 1) + ".stg");
    EXPECT_EQ(Text(Child(charts[i], "time_from")), "0.0000");
    EXPECT_EQ(Text(Child(charts[i], "time_to")), "70.0000");
    // Every point "minutes value", plain decimals a template reads as numbers, within the range.
    const double low = std::stod(Text(Child(charts[i], "signal_low")));
    const double high = std::stod(Text(Child(charts[i], "signal_high")));
    // The limits were rounded when written as text, so they are compared within a millionth of the
    // signal's span. A fixed tolerance would be too strict for large signals or too loose for
    // small ones.
    EXPECT_NEAR(low, trace.low, 1e-6 * (trace.high - trace.low));
    EXPECT_NEAR(high, trace.high, 1e-6 * (trace.high - trace.low));
    const auto points = ChildrenNamed(Child(charts[i], "trace"), "p");
    ASSERT_EQ(points.size(), trace.points.size());
    for (xmlNodePtr p : points) {
      const std::string text = Text(p);
      // The allowed characters leave out the letter e and the plus sign, so a value in exponent
      // form is caught. XSLT 1.0 does not read such a form as a number and the drawn line would
      // break.
      ASSERT_EQ(text.find_first_not_of("0123456789. -"), std::string::npos) << text;
      // Takes the part after the space, the signal value. The range it is held against is the
      // written one, not the exact one, because a template scales the points by the numbers it
      // finds in the document.
      const double value = std::stod(text.substr(text.find(' ') + 1));
      EXPECT_GE(value, low);
      EXPECT_LE(value, high);
    }
    const auto peaks = ChildrenNamed(charts[i], "peak");
    for (size_t k = 0; k < peaks.size(); ++k) {
      EXPECT_EQ(ChildNames(peaks[k]), (std::vector<std::string>{"name", "time", "area", "top"}));
      EXPECT_EQ(Text(Child(peaks[k], "name")), U8(trace.labels[k].name));
      EXPECT_EQ(Text(Child(peaks[k], "time")), U8(platform::FormatG(trace.labels[k].minutes)));
      EXPECT_EQ(Text(Child(peaks[k], "area")), U8(platform::FormatG(trace.labels[k].area)));
    }
  }
  // The third analysis names a file that is not there.
  EXPECT_EQ(ChildNames(charts[2]), (std::vector<std::string>{"num_an", "filename", "unreadable"}));
  // The reason takes the place of the range, the trace and the peaks. A missing file costs only
  // its own chart and the other analyses keep theirs.
  EXPECT_EQ(Text(Child(charts[2], "unreadable")), U8(res::LoadString(res::IDS_TRACE_NOT_OPENED)));

  ReportOptions off;
  off.m_f_chromatograms = 0;
  doc = Build(state, off);
  EXPECT_EQ(Child(xmlDocGetRootElement(doc.get()), "chromatograms"), nullptr);
}

// Covers the closing section without a limit set, with a set that is exceeded and with one that is
// met, and then its independence from the compliance table's option.
TEST_F(ReportDocumentTest, ConclusionAtTheEnd) {
  ReportState state(sample->db, {1, 2});
  const RegulatoryData data = LoadRegulatoryData(ZELVAT_SOURCE_DIR "/bases");
  auto build = [&](const ComplianceSummary* summary, const ReportOptions& options = ReportOptions{}) {
    ReportSources sources = state.Sources();
    // A null pointer means that no limit set was chosen.
    sources.compliance = summary;
    CXMLWrapper xml;
    EXPECT_TRUE(xml.Init());
    BuildReportDocument(xml, sources, options, kMoment);
    return ParseXml(xml.ToUtf8());
  };
  // Without a limit set: repeatability and the identified share.
  XmlDoc doc = build(nullptr);
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  EXPECT_EQ(ChildNames(root).back(), "conclusion");
  xmlNodePtr conclusion = Child(root, "conclusion");
  // No limits element at all without a set, so a template can tell "not checked" from "does not
  // comply".
  EXPECT_EQ(ChildNames(conclusion), (std::vector<std::string>{"analyses", "repeatable", "identified_mass"}));
  EXPECT_EQ(Text(Child(conclusion, "analyses")), "2");
  // A yes or no is written as 1 or 0, here and in complies.
  EXPECT_EQ(Text(Child(conclusion, "repeatable")), "1");
  EXPECT_EQ(Text(Child(conclusion, "identified_mass")), U8(platform::FormatG(state.results.m_totals.known.mass)));

  // A laboratory's set that benzene exceeds, beside one it meets.
  const double benzene = *ComputeCompliance(state.results, state.groups, 0, data, nullptr).figures[0].value;
  // The sample's benzene lies above 0.5, so this set is exceeded, but not above the K5 limit of 1,
  // so that set is met further down. Changed sample data must keep benzene between the two.
  // Olefins stay under 18, which leaves benzene as the figure that is reported.
  const LimitSet strict{"strict", "Строгие", "", {{Regulated::kBenzene, {0.5, ""}}, {Regulated::kOlefins, {18.0, ""}}}};
  const ComplianceSummary failing = ComputeCompliance(state.results, state.groups, 0, data, &strict);
  doc = build(&failing);
  xmlNodePtr limits = Child(Child(xmlDocGetRootElement(doc.get()), "conclusion"), "limits");
  // Asserted because the lines below search inside this element.
  ASSERT_NE(limits, nullptr);
  EXPECT_EQ(ChildNames(limits), (std::vector<std::string>{"title", "complies", "exceeded", "withheld", "reason"}));
  EXPECT_EQ(Text(Child(limits, "title")), "Строгие");
  EXPECT_EQ(Text(Child(limits, "complies")), "0");
  xmlNodePtr exceeded = Child(limits, "exceeded");
  EXPECT_EQ(Text(Child(exceeded, "name")), "Бензол, % об.");
  // Expected from the figure calculated without a set, so the value reported must not depend on
  // which limits it was compared with.
  EXPECT_EQ(Text(Child(exceeded, "value")), U8(platform::FormatG(benzene)));
  EXPECT_EQ(Text(Child(exceeded, "limit")), "0.5");

  // The shipped K5 set it meets; the conclusion goes with its option, the verdict needs no other.
  const ComplianceSummary k5 = ComputeCompliance(state.results, state.groups, 0, data, data.FindLimitSet("TRCU013-K5"));
  // Switches off the compliance table only. The verdict in the conclusion is read from the same
  // summary and must still be there.
  ReportOptions noTable;
  noTable.m_f_compliance = 0;
  doc = build(&k5, noTable);
  EXPECT_EQ(Text(Child(Child(Child(xmlDocGetRootElement(doc.get()), "conclusion"), "limits"), "complies")), "1");
  ReportOptions off;
  off.m_f_conclusion = 0;
  doc = build(&k5, off);
  EXPECT_EQ(Child(xmlDocGetRootElement(doc.get()), "conclusion"), nullptr);
}

// The date in the document and the one in the file name follow the same pattern, but the name
// drops the dots: 5 March 2024, 14:07:09 gives 5.03.2024 and 5032024_140709. Only the day loses
// its leading zero; month, hour, minute and second keep two digits.
TEST(ReportDates, DayWithoutAndMonthWithLeadingZero) {
  EXPECT_EQ(ReportDate(LocalMoment(2024, 3, 5, 14, 7)), u"5.03.2024");
  EXPECT_EQ(ReportDate(LocalMoment(2023, 11, 19, 0, 0)), u"19.11.2023");
  EXPECT_EQ(DefaultReportName(LocalMoment(2025, 1, 1, 9, 5, 3)), u"Report_Zelvat_1012025_090503");
  EXPECT_EQ(DefaultReportName(LocalMoment(2024, 3, 5, 14, 7, 9)), u"Report_Zelvat_5032024_140709");
}

// Tests the writer alone: use before Init, escaping, characters XML forbids, empty text and the
// smallest integer.
TEST(CXMLWrapperTest, SkeletonTextAndFailures) {
  CXMLWrapper xml;
  // Init makes the document that nodes are added to. Without it AddNode throws and does not return
  // null.
  EXPECT_THROW(xml.AddNode(nullptr, "x"), XmlError);
  ASSERT_TRUE(xml.Init());
  // A null parent means the root element, as the list of the root's children confirms below.
  xmlNodePtr row = xml.AddNode(nullptr, "row");
  xml.AddTextNode(row, "name", u"a<b & \"c\"\r\n\tend");
  // Three kinds of text XML cannot carry: a control character, the noncharacter U+FFFE and half of
  // a surrogate pair. The last is appended as a number because a string literal may not contain a
  // lone surrogate. Each becomes one U+FFFD and the letters around them stay.
  xml.AddTextNode(row, "control", std::u16string(u"x\u0001y\uFFFEz") + char16_t(0xD800));
  xml.AddTextNode(row, "empty", u"");
  // Written as a subtraction because 2147483648 does not fit in an int, so the minimum cannot be
  // spelled as one negated literal.
  xml.AddIntNode(nullptr, "num", -2147483647 - 1);
  std::string text = xml.ToUtf8();
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
  // What it writes reads back as it was given; what XML cannot carry becomes U+FFFD.
  XmlDoc doc = ParseXml(text);
  // Parsing is itself the check that the text is well-formed; the lookups below need a document to
  // work on.
  ASSERT_TRUE(doc);
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"row", "num"}));
  EXPECT_EQ(Text(Child(Child(root, "row"), "name")), "a<b & \"c\"\r\n\tend");
  EXPECT_EQ(Text(Child(Child(root, "row"), "control")), "x\uFFFDy\uFFFDz\uFFFD");
  EXPECT_EQ(Text(Child(Child(root, "row"), "empty")), "");
  EXPECT_EQ(Text(Child(root, "num")), "-2147483648");
  // The root carries no attributes.
  EXPECT_EQ(xmlDocGetRootElement(doc.get())->properties, nullptr);
}

}  // namespace
