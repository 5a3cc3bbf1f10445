/*
 * Changes an input in place by a few random edits, all drawn from one seeded generator through
 * Below. Mutate picks how many edits to make and MutateOnce picks each kind, so the same seed,
 * tokens and sequence of inputs repeat the same results.
 */
#include "Mutator.h"

#include <utility>

namespace fuzz {
namespace {

constexpr unsigned char kInterestingBytes[] = {0x00, 0x01, 0x7f, 0x80, 0xff, '<', '>', '"', '&', '{', '}', '\n'};

}  // namespace

Mutator::Mutator(std::uint32_t seed, std::vector<std::string> tokens) : random_(seed), tokens_(std::move(tokens)) {}

// Zero is handled apart because n - 1 would wrap to the largest size.
std::size_t Mutator::Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

void Mutator::Mutate(std::string& data, std::size_t maxSize) {
  const std::size_t count = 1 + Below(4);
  for (std::size_t i = 0; i < count; ++i) MutateOnce(data);
  // The cut comes after the last edit, so data may exceed maxSize in between.
  if (data.size() > maxSize) data.resize(maxSize);
}

void Mutator::MutateOnce(std::string& data) {
  // The extra position lets an insert land at the very end, and gives empty data a valid place.
  const std::size_t at = Below(data.size() + 1);
  switch (Below(8)) {
    case 0:
      if (!data.empty()) data[Below(data.size())] ^= static_cast<char>(1u << Below(8));
      break;
    case 1:
      if (!data.empty()) data[Below(data.size())] = static_cast<char>(kInterestingBytes[Below(sizeof kInterestingBytes)]);
      break;
    case 2:
      data.insert(at, 1, static_cast<char>(Below(256)));
      break;
    case 3:
      if (!data.empty()) data.erase(Below(data.size()), 1 + Below(8));
      break;
    case 4:
      if (!data.empty()) {
        const std::size_t from = Below(data.size());
        data.insert(at, data.substr(from, 1 + Below(32)));
      }
      break;
    case 5:
      data.resize(Below(data.size() + 1));
      break;
    case 6:
    case 7:
      if (!tokens_.empty()) {
        const std::string& token = tokens_[Below(tokens_.size())];
        // Overwriting needs the whole token to fit: with 10 bytes, a 4-byte token at 7 would end
        // at 11, so it is inserted.
        if (Below(2) == 0 || at + token.size() > data.size()) data.insert(at, token);
        else data.replace(at, token.size(), token);
      }
      break;
  }
}

}  // namespace fuzz
