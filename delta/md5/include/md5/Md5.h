#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvane {

// MD5 digest (RFC 1321), one-shot or incremental. Not thread-safe per object; objects are
// independent. Final() ends the object's use; start again with a new object.
class Md5 {
 public:
  static constexpr std::size_t kSize = 16;
  using Digest = std::array<std::uint8_t, kSize>;

  Md5();
  void Update(const void* data, std::size_t size);
  Digest Final();

  static Digest Of(const void* data, std::size_t size);

  // The digests of `count` buffers of `size` bytes each into out[0 .. count). With kLanes
  // buffers they are computed side by side, which is faster than one after another.
  static constexpr std::size_t kLanes = 4;
  static void OfEach(const std::uint8_t* const* buffers, std::size_t count, std::size_t size, Digest* out);

 private:
  void Compress(const std::uint8_t* blocks, std::size_t count);

  std::uint32_t state_[4];
  std::uint64_t length_ = 0;
  std::uint8_t pending_[64];
};

// The RFC 1321 block function alone: compresses `count` whole 64-byte blocks into state.
// For digests that keep their own context record (the service library's MD5_CTX).
void Md5Blocks(std::uint32_t (&state)[4], const std::uint8_t* blocks, std::size_t count);

}  // namespace orvane
