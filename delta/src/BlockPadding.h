#pragma once

#include <cstdint>

namespace deltasum {

// The byte that fills a last block shorter than the block length before it is hashed.
inline constexpr std::uint8_t kPadding = 0x03;

}  // namespace deltasum
