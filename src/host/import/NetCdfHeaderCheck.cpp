// Checks every count of a netCDF classic header against the file before the library reads it.
#include "host/import/NetCdfHeaderCheck.h"

#include <cstdint>
#include <optional>

#include "host/import/AiaError.h"

namespace {

// Walks the header once from front to back: the record count, then the lists of dimensions, global
// attributes and variables. Each step reads big-endian numbers or skips padded bytes, and moves
// the shared position only after checking that the bytes are there. A step that fails returns
// false or an empty optional up to Check, which throws an AiaError in English and Russian. Nothing
// read is kept; returning without an exception is the whole result.
constexpr std::uint32_t kDimension = 0x0A, kVariable = 0x0B, kAttribute = 0x0C;
constexpr std::uint64_t kMaxDimensionsPerVariable = 1024;

class Walker {
 public:
  // Starts behind the four bytes of signature and version; `bytes` must hold at least those, or
  // Left() would wrap around.
  Walker(std::string_view bytes, int version) : m_bytes(bytes), m_version(version), m_at(4) {}

  void Check() {
    if (!Count() || !List(kDimension, &Walker::Dimension) || !List(kAttribute, &Walker::Attribute) ||
        !List(kVariable, &Walker::Variable)) {
      // No recorded reason means that a read ran out of bytes.
      if (!m_reason) throw AiaError("the netCDF header is cut short", "заголовок netCDF обрезан");
      throw AiaError(m_reason->english, m_reason->russian);
    }
  }

 private:
  std::size_t Left() const { return m_bytes.size() - m_at; }

  std::optional<std::uint64_t> Big(std::size_t size) {
    if (Left() < size) return std::nullopt;
    std::uint64_t v = 0;
    // The cast stops bytes from 0x80 up from being sign-extended into the bits above.
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | static_cast<unsigned char>(m_bytes[m_at + i]);
    m_at += size;
    return v;
  }
  std::optional<std::uint64_t> Word() { return Big(4); }
  // NON_NEG: 4 bytes, 8 in format 5.
  std::optional<std::uint64_t> Count() { return Big(m_version == 5 ? 8 : 4); }

  bool Skip(std::uint64_t size) {
    const std::uint64_t padded = (size + 3) / 4 * 4;
    // Rounds up to four, 5 to 8. A size near 2^64 wraps to a small number, which the first
    // comparison catches.
    if (padded < size || padded > Left()) return Fail(kTooLong);
    m_at += static_cast<std::size_t>(padded);
    return true;
  }
  struct Reason {
    const char* english;
    const char* russian;
  };
  static constexpr Reason kDamaged{"the netCDF header is damaged", "заголовок netCDF повреждён"};
  static constexpr Reason kTooLong{"the netCDF header claims more than the file holds",
                                   "заголовок netCDF обещает больше данных, чем есть в файле"};

  bool Fail(const Reason& reason) {
    m_reason = reason;
    return false;
  }
  bool Name() {
    std::optional<std::uint64_t> n = Count();
    return n && Skip(*n);
  }

  // ABSENT (two zero words) or the tag, a count and that many elements, each of which takes
  // at least four bytes: a count beyond the bytes left is refused before any element is read.
  bool List(std::uint32_t tag, bool (Walker::*element)()) {
    std::optional<std::uint64_t> t = Word();
    std::optional<std::uint64_t> n = Count();
    if (!t || !n) return false;
    if (*t == 0 && *n == 0) return true;
    if (*t != tag) return Fail(kDamaged);
    // With 100 bytes left at most 25 elements pass, which also bounds the loop.
    if (*n > Left() / 4) return Fail(kTooLong);
    for (std::uint64_t i = 0; i < *n; ++i)
      if (!(this->*element)()) return false;
    return true;
  }

  bool Dimension() { return Name() && Count().has_value(); }

  static std::uint64_t TypeSize(std::uint64_t type) {
    switch (type) {
      case 1: case 2: case 7: return 1;  // byte, char, ubyte
      case 3: case 8: return 2;          // short, ushort
      case 4: case 5: case 9: return 4;  // int, float, uint
      case 6: case 10: case 11: return 8;  // double, int64, uint64
      default: return 0;
    }
  }

  bool Attribute() {
    if (!Name()) return false;
    std::optional<std::uint64_t> type = Word();
    std::optional<std::uint64_t> n = Count();
    if (!type || !n) return false;
    const std::uint64_t size = TypeSize(*type);
    // Types 7 to 11 are accepted in format 5 only. The zero for an unknown type must be refused
    // before the division below.
    if (size == 0 || (m_version != 5 && size > 0 && *type > 6)) return Fail(kDamaged);
    // Dividing instead of multiplying rules out overflow: with 16 bytes left, at most two doubles
    // pass.
    if (*n > Left() / size) return Fail(kTooLong);
    return Skip(*n * size);
  }

  bool Variable() {
    if (!Name()) return false;
    std::optional<std::uint64_t> dims = Count();
    if (!dims) return false;
    const std::size_t idSize = m_version == 5 ? 8 : 4;
    if (*dims > kMaxDimensionsPerVariable || *dims > Left() / idSize)
      return Fail(kTooLong);
    if (!Skip(*dims * idSize)) return false;
    if (!List(kAttribute, &Walker::Attribute)) return false;
    std::optional<std::uint64_t> type = Word();
    if (!type || TypeSize(*type) == 0) return Fail(kDamaged);
    // The offset takes four bytes in format 1 and eight in the others.
    return Count().has_value() && Big(m_version == 1 ? 4 : 8).has_value();  // vsize, begin
  }

  std::string_view m_bytes;
  int m_version;
  std::size_t m_at;
  std::optional<Reason> m_reason;
};

}  // namespace

void NetCdfHeaderCheck(std::string_view bytes) {
  // The length test comes first, so bytes[3] is never read from a shorter input; version 0 is
  // refused below.
  const int version = bytes.size() < 4 || bytes.substr(0, 3) != "CDF" ? 0 : bytes[3];
  if (version != 1 && version != 2 && version != 5) throw AiaError("not a netCDF file", "не файл netCDF");
  Walker(bytes, version).Check();
}
