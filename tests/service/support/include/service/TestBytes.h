#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace servicetest {

// Reproducible random bytes for fixtures: the same seed gives the same bytes.
inline std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(engine));
  return bytes;
}

}  // namespace servicetest
