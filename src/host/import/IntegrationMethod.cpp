// Integration methods, the integrator's parameters and timed events, read from and written as JSON.
#include "host/import/IntegrationMethod.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "host/import/AiaError.h"
#include "host/import/AiaFile.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Turns a method's JSON text into checked integrator options, writes such options back as JSON,
// and runs the integrator with them to get peaks in the host's form. Reading a file goes through
// the text parser, which checks keys, then figures, then events, and ends at the first fault by
// throwing an AiaError in both languages. One table of event kinds drives reading, writing and
// messages, so the two directions agree on keys and on whether an event is a range or a point.
struct EventKind {
  IntegratorEvent::Kind kind;
  const char* key;
  const char* russian;  // as a message names it
  bool range;           // from–to; else one time, "at"
};

// The keys are what method files and recorded methods contain, so changing one makes texts already
// written with it unreadable. The message for an unknown event in ReadEvent spells the keys out by
// hand and has to follow this table.
constexpr EventKind kEventKinds[] = {
    {IntegratorEvent::Kind::Inhibit, "inhibit", "запрет интегрирования", true},
    {IntegratorEvent::Kind::ForceBaseline, "force_baseline", "базовая линия через точку", false},
    {IntegratorEvent::Kind::ValleyToValley, "valley_to_valley", "от впадины к впадине", true},
    {IntegratorEvent::Kind::NegativePeaks, "negative_peaks", "отрицательные пики", true},
};

// Needs a row for the kind asked for: the search result is dereferenced without a check, so a new
// IntegratorEvent::Kind must be added to the table first.
const EventKind& KindOf(IntegratorEvent::Kind kind) {
  return *std::find_if(std::begin(kEventKinds), std::end(kEventKinds), [&](const EventKind& k) { return k.kind == kind; });
}

// A method's faults, both languages, each naming the method's source first.
class Faults {
 public:
  explicit Faults(const std::string& source) : m_source(source) {}
  // Does not return, so the checks that call it can use the value they tested right after, with no
  // else branch.
  [[noreturn]] void Fail(const std::string& english, const std::string& russian) const {
    throw AiaError("integration method " + m_source + ": " + english, "метод интегрирования " + m_source + ": " + russian);
  }

 private:
  std::string m_source;
};

// Minutes or other figures as a message shows them.
std::string Figure(double value) { return platform::ToUtf8(platform::FormatG(value, 6)); }

// A missing key gives the fallback, while a key that is present must hold a usable number: null or
// "5" in quotes is a fault, not a default. The type is tested first because get<double>() throws
// the JSON library's own exception on a text, which would bypass the two-language message.
double NonNegative(const json& object, const char* key, double fallback, const Faults& faults,
                   const std::string& where = {}, const std::string& whereRussian = {}) {
  auto found = object.find(key);
  if (found == object.end()) return fallback;
  if (!found->is_number() || !std::isfinite(found->get<double>()) || found->get<double>() < 0.0)
    faults.Fail(where + "\"" + key + "\" must be a number, 0 or more",
                whereRussian + "\"" + key + "\" должно быть числом не меньше 0");
  return found->get<double>();
}

// Unlike NonNegative there is no fallback, as an event without its time means nothing. A negative
// time is accepted here.
double Time(const json& event, const char* key, const Faults& faults, const std::string& where,
            const std::string& whereRussian) {
  auto found = event.find(key);
  if (found == event.end())
    faults.Fail(where + "\"" + key + "\" is missing", whereRussian + "нет \"" + key + "\"");
  if (!found->is_number() || !std::isfinite(found->get<double>()))
    faults.Fail(where + "\"" + key + "\" must be a time in minutes", whereRussian + "\"" + key + "\" должно быть временем в минутах");
  return found->get<double>();
}

void OnlyKeys(const json& object, std::initializer_list<const char*> keys, const Faults& faults,
              const std::string& where, const std::string& whereRussian) {
  // A misspelt key would otherwise be a parameter silently left at its default.
  for (const auto& [key, value] : object.items())
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
      faults.Fail(where + "\"" + key + "\" is not a key of a method", whereRussian + "\"" + key + "\" — не ключ метода");
}

