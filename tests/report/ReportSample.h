#pragma once
// A realistic report case on real files: a host database with chromatogram files written by
// the host-side writer, the GOST component base of the product, and the main window's
// recalculation over the analyses loaded from them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleLoader.h"
#include "TempDir.h"
#include "calc/CalcResults.h"
#include "calc/GroupComposition.h"
#include "calc/MessageLists.h"
#include "calc/ResultTexts.h"
#include "components/CComponentLibrary.h"
#include "data/AnalysisList.h"
#include "report/ReportDocument.h"

// Seconds since 1970 of a local date and time.
std::int64_t LocalMoment(int year, int month, int day, int hour, int minute, int second = 0);

// The product's GOST base file, in the source tree.
std::filesystem::path GostBaseFile();

struct ReportSample {
  // Writes <folder>/tarvel.db and the chromatogram files:
  //  1: АИ-95, no sample name, operator or place, 9.11.2023 08:05 local;
  //  2: the same sample "АИ-95 партия 17" with operator "Петрова А. В." and place "Резервуар № 4";
  //  3: a row whose file name "a3.stg" has no folder (the file is not there);
  //  4: hidden; 5: deleted; 6: a sample with no identified peak at all; 7: the gasoline with
  //  the names of its first peaks, 60 % of its mass, left out.
  // Every analysis but 6 has an unknown and a nameless peak besides the gasoline's components.
  explicit ReportSample(const std::filesystem::path& folder);

  std::filesystem::path db;
};

// What the main window holds after adding `ids` and its recalculation.
struct ReportState {
  CComponentLibrary library;
  AnalysisList analyses;
  MessageLists messages;
  CalcResults results;
  GroupComposition groups;
  TextTable concTexts, octaneTexts, moreCalcsTexts;
  std::int32_t device = 0;

  ReportState(const std::filesystem::path& db, const std::vector<std::uint32_t>& ids,
              const std::filesystem::path& baseFile = GostBaseFile());
  // Runs the recalculation again over the analyses as they are.
  void Recalculate();
  ReportSources Sources() const {
    return ReportSources{analyses.items(), device,         groups,           results,
                         concTexts,        octaneTexts,    moreCalcsTexts,   messages.m_errors};
  }
};

// A test suite sharing one sample, written once under a temporary folder of its own (`data`):
// writing it takes a database and chromatogram files.
class ReportSampleSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { WriteSample({}); }
  static void TearDownTestSuite() {
    sample.reset();
    data.reset();
  }
  // The sample in `sub` of the suite's folder (in the folder itself when empty).
  static void WriteSample(const std::filesystem::path& sub) {
    data = std::make_unique<TempDir>();
    sample = std::make_unique<ReportSample>(sub.empty() ? data->path() : data->path() / sub);
  }
  static inline std::unique_ptr<TempDir> data;
  static inline std::unique_ptr<ReportSample> sample;
};
