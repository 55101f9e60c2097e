#pragma once
// Writes chromatogram files as the host does: "STG" header, channel blocks, XML section.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/writer/ChromatogramContent.h"
#include "host/writer/HostAnalysis.h"

class ChromatogramWriter {
 public:
  // The file's bytes.
  static std::string Bytes(const ChromatogramContent& content);
  // The XML section alone (UTF-8, no byte-order mark).
  static std::string Xml(const ChromatogramContent& content);
  // Writes the file whole (through a temporary name, so no half-written file is left) and has
  // it and its folder's entry on the disk before returning, so that a database row committed
  // afterwards never names a file a power cut emptied. Throws platform::FileError.
  static void Write(const std::filesystem::path& file, const ChromatogramContent& content);
  // The same with the file's bytes made already.
  static void Write(const std::filesystem::path& file, std::string_view bytes);

  // The file of an analysis: passport from its fields, one block per channel with a signal of
  // its peaks, peak tables of its peaks.
  static ChromatogramContent ContentOf(const HostAnalysis& analysis);

  // The GUID text the writer gives an analysis that has none.
  static std::u16string GuidOf(std::int64_t id);

  // A detector signal: a baseline plus a Gaussian per peak of `channel` (σ from area / height).
  static std::vector<std::uint32_t> GaussianSignal(const std::vector<HostPeak>& peaks, std::int32_t channel,
                                                   std::size_t sampleCount, double sampleRateHz);
};
