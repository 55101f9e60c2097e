#pragma once
// The floor of every reading benchmark: a file's bytes read with the system's own calls into
// one buffer, nothing done with them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

// The bytes read (0 when the file cannot be opened).
inline std::size_t ReadWhole(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(file)));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  benchmark::DoNotOptimize(bytes.data());
  return done;
}
