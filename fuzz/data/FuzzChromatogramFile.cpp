// libFuzzer target: CTarvelFile4::Read on any bytes. The reader takes a path, so each input is
// put into a file that lives in memory and is reached through /proc.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/CTarvelFile4.h"
#include "platform/Text.h"

namespace {

struct MemoryFile {
  MemoryFile() : fd(memfd_create("chromatogram", MFD_CLOEXEC)) {
    if (fd < 0) std::abort();
    path = platform::FromUtf8("/proc/self/fd/" + std::to_string(fd));
  }
  ~MemoryFile() { close(fd); }
  int fd;
  std::u16string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  if (ftruncate(file.fd, 0) != 0) std::abort();
  std::size_t written = 0;
  while (written < size) {
    ssize_t n = pwrite(file.fd, data + written, size - written, static_cast<off_t>(written));
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  CTarvelFile4 chromatogram;
  const std::int32_t result = chromatogram.Read(file.path.c_str());
  if (result < -7 || result > 0) std::abort();
  return 0;
}
