// tarvel-demo-data: writes the demo's host database and chromatogram files.
//   tarvel-demo-data --base GASOLINE-GOST.csv --out DIR
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "host/DemoData.h"
#include "platform/Text.h"

namespace {

int Usage() {
  std::fputs("Usage: tarvel-demo-data --base GASOLINE-GOST.csv --out DIR\n"
             "Writes DIR/tarvel.db and DIR/chromatograms/*.stg: gasoline analyses for the demo.\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::filesystem::path base, out;
  for (int i = 1; i < argc; ++i) {
    // The i + 1 < argc test keeps argv[++i] inside the array, so an option that comes last without
    // a value falls through to the usage text. A repeated option keeps its last value.
    if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc)
      base = argv[++i];
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      out = argv[++i];
    else
      return Usage();
  }
  // Catches a missing option and also an explicitly empty one, such as --out "".
  if (base.empty() || out.empty()) return Usage();
  try {
    std::filesystem::path database = WriteDemoData(base, std::filesystem::absolute(out));
    std::printf("%s\n", database.string().c_str());
    // Only the path goes to stdout, while this listing goes to stderr, so a script can capture the
    // path alone. The list is computed anew from the base, and an empty folder is enough because
    // no file name is printed.
    for (const HostAnalysis& a : DemoAnalyses(ReadDemoBase(base), {})) {
      const char* state = a.hidden ? "  (hidden)" : a.deleted ? "  (deleted)" : "";
      std::fprintf(stderr, "  %lld  %s  %zu peaks%s\n", static_cast<long long>(a.id), platform::ToUtf8(a.sample).c_str(),
                   a.peaks.size(), state);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarvel-demo-data: %s\n", e.what());
    return 1;
  }
  return 0;
}
