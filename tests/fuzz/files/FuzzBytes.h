#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Takes the fields of a fuzz input from its front: fixed-size numbers, parts with a 16-bit
// length, the rest. A field the input is too short for reads as zero bytes (or is cut), so
// every input splits.
class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() { return static_cast<std::uint8_t>(Number(1)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Number(4)); }
  // A little-endian 16-bit length, then that many bytes (fewer when the input ends).
  std::string_view Part() { return Take(static_cast<std::size_t>(Number(2))); }
  std::string_view Rest() { return Take(rest_.size()); }

 private:
  std::uint64_t Number(std::size_t bytes) {
    std::string_view field = Take(bytes);
    std::uint64_t value = 0;
    for (std::size_t i = field.size(); i-- > 0;) value = value << 8 | static_cast<unsigned char>(field[i]);
    return value;
  }
  std::string_view Take(std::size_t n) {
    std::string_view field = rest_.substr(0, n);
    rest_.remove_prefix(field.size());
    return field;
  }

  std::string_view rest_;
};
