// libFuzzer target: AiaFile::FromBytes on any bytes. Refusing an input is fine; a crash, a
// sanitizer report or an allocation beyond the input's size is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/import/AiaError.h"
#include "host/import/AiaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    AiaFile aia = AiaFile::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
    (void)aia;
  } catch (const AiaError&) {
  }
  return 0;
}
