#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The buffering that MD5, SHA-1 and SHA-256 share: 64-byte blocks, a partly filled block
// kept in the context, whole blocks compressed straight from the caller's bytes.
namespace codec_detail {

inline constexpr std::size_t kBlock = 64;

// Appends length bytes to a buffer that holds `used` bytes; every completed block goes to
// compress(blocks, count).
template <class Compress>
void FeedBlocks(std::uint8_t* buffer, std::size_t used, const std::uint8_t* data, std::size_t length,
                Compress compress) {
  if (used != 0) {
    const std::size_t take = length < kBlock - used ? length : kBlock - used;
    std::memcpy(buffer + used, data, take);
    data += take;
    length -= take;
    if (used + take < kBlock) return;
    compress(buffer, 1);
  }
  compress(data, length / kBlock);
  std::memcpy(buffer, data + length / kBlock * kBlock, length % kBlock);
}

// Bytes of 0x80-and-zeros padding that bring `used` to 56: 1 to 64.
inline std::size_t PadLength(std::size_t used) { return (used < 56 ? 56 : 120) - used; }

// The padding block source: 0x80 followed by zeros.
inline constexpr std::uint8_t kPadding[kBlock] = {0x80};

// Adds length to a byte count kept as two words; returns the bytes buffered before.
inline std::size_t CountBytes(std::uint32_t& low, std::uint32_t& high, std::uint32_t length) {
  const std::size_t used = low % kBlock;
  low += length;
  if (low < length) ++high;
  return used;
}

inline void StoreBigEndian(std::uint8_t* out, const std::uint32_t* words, int count) {
  for (int i = 0; i < 4 * count; ++i) out[i] = static_cast<std::uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
}

inline void StoreLittleEndian(std::uint8_t* out, const std::uint32_t* words, int count) {
  for (int i = 0; i < 4 * count; ++i) out[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
}

// The message length in bits, from a byte count, as the SHA functions close a message.
inline void StoreBitCountBigEndian(std::uint8_t (&out)[8], std::uint32_t low, std::uint32_t high) {
  const std::uint32_t bits[2] = {(high << 3) | (low >> 29), low << 3};
  StoreBigEndian(out, bits, 2);
}

}  // namespace codec_detail
