#pragma once
// zelvat-report: the report of the main window without any window, for laboratories that make
// reports from scripts and LIMS. A shell over the analysis session the main window uses: the
// same loading, recalculation and report document.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "components/IdentificationSetting.h"
#include "components/RegulatoryData.h"
#include "report/ReportOptions.h"

inline constexpr const char* kReportUsage =
    "usage: zelvat-report --db FILE --ids ID[,ID...]\n"
    "                     [--base FILE | --standard gost|astm]\n"
    "                     [--device N] [--sections LIST] [--now YYYY-MM-DDTHH:MM:SS]\n"
    "                     [--xml FILE|-] [--html FILE] [--pdf FILE] [--template FILE]\n"
    "                     [--lang ru|en] [--full-precision] [--messages FILE|-]\n"
    "                     [--identify names|index] [--index-window W] [--markers ID]\n"
    "                     [--marker-first-carbon N]\n"
    "                     [--limits NAME] [--min-identified P] [--json FILE|-]\n"
    "\n"
    "  --db FILE          the host's analysis database\n"
    "  --ids ID,...       analyses in report order; unknown, hidden or deleted ones are skipped\n"
    "  --base FILE        the component base file, else the base of --standard (default gost)\n"
    "                     in the public documents folder\n"
    "  --device N         the device number (default 0)\n"
    "  --sections LIST    files,mass,vol,mol,comps,octane,more,msgs,compliance,\n"
    "                     chromatograms,conclusion (default all; none = no section)\n"
    "  --now TIME         the report's moment in local time (default now)\n"
    "  --xml FILE|-       the report document, UTF-8 (- = standard output)\n"
    "  --html FILE        the report through the template (--template, else the module's lookup)\n"
    "  --pdf FILE         the same report as PDF (A4), printed by chromium-headless-shell\n"
    "                     (else chromium)\n"
    "  --lang ru|en       the language of the report and its template (default ru)\n"
    "  --full-precision   figures with every digit of the document, not rounded as the method\n"
    "                     reports them\n"
    "  --messages FILE|-  the system messages text\n"
    "  --identify MODE    names: a peak counts by its name (default); index: a peak no name\n"
    "                     identifies takes the base record of nearest retention index\n"
    "  --index-window W   the largest index difference for that, 0 to 1000, kept in\n"
    "                     hundredths as the settings keep it (default 1.5)\n"
    "  --markers ID       an analysis of the database whose peaks named as n-paraffins give\n"
    "                     the marker times to analyses with fewer than two of their own\n"
    "  --marker-first-carbon N\n"
    "                     the carbon number of the first n-paraffin of --markers: its series is\n"
    "                     then found by the heights and spacing of its peaks, names or none\n"
    "  --limits NAME      check the regulatory summary against the limit set NAME of\n"
    "                     GASOLINE-LIMITS.json beside the base (else the product's copy)\n"
    "  --min-identified P the least identified share of the sample's mass, 0 to 100 %, for\n"
    "                     verdicts on the limits (default 95); below it no verdict is given\n"
    "  --json FILE|-      every figure of the run as JSON (zelvat-results.schema.json)\n"
    "\n"
    "Exit status: 0 done, 1 failure (nothing written), 2 usage error or unknown limit set.\n";

struct ReportCommand {
  std::filesystem::path db;
  std::vector<std::uint32_t> ids;
  std::optional<std::filesystem::path> base;
  int standard = 0;  // 0 GOST, 1 ASTM (the module's base choice)
  std::int32_t device = 0;
  ReportOptions sections;  // every section on
  std::optional<std::int64_t> now;
  std::optional<std::string> xml;       // "-" = standard output
  std::optional<std::filesystem::path> html;
  std::optional<std::filesystem::path> pdf;
  bool english = false;        // --lang en
  bool fullPrecision = false;  // --full-precision
  std::optional<std::filesystem::path> templatePath;
  std::optional<std::string> messages;  // "-" = standard output
  bool identifyByIndex = false;
  double indexWindow = kDefaultIndexWindow;
  std::optional<std::uint32_t> markers;
  std::int32_t markerFirstCarbon = 0;   // 0: the marker analysis's n-paraffins by their names
  std::optional<std::string> limits;    // the limit set's name
  double minIdentified = kDefaultMinIdentified;  // per cent
  std::optional<std::string> json;      // "-" = standard output
  bool help = false;
};

// Throws UsageError naming the first problem.
ReportCommand ParseReportCommand(const std::vector<std::string>& arguments);

// Runs a parsed command. 0 on success; 1, with one line on `err` and no output file created or
// changed, on any failure (standard output failing after the files were in place included); 2,
// with the known names, when --limits names no limit set.
int RunReportCommand(const ReportCommand& command, std::ostream& out, std::ostream& err);

// The whole command: parse, run, usage text and exit status 2 on a usage error.
int ReportCommandMain(int argc, char** argv, std::ostream& out, std::ostream& err);