// The number counts from 1, as a person counts the entries of the list, and goes into both message
// prefixes. The kind is settled before the other keys are checked, since it decides which of them
// are allowed.
IntegratorEvent ReadEvent(const json& entry, std::size_t number, const Faults& faults) {
  const std::string where = "event " + std::to_string(number) + ": ";
  const std::string whereRussian = "событие " + std::to_string(number) + ": ";
  if (!entry.is_object()) faults.Fail(where + "not an object", whereRussian + "не объект");
  auto type = entry.find("event");
  if (type == entry.end() || !type->is_string())
    faults.Fail(where + "\"event\" must name the event", whereRussian + "\"event\" должно называть событие");
  // A reference into the parsed document, not a copy; it holds as long as the entry does.
  const std::string& name = type->get_ref<const std::string&>();
  const EventKind* kind = nullptr;
  for (const EventKind& k : kEventKinds)
    if (name == k.key) kind = &k;
  if (!kind)
    faults.Fail(where + "\"" + name + "\" is none of inhibit, force_baseline, valley_to_valley, negative_peaks",
                whereRussian + "\"" + name + "\" — не inhibit, force_baseline, valley_to_valley или negative_peaks");
  IntegratorEvent event;
  event.kind = kind->kind;
  if (kind->range) {
    // Keys are checked against the shape of this kind, so "at" on an inhibit event is a fault and
    // not ignored.
    OnlyKeys(entry, {"event", "from", "to"}, faults, where, whereRussian);
    event.from = Time(entry, "from", faults, where, whereRussian);
    event.to = Time(entry, "to", faults, where, whereRussian);
    // Equal times pass: from 5 to 5 is a range of no length.
    if (event.to < event.from)
      faults.Fail(where + "\"to\" (" + Figure(event.to) + " min) comes before \"from\" (" + Figure(event.from) + " min)",
                  whereRussian + "\"to\" (" + Figure(event.to) + " мин) раньше \"from\" (" + Figure(event.from) + " мин)");
  } else {
    OnlyKeys(entry, {"event", "at"}, faults, where, whereRussian);
    // A point is stored as a range whose ends coincide, which lets the overlap test in
    // ParseIntegrationMethod treat both shapes alike.
    event.from = event.to = Time(entry, "at", faults, where, whereRussian);
  }
  return event;
}

}  // namespace

IntegrationMethod ParseIntegrationMethod(std::string_view text, const std::string& source) {
  const Faults faults(source);
  // Comments are allowed: a laboratory may want to say why it set a figure.
  const json document = json::parse(text.begin(), text.end(), nullptr, false, true);
  if (document.is_discarded()) faults.Fail("not a JSON text", "это не текст JSON");
  if (!document.is_object()) faults.Fail("the text is not a JSON object", "текст — не объект JSON");
  OnlyKeys(document, {"name", "about", "min_height", "min_area", "peak_width", "skim_ratio", "events"}, faults, {}, {});

  IntegrationMethod method;
  if (auto name = document.find("name"); name != document.end()) {
    if (!name->is_string()) faults.Fail("\"name\" must be a text", "\"name\" должно быть текстом");
    method.name = platform::FromUtf8(name->get<std::string>());
  }
  // Checked for its type and then dropped: the method has no place for it, so
  // IntegrationMethodJson does not write it.
  if (auto about = document.find("about"); about != document.end() && !about->is_string())
    faults.Fail("\"about\" must be a text", "\"about\" должно быть текстом");
  IntegratorOptions& options = method.options;
  // Each fallback is the value the options were constructed with, so the integrator's defaults are
  // defined in one place, outside this parser.
  options.minHeight = NonNegative(document, "min_height", options.minHeight, faults);
  options.minArea = NonNegative(document, "min_area", options.minArea, faults);
  options.peakWidth = NonNegative(document, "peak_width", options.peakWidth, faults);
  options.skimRatio = NonNegative(document, "skim_ratio", options.skimRatio, faults);
  // 0 and 1 pass, 0.5 is refused.
  if (options.skimRatio > 0.0 && options.skimRatio < 1.0)
    faults.Fail("\"skim_ratio\" must be 0 (never skim) or 1 and more: the parent is the larger peak",
                "\"skim_ratio\" должно быть 0 (без срезания) или не меньше 1: материнский пик больше срезаемого");

  if (auto events = document.find("events"); events != document.end()) {
    if (!events->is_array()) faults.Fail("\"events\" must be a list", "\"events\" должно быть списком");
    for (std::size_t i = 0; i < events->size(); ++i) options.events.push_back(ReadEvent((*events)[i], i + 1, faults));
  }
  // Sorted by start, whatever order the file lists them in. The overlap test below relies on it:
  // the later event never starts before the earlier one, so one comparison decides.
  std::stable_sort(options.events.begin(), options.events.end(),
                   [](const IntegratorEvent& a, const IntegratorEvent& b) { return a.from < b.from; });
  // Two ranges of one kind that overlap would say twice where it begins and ends.
  for (std::size_t i = 0; i < options.events.size(); ++i)
    for (std::size_t j = i + 1; j < options.events.size(); ++j) {
      const IntegratorEvent& a = options.events[i];
      const IntegratorEvent& b = options.events[j];
      // Ranges that merely touch count as overlapping: 0–5 and 5–8 of one kind are refused, as 5
      // is not greater than 5. The same comparison catches two force_baseline events at 30.5.
      // Different kinds may overlap freely.
      if (a.kind != b.kind || b.from > a.to) continue;
      const EventKind& kind = KindOf(a.kind);
      const std::string english = kind.range ? std::string(kind.key) + " ranges overlap at " + Figure(b.from) + " min"
                                             : std::string(kind.key) + " is given twice at " + Figure(b.from) + " min";
      const std::string russian = kind.range ? std::string("интервалы события «") + kind.russian +
                                                   "» перекрываются на " + Figure(b.from) + " мин"
                                             : std::string("событие «") + kind.russian + "» дважды на " +
                                                   Figure(b.from) + " мин";
      faults.Fail(english, russian);
    }
  return method;
}

