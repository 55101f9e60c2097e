#pragma once
// The demo's analyses: gasoline samples as a laboratory measures them, written into a host
// database and chromatogram files. Component names, retention indices and response factors
// come from the default GOST base; the peak areas are the mass fractions of a typical gasoline
// divided by the response factors, so that the module's calculation gives those fractions back.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/writer/HostAnalysis.h"

struct DemoBaseEntry {
  double index = 0.0;           // retention index on the base's column
  double responseFactor = 1.0;  // mass ∝ factor × area
  std::u16string group;         // as the base writes it: "Ароматика", "Олефины", …
};

// Name → entry of a component base file (code page 1251, ";" separated, a header line).
// Throws platform::FileError when the file cannot be read, std::runtime_error when it has no
// usable component.
std::map<std::u16string, DemoBaseEntry> ReadDemoBase(const std::filesystem::path& baseFile);

// Minutes at which a component of retention index `index` leaves the demo's 100 m column.
double DemoRetentionTime(double index);

// The demo's analyses in database order (ids 1, 2, …): АИ-92 twice, АИ-95 with MTBE twice, a
// sample with unnamed and unknown peaks, a hidden and a deleted analysis. The chromatogram
// files are named in `fileFolder`. Throws std::runtime_error when the base lacks a component.
std::vector<HostAnalysis> DemoAnalyses(const std::map<std::u16string, DemoBaseEntry>& base,
                                       const std::filesystem::path& fileFolder);

// Writes `<folder>/tarvel.db` and `<folder>/chromatograms/*.stg`, replacing an earlier demo
// database whole (the new one is built under another name first). Returns the database path.
std::filesystem::path WriteDemoData(const std::filesystem::path& baseFile, const std::filesystem::path& folder);
