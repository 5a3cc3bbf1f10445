#pragma once
// Small, deterministic mutations of a seed: bit flips, byte changes, inserts, erases,
// copies of a slice, cuts, and dictionary tokens put in or written over.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

class Mutator {
 public:
  Mutator(std::uint32_t seed, std::vector<std::string> tokens);

  // data changed by one to four mutations, never grown past maxSize.
  void Mutate(std::string& data, std::size_t maxSize);

 private:
  std::size_t Below(std::size_t n);
  void MutateOnce(std::string& data);

  std::mt19937 random_;
  std::vector<std::string> tokens_;
};

}  // namespace fuzz
