#pragma once

#include <cstdint>

namespace deltasum {

// Cyclic polynomial hash over a window of fixed length, with the byte table of the summary
// format. Hashing a window afresh and rolling it byte by byte give the same values.
class RollingHash {
 public:
  explicit RollingHash(std::uint32_t windowLength);

  std::uint32_t Value() const { return value_; }
  void Reset() { value_ = 0; }
  void Eat(std::uint8_t byte);

  // Hashes the window's bytes from scratch and keeps the result as the value.
  std::uint32_t HashWindow(const std::uint8_t* window);
  // Moves the window one byte on: `leaving` was its first byte, `entering` follows it.
  std::uint32_t Roll(std::uint8_t leaving, std::uint8_t entering);

 private:
  std::uint32_t value_ = 0;
  std::uint32_t length_;
  unsigned rotation_;
};

}  // namespace deltasum
