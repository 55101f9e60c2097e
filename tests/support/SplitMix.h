#pragma once
// splitmix64: the same numbers on every machine and standard library, for the synthetic runs.
#include <cmath>
#include <cstdint>
#include <numbers>

class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : m_state(seed) {}
  double Uniform() {  // (0, 1)
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
  }
  double Gauss() {
    return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(2.0 * std::numbers::pi * Uniform());
  }

 private:
  std::uint64_t m_state;
};
