#pragma once
// tarvel-import: AIA/ANDI chromatography files into the host's database, from scripts and LIMS.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/import/ImportSettings.h"

inline constexpr const char* kImportUsage =
    "usage: tarvel-import --db FILE [--files DIR] [--sample TEXT] [--calibration] [--integrate]\n"
    "                     [--method FILE | --min-height H --min-area A --peak-width SECONDS] AIA_FILE...\n"
    "       tarvel-import --db FILE --reintegrate ID [--method FILE | --min-height H ...]\n"
    "\n"
    "  --db FILE           the host's analysis database (created when it does not exist)\n"
    "  --files DIR         where the chromatogram files go (default: chromatograms beside the database)\n"
    "  --sample TEXT       the sample of every analysis (default: the file's sample_name)\n"
    "  --calibration       the analyses are calibrations\n"
    "  --integrate         find the peaks in the signal even when the file has a peak table\n"
    "  --method FILE       integration method (JSON: parameters and timed events) for the files integrated\n"
    "  --min-height H      integrator: lowest peak, signal units (default: from the noise)\n"
    "  --min-area A        integrator: smallest peak, signal units x seconds (default: none)\n"
    "  --peak-width S      integrator: typical width at half height, seconds (default: from the signal)\n"
    "  --reintegrate ID    integrate analysis ID of the database again from its chromatogram file:\n"
    "                      its peaks are replaced, names carried to the peak at the same apex\n"
    "\n"
    "Prints the new analysis id of each imported file (or the analysis integrated again), one per\n"
    "line, in argument order.\n"
    "Exit status: 0 all done, 1 some file not imported or the analysis not integrated again (each\n"
    "named on stderr), 2 usage error, 3 the ids could not be written to standard output although\n"
    "the files were imported (or the analysis integrated again): stderr names their ids.\n";

// The files are in the database but their ids could not be printed: a script must not take the
// run for a failure and import them again.
inline constexpr int kExitIdsNotWritten = 3;

struct ImportCommand {
  ImportSettings settings;
  std::vector<std::filesystem::path> files;
  std::filesystem::path methodFile;  // empty: the integrator options of `settings` as given
  std::int64_t reintegrate = 0;      // the analysis to integrate again; 0 = import `files`
  bool help = false;
};

// Throws UsageError naming the first problem.
ImportCommand ParseImportCommand(const std::vector<std::string>& arguments);

// Imports every file in order: the ids on `out`, one line per file not imported (and notes
// about imported ones) on `err`, every quoted outside text with its control characters escaped.
// 0 when all were imported, kExitIdsNotWritten when `out` failed after files were imported (their
// ids then on `err`), else 1.
int RunImportCommand(const ImportCommand& command, std::ostream& out, std::ostream& err);

// The whole command: parse, run, usage text and exit status 2 on a usage error.
int ImportCommandMain(int argc, char** argv, std::ostream& out, std::ostream& err);