IntegrationMethod ReadIntegrationMethod(const std::filesystem::path& file) {
  std::string bytes;
  try {
    // Only the reading is inside the try: its errors get the method's prefix here, whereas the
    // parser's faults already carry it and would name the file twice.
    bytes = AiaFile::ReadBytes(file);
  } catch (const AiaError& e) {
    throw AiaError("integration method " + file.string() + ": " + e.what(),
                   "метод интегрирования " + file.string() + ": " + e.Russian());
  }
  IntegrationMethod method = ParseIntegrationMethod(bytes, file.string());
  // Also applies when the file gives an empty name: "light.json" then yields "light".
  if (method.name.empty()) method.name = platform::FromUtf8(file.stem().string());
  return method;
}

// Keys keep the order they are inserted in, which the ordered JSON type preserves. Parameters left
// at their defaults are written too, so the record does not depend on what the defaults are later.
std::string IntegrationMethodJson(const IntegrationMethod& method) {
  ordered_json document;
  document["name"] = platform::ToUtf8(method.name);
  const IntegratorOptions& options = method.options;
  document["min_height"] = options.minHeight;
  document["min_area"] = options.minArea;
  document["peak_width"] = options.peakWidth;
  document["skim_ratio"] = options.skimRatio;
  ordered_json events = ordered_json::array();
  for (const IntegratorEvent& event : options.events) {
    const EventKind& kind = KindOf(event.kind);
    ordered_json entry;
    entry["event"] = kind.key;
    if (kind.range) {
      entry["from"] = event.from;
      entry["to"] = event.to;
    } else {
      // Either end would do, since ReadEvent sets both to the same time.
      entry["at"] = event.from;
    }
    events.push_back(std::move(entry));
  }
  document["events"] = std::move(events);
  return document.dump();
}

namespace {

// The integrator's account of each peak's baseline, when it gives one.
template <class Peak>
void TakeBaseline(const Peak& from, HostPeak& to) {
  // Tested at compile time: for a peak type without a baselineCode member the body is discarded
  // and the host peak keeps its initial baseline fields. This works only because the function is a
  // template; in an ordinary function the missing member would not compile.
  if constexpr (requires { from.baselineCode; }) {
    if (from.baselineCode.empty()) return;  // levels without a code say nothing
    to.baselineCode = from.baselineCode;
    to.baselineStart = from.baselineStart;
    to.baselineEnd = from.baselineEnd;
  }
}

}  // namespace

std::vector<HostPeak> IntegrateWith(const IntegrationMethod& method, std::span<const double> signal,
                                    double intervalSeconds, double delaySeconds, std::int32_t channel) {
  std::vector<HostPeak> peaks;
  // Peaks keep the order the integrator returns them in.
  for (const IntegratedPeak& p : IntegratePeaks(signal, intervalSeconds, delaySeconds, method.options)) {
    HostPeak peak;
    peak.channel = channel;
    peak.time = p.retentionTime;
    peak.area = p.area;
    peak.height = p.height;
    peak.front = p.start;
    peak.back = p.end;
    TakeBaseline(p, peak);
    // Height and the front and back times are not tested, so a peak is kept or dropped on its time
    // and area alone.
    if (std::isfinite(peak.time) && std::isfinite(peak.area)) peaks.push_back(std::move(peak));
  }
  return peaks;
}
