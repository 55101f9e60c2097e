// Replays every input the fuzzer of the chromatogram reader ever found troublesome, and its
// seeds: each must end in one of the reader's documented results.
#include "DataFixture.h"
#include "data/CTarvelFile4.h"

namespace {

TEST(ChromatogramCorpusTest, EveryInputGivesADocumentedResult) {
  std::size_t replayed = 0;
  for (const char* folder : {ZELVAT_CHROMATOGRAM_CORPUS, ZELVAT_CHROMATOGRAM_SEEDS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
      SCOPED_TRACE(entry.path().filename().string());
      CTarvelFile4 file;
      const std::int32_t result = file.Read(Wide(entry.path()).c_str());
      EXPECT_GE(result, -7);
      EXPECT_LE(result, 0);
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u);
}

// The loader's read, which passes over the samples, gives every input the whole read's result.
TEST(ChromatogramCorpusTest, PassportReadGivesTheResultOfTheWholeRead) {
  for (const char* folder : {ZELVAT_CHROMATOGRAM_CORPUS, ZELVAT_CHROMATOGRAM_SEEDS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
      SCOPED_TRACE(entry.path().filename().string());
      CTarvelFile4 all, passport;
      EXPECT_EQ(passport.ReadPassport(Wide(entry.path()).c_str()), all.Read(Wide(entry.path()).c_str()));
    }
  }
}

}  // namespace
