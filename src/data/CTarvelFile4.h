#pragma once
// The host's chromatogram file: "STG" header, channel blocks with the detector signal, then an
// XML section with the passport and the peak tables. Read only; one object per file read.
#include <cstdint>
#include <vector>

#include "data/Channel.h"
#include "data/Passport.h"

class CTarvelFile4 {
 public:
  // Results of Read.
  enum : std::int32_t {
    kRead = 0,
    kOpenFailed = -1,           // no such file, no permission, or not a regular file
    kHeaderIncomplete = -2,     // fewer than 16 bytes
    kBadSignature = -3,         // not "STG"
    kBadVersion = -4,           // version byte above 1
    kBlockHeaderIncomplete = -5,
    kSamplesIncomplete = -6,    // fewer samples than claimed, or a count of 2^32 or more
    kBadXml = -7,               // XML section empty or not well-formed
  };

  virtual ~CTarvelFile4() = default;

  // Reads the whole file at `path` (a full path, null-terminated) into this object. A
  // directory, a device or a pipe is not a chromatogram file: kOpenFailed. After a failure
  // the object's contents are incomplete and not to be used.
  virtual std::int32_t Read(const char16_t* path);
  // Reads the file as Read does, with the same result for every file, but keeps only the
  // passport and the blocks' headers: the samples are passed over without being read and no
  // peak table is converted. For callers that want the analysis's description, not its
  // signal; a block cut inside its samples still gives kSamplesIncomplete.
  std::int32_t ReadPassport(const char16_t* path);

  std::uint8_t m_version = 1;
  Passport m_passport;
  std::vector<Channel> m_channels;

 private:
  std::int32_t ReadParts(const char16_t* path, bool everything);
};
