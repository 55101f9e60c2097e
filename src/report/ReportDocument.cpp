// Builds the report document, the tree every report template reads, from a run's results.
#include "report/ReportDocument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "calc/CalcResults.h"
#include "calc/ComplianceSummary.h"
#include "calc/Conclusion.h"
#include "calc/GroupComposition.h"
#include "data/Analysis.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "report/ChromatogramTrace.h"
#include "report/CXMLWrapper.h"
#include "report/ReportOptions.h"
#include "res/ResourceModule.h"

namespace {

// Basis 0 is mass, 1 is volume, and everything else falls through to mole. KnownTotal and
// BasisLabel use the same mapping, so a new basis has to be added to all three, or a table's
// heading and its figures would disagree.
double InBasis(const GroupTriple& triple, int basis) {
  switch (basis) {
    case 0: return triple.mass;
    case 1: return triple.vol;
    default: return triple.mol;
  }
}

// The grand total of the identified components in the chosen basis, picked by the same numbers as
// in InBasis.
double KnownTotal(const ConcentrationTotals& totals, int basis) {
  switch (basis) {
    case 0: return totals.known.mass;
    case 1: return totals.known.vol;
    default: return totals.known.mol;
  }
}

// Gives the string resource for a table's heading; AddConcTable loads the text itself.
int BasisLabel(int basis) {
  switch (basis) {
    case 0: return res::IDS_COL_MASS;  // "Масс%"
    case 1: return res::IDS_COL_VOL;   // "Об%"
    default: return res::IDS_COL_MOL;  // "Моль%"
  }
}

// The chromatogram's file name: what follows the last separator; either separator counts,
// as the host may have stored a Windows path.
std::u16string_view FileNameOf(std::u16string_view path) {
  // For "C:\data/run1.dat" the last separator is the slash, so the result is "run1.dat". A path
  // that ends in a separator gives an empty name, since substr may start exactly at the end.
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// The cell a page shows at (row, column); a line or cell the page does not have reads as "".
std::u16string_view Cell(const TextTable& table, size_t row, size_t column) {
  // The row is tested first because table[row] may be read only once the row is known to exist;
  // lines may differ in length.
  if (row >= table.size() || column >= table[row].size()) return {};
  return table[row][column];
}

// Writes one `row` per line of the page, with the element name's position in `names` as the column
// index. A short line still gets every element, the absent ones empty, and cells beyond the last
// name are left out.
void AddRows(CXMLWrapper& xml, xmlNodePtr table, const TextTable& texts,
             std::initializer_list<std::string_view> names) {
  for (size_t r = 0; r < texts.size(); ++r) {
    xmlNodePtr row = xml.AddNode(table, "row");
    size_t column = 0;
    for (std::string_view name : names) xml.AddTextNode(row, name, Cell(texts, r, column++));
  }
}

// Lists the analyses in the order given. The number written is the analysis's own, not its
// position in this loop, and AddChromatogram writes the same one as `num_an`.
void AddFiles(CXMLWrapper& xml, const std::vector<Analysis>& analyses) {
  xmlNodePtr files = xml.AddNode(nullptr, "files");
  for (const Analysis& a : analyses) {
    xmlNodePtr one = xml.AddNode(files, "onefile");
    xml.AddTextNode(one, "filename", FileNameOf(a.fileName));
    xml.AddTextNode(one, "proba", a.sample);
    xml.AddTextNode(one, "analise_time", platform::FormatLocalTime(a.date, u"%d.%m.%y  %H:%M"));
    xml.AddIntNode(one, "num_an", a.number);
  }
}

// The warnings the report carries, as the errors are: "Предупреждение! \r\n\t<message>\r\n".
void AddWarnings(CXMLWrapper& xml, const std::vector<std::u16string>& warnings) {
  // Without warnings there is no `warn_head` element at all, rather than an empty one.
  if (warnings.empty()) return;
  xmlNodePtr head = xml.AddNode(nullptr, "warn_head");
  const std::u16string label = res::LoadString(res::IDS_WARNING_LABEL);
  std::int32_t n = 0;
  for (const std::u16string& warning : warnings) {
    xmlNodePtr entry = xml.AddNode(head, "table_msg");
    xml.AddIntNode(entry, "num", ++n);
    xml.AddTextNode(entry, "msg_str", platform::Format(u"%s \r\n\t%s\r\n", label, warning));
  }
}

// Walks the errors by asking ErrorMessageText for one index after another until it returns an
// empty text. With two errors, n = 1 writes error 0 and fetches index 1, n = 2 writes error 1 and
// fetches index 2, which is past the end and stops the loop. An error whose own message is empty
// does not stop it, because the label and line breaks around it remain.
void AddMessages(CXMLWrapper& xml, const std::vector<std::u16string>& errors) {
  std::u16string text = ErrorMessageText(errors, 0);
  if (text.empty()) return;
  xmlNodePtr head = xml.AddNode(nullptr, "msg_head");
  for (std::int32_t n = 0; !text.empty();) {
    ++n;
    xmlNodePtr entry = xml.AddNode(head, "table_msg");
    xml.AddIntNode(entry, "num", n);
    xml.AddTextNode(entry, "msg_str", text);
    text = ErrorMessageText(errors, static_cast<size_t>(n));
  }
}

// "%.6g", or "" for a figure that has none.
std::u16string Figure(std::optional<double> value) {
  return value && std::isfinite(*value) ? platform::FormatG(*value, 6) : std::u16string();
}

// Decimals that resolve a hundred-thousandth of the span; plain decimals (no exponent), so that
// a template reads them as numbers.
int SignalDecimals(double low, double high) {
  // The span is at least a thousandth of the larger absolute value, so a flat signal far from zero
  // still gets a usable scale: low and high both 1000 give a span of 1 and 5 decimals.
  const double span = std::max(high - low, std::max(std::abs(low), std::abs(high)) * 1e-3);
  // Written as a negated comparison so that NaN is caught together with zero; the logarithm below
  // needs a positive, finite span.
  if (!(span > 0.0) || !std::isfinite(span)) return 0;
  // A span of 250 has a logarithm of about 2.4, so 5 - 2.4 = 2.6 rounds up to 3 decimals. The
  // clamp keeps a span of a million at 0 decimals instead of -1, and limits very small spans to
  // 12.
  return static_cast<int>(std::clamp(std::ceil(5.0 - std::log10(span)), 0.0, 12.0));
}

// Formats in two passes: the inner one turns 3 decimals into the format "%.3f", the outer one
// applies it to the value.
std::u16string Fixed(double value, int decimals) {
  return platform::Format(platform::Format(u"%%.%df", decimals), value);
}

// Writes one analysis's entry. The number and file name come before the readability test, so an
// entry that cannot be drawn can still be identified.
void AddChromatogram(CXMLWrapper& xml, xmlNodePtr parent, const Analysis& analysis, const ChromatogramTrace& trace) {
  xmlNodePtr one = xml.AddNode(parent, "chromatogram");
  xml.AddIntNode(one, "num_an", analysis.number);
  xml.AddTextNode(one, "filename", FileNameOf(analysis.fileName));
  // An unreadable trace ends the entry here: the reason replaces the unit, ranges, points and
  // peaks, which have no meaning without a signal.
  if (!trace.unreadable.empty()) {
    xml.AddTextNode(one, "unreadable", trace.unreadable);
    return;
  }
  // One precision, taken from the whole signal range, serves the axis limits, the points and the
  // peak tops, so values that are equal in the trace stay equal once printed.
  const int decimals = SignalDecimals(trace.low, trace.high);
  xml.AddTextNode(one, "unit", trace.unit);
  xml.AddTextNode(one, "time_from", Fixed(trace.from, 4));
  xml.AddTextNode(one, "time_to", Fixed(trace.to, 4));
  xml.AddTextNode(one, "signal_low", Fixed(trace.low, decimals));
  xml.AddTextNode(one, "signal_high", Fixed(trace.high, decimals));
  xmlNodePtr points = xml.AddNode(one, "trace");
  std::u16string text;
  // Each point becomes one `p` with the time and the signal separated by a space, such as "1.2500
  // 34.120" when the signal has 3 decimals.
  for (const TracePoint& point : trace.points) {
    text = Fixed(point.minutes, 4);
    text += u' ';
    text += Fixed(point.value, decimals);
    xml.AddTextNode(points, "p", text);
  }
  for (const TraceLabel& label : trace.labels) {
    xmlNodePtr peak = xml.AddNode(one, "peak");
    xml.AddTextNode(peak, "name", label.name);
    xml.AddTextNode(peak, "time", platform::FormatG(label.minutes, 6));
    xml.AddTextNode(peak, "area", platform::FormatG(label.area, 6));
    xml.AddTextNode(peak, "top", Fixed(label.top, decimals));
  }
}

// The enumerator's value is the offset from IDS_REGULATED_FIRST, so the quantity with value 2
// takes the third string. The name strings must stay consecutive and in the order of the
// enumeration.
std::u16string QuantityName(Regulated quantity) {
  return res::LoadString(res::IDS_REGULATED_FIRST + static_cast<int>(quantity));
}

// "1", "0", or "" for none.
std::u16string Verdict(std::optional<bool> verdict) {
  return verdict ? (*verdict ? u"1" : u"0") : u"";
}

}  // namespace

std::u16string ReportDate(std::int64_t secondsSince1970) {
  platform::LocalDate d = platform::ToLocalDate(secondsSince1970);
  return platform::Format(u"%d.%02d.%d", d.day, d.month, d.year);
}

// Element order is part of the contract with the templates, so the order of the calls below
// matters. Header elements are written whatever the options say; the sections depend on their
// switches.
void BuildReportDocument(CXMLWrapper& xml, const ReportSources& sources, const ReportOptions& options,
                         std::int64_t moment) {
  xml.AddTextNode(nullptr, "reportdate", ReportDate(moment));
  xml.AddIntNode(nullptr, "num_device", sources.device);

  // The first analysis that has each value gives it; the date is always the first analysis's.
  std::u16string sample, date, operatorName, place;
  // Each field is settled separately, so the sample may come from one analysis and the operator
  // from another: if the first names only an operator and the second only a sample, both are used.
  // With an empty list the fields stay empty but their elements are still written.
  for (const Analysis& a : sources.analyses) {
    if (sample.empty() && !a.sample.empty()) sample = a.sample;
    if (date.empty()) date = ReportDate(a.date);
    if (operatorName.empty() && !a.operatorName.empty()) operatorName = a.operatorName;
    if (place.empty() && !a.place.empty()) place = a.place;
  }
  xml.AddTextNode(nullptr, "name_an", sample);
  xml.AddTextNode(nullptr, "date_an", date);
  xml.AddTextNode(nullptr, "place_an", place);
  // Templates written for the module read the device number at either place.
  xml.AddIntNode(nullptr, "num_device", sources.device);

  if (options.m_f_files == 1) AddFiles(xml, sources.analyses);
  // Up to three tables share the element name `conc_table`; their order and the `header` text tell
  // them apart.
  if (options.m_f_tableMass == 1) AddConcTable(xml, sources.groups, 0);
  if (options.m_f_tableVol == 1) AddConcTable(xml, sources.groups, 1);
  if (options.m_f_tableMol == 1) AddConcTable(xml, sources.groups, 2);
  if (options.m_f_tableComps == 1) AddCompsTable(xml, sources.concTexts);
  if (options.m_f_octane == 1) AddOctaneTable(xml, sources.octaneTexts, sources.identificationNote);
  if (options.m_f_moreCalcs == 1) AddMoreCalcs(xml, sources.moreCalcsTexts, sources.identificationNote);
  // The pointer is tested before it is dereferenced: the option may be on while no limit set is
  // chosen.
  if (options.m_f_compliance == 1 && sources.compliance)
    AddComplianceTable(xml, *sources.compliance);
  // Unlike the other switches, which must equal 1, any positive value turns the messages on.
  // Errors come before warnings, and the list of warnings may be absent.
  if (options.m_f_msgs > 0) {
    AddMessages(xml, sources.errors);
    if (sources.warnings) AddWarnings(xml, *sources.warnings);
  }

  xmlNodePtr operatorStr = xml.AddNode(nullptr, "operator_str");
  xml.AddTextNode(operatorStr, "operator", operatorName);

  if (options.m_f_chromatograms == 1) AddChromatograms(xml, sources.analyses, sources.results);
  // The conclusion receives the compliance summary even when the compliance table is switched off;
  // the two options are independent.
  if (options.m_f_conclusion == 1)
    AddConclusion(xml, DrawConclusion(sources.results, sources.analyses.size(), sources.compliance));
}

void AddChromatograms(CXMLWrapper& xml, const std::vector<Analysis>& analyses, const CalcResults& results) {
  xmlNodePtr all = xml.AddNode(nullptr, "chromatograms");
  // Analyses and results are paired by index and confirmed by number, with the size checked before
  // the result is read. If there are three analyses but only two results, the third still gets its
  // entry, with a null result passed to the trace reader.
  for (std::size_t i = 0; i < analyses.size(); ++i) {
    // The results follow the list; a state where they do not names no peak rather than a wrong one.
    const AnalysisResult* result = i < results.m_analyses.size() && results.m_analyses[i].number == analyses[i].number
                                       ? &results.m_analyses[i]
                                       : nullptr;
    AddChromatogram(xml, all, analyses[i], ReadChromatogramTrace(analyses[i], result));
  }
}

// Writes repeatability and the identified mass first, then the part about limits, which is left
// out when no limit set was chosen.
void AddConclusion(CXMLWrapper& xml, const Conclusion& conclusion) {
  xmlNodePtr node = xml.AddNode(nullptr, "conclusion");
  xml.AddIntNode(node, "analyses", static_cast<std::int32_t>(conclusion.analysisCount));
  xml.AddTextNode(node, "repeatable", Verdict(conclusion.repeatable));
  for (const NonRepeatable& component : conclusion.notRepeatable) {
    xmlNodePtr row = xml.AddNode(node, "not_repeatable");
    xml.AddTextNode(row, "name", component.name);
    xml.AddTextNode(row, "diff", Figure(component.discrepancy));
    // A negative tolerance means there is none and gives an empty cell; a tolerance of zero is a
    // real figure and is printed.
    xml.AddTextNode(row, "tolerance", component.tolerance < 0.0 ? u"" : Figure(component.tolerance));
  }
  xml.AddTextNode(node, "identified_mass", Figure(conclusion.identifiedMass));
  // Leaving out `limits` altogether keeps "no limit set" distinct from "limits chosen but no
  // verdict", where `limits` exists and `complies` is empty.
  if (!conclusion.limitsChosen) return;
  xmlNodePtr limits = xml.AddNode(node, "limits");
  xml.AddTextNode(limits, "title", platform::FromUtf8(conclusion.limitTitle));
  xml.AddTextNode(limits, "complies", Verdict(conclusion.complies));
  for (const ExceededLimit& exceeded : conclusion.exceeded) {
    xmlNodePtr row = xml.AddNode(limits, "exceeded");
    xml.AddTextNode(row, "name", QuantityName(exceeded.quantity));
    xml.AddTextNode(row, "value", Figure(exceeded.value));
    xml.AddTextNode(row, "limit", Figure(exceeded.limit));
  }
  for (Regulated quantity : conclusion.notComputed) {
    xmlNodePtr row = xml.AddNode(limits, "not_computed");
    xml.AddTextNode(row, "name", QuantityName(quantity));
  }
  // False is written as an empty text here, not as the "0" that Verdict uses.
  xml.AddTextNode(limits, "withheld", conclusion.verdictsWithheld ? u"1" : u"");
  xml.AddTextNode(limits, "reason", conclusion.noVerdictReason);
}

// Writes one row per carbon number with its six groups and sum, then a closing row with the totals
// per group.
void AddConcTable(CXMLWrapper& xml, const GroupComposition& groups, int basis) {
  xmlNodePtr table = xml.AddNode(nullptr, "conc_table");
  xml.AddTextNode(table, "header", res::LoadString(BasisLabel(basis)));

  for (const auto& [carbon, triple] : groups.m_byCarbon) {
    xmlNodePtr row = xml.AddNode(table, "row");
    xml.AddTextNode(row, "Cn", platform::Format(u"C%d", carbon));
    // ComputeGroups gives every carbon number the six groups; a missing one is a fault of the
    // data and ends the report (std::out_of_range) rather than printing a made-up zero.
    const auto& byGroup = groups.m_byCarbonGroup.at(carbon);
    for (int g = 1; g <= 6; ++g) {
      std::string name = "group_" + std::to_string(g);
      xml.AddTextNode(row, name, platform::FormatG(InBasis(byGroup.at(g), basis), 6));
    }
    // The sum is the carbon number's own stored figure, not an addition of the six cells, so it
    // can differ from them in the last printed digit.
    xml.AddTextNode(row, "summ", platform::FormatG(InBasis(triple, basis), 6));
  }

  xmlNodePtr total = xml.AddNode(table, "row");
  xml.AddTextNode(total, "Cn", res::LoadString(res::IDS_TOTAL));
  // These cells are numbered by their place in m_byGroup rather than by its key, so they line up
  // with the columns above as long as the map holds groups 1 to 6 in that order.
  int position = 0;
  for (const auto& [group, triple] : groups.m_byGroup) {
    std::string name = "group_" + std::to_string(++position);
    xml.AddTextNode(total, name, platform::FormatG(InBasis(triple, basis), 6));
  }
  // Without identified components there is no total to show: the cell stays empty.
  std::u16string grandTotal;
  // The grand total has 4 significant digits where the other cells have 6: 99.98765 prints as
  // 99.99.
  if (groups.m_results) grandTotal = platform::FormatG(KnownTotal(groups.m_results->m_totals, basis), 4);
  xml.AddTextNode(total, "summ", grandTotal);
}

// The names follow the page's column order; moving a column on the page means moving its name
// here.
void AddCompsTable(CXMLWrapper& xml, const TextTable& concTexts) {
  xmlNodePtr table = xml.AddNode(nullptr, "comps_table");
  AddRows(xml, table, concTexts, {"num", "name", "mol", "vol", "mass", "diff", "tolerance", "conform"});
}

void AddOctaneTable(CXMLWrapper& xml, const TextTable& octaneTexts, std::u16string_view identificationNote) {
  xmlNodePtr table = xml.AddNode(nullptr, "octane_table");
  AddRows(xml, table, octaneTexts, {"group_name", "oct", "oct_MON"});
  // The note's element is present only when there is a note.
  if (!identificationNote.empty()) xml.AddTextNode(table, "identification_note", identificationNote);
}

void AddMoreCalcs(CXMLWrapper& xml, const TextTable& moreCalcsTexts, std::u16string_view identificationNote) {
  xmlNodePtr more = xml.AddNode(nullptr, "more_calcs");
  // Lines are picked by fixed position and only column 1 is read, so the page must keep these
  // three quantities in this order. A page with fewer lines gives empty elements.
  xml.AddTextNode(more, "MM", Cell(moreCalcsTexts, 0, 1));
  xml.AddTextNode(more, "density", Cell(moreCalcsTexts, 1, 1));
  xml.AddTextNode(more, "pressure", Cell(moreCalcsTexts, 2, 1));
  if (!identificationNote.empty()) xml.AddTextNode(more, "identification_note", identificationNote);
}

// Writes the column titles in a `head` element, then one row per quantity that joins the displayed
// texts with the verdict from the summary's figures.
void AddComplianceTable(CXMLWrapper& xml, const ComplianceSummary& summary) {
  xmlNodePtr table = xml.AddNode(nullptr, "compliance");
  xml.AddTextNode(table, "title",
                  platform::Format(res::LoadString(res::IDS_COMPLIANCE_TITLE), platform::FromUtf8(summary.limitTitle)));
  xml.AddTextNode(table, "source", platform::FromUtf8(summary.limitSource));
  xml.AddTextNode(table, "note", res::LoadString(res::IDS_COMPLIANCE_NOTE));
  xmlNodePtr head = xml.AddNode(table, "head");
  xml.AddTextNode(head, "name", res::LoadString(res::IDS_COL_QUANTITY));
  xml.AddTextNode(head, "value", res::LoadString(res::IDS_COL_VALUE));
  xml.AddTextNode(head, "limit", res::LoadString(res::IDS_COL_LIMIT));
  xml.AddTextNode(head, "verdict", res::LoadString(res::IDS_COL_VERDICT));
  const TextTable texts = ComplianceTexts(summary);
  // Line i of the texts and figure i describe the same quantity, and the loop stops at the shorter
  // list. The cells are read directly, not through Cell, so each line must have at least four.
  for (std::size_t i = 0; i < texts.size() && i < summary.figures.size(); ++i) {
    xmlNodePtr row = xml.AddNode(table, "row");
    xml.AddTextNode(row, "name", texts[i][0]);
    xml.AddTextNode(row, "value", texts[i][1]);
    xml.AddTextNode(row, "limit", texts[i][2]);
    xml.AddTextNode(row, "verdict", texts[i][3]);
    // The verdict again as "1", "0" or empty, so that a template can test it without depending on
    // the wording above.
    xml.AddTextNode(row, "complies", Verdict(summary.figures[i].complies));
  }
  // Too little identified for a verdict: the sentence that says so after the rows.
  if (const std::u16string sentence = NoVerdictSentence(summary); !sentence.empty())
    xml.AddTextNode(table, "no_verdict", sentence);
}

std::u16string ErrorMessageText(const std::vector<std::u16string>& errors, std::size_t index) {
  // The index counts from zero. The empty text past the end is what stops the loop in AddMessages.
  if (index >= errors.size()) return {};
  return platform::Format(u"%s \r\n\t%s\r\n", res::LoadString(res::IDS_ERROR_LABEL), errors[index]);
}
