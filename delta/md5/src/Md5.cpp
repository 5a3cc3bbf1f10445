#include "md5/Md5.h"

#include <bit>
#include <cstring>

namespace orvane {

namespace {

constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

static_assert(std::endian::native == std::endian::little, "MD5 words are loaded as host words");

inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

template <std::uint32_t (*Fn)(std::uint32_t, std::uint32_t, std::uint32_t), int S>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t m, std::uint32_t k) {
  a = b + Rotl(a + Fn(b, c, d) + m + k, S);
}

void Block(std::uint32_t st[4], const std::uint8_t* p) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = Load32(p + 4 * i);
  std::uint32_t a = st[0], b = st[1], c = st[2], d = st[3];

  Step<F, 7>(a, b, c, d, m[0], 0xd76aa478);  Step<F, 12>(d, a, b, c, m[1], 0xe8c7b756);
  Step<F, 17>(c, d, a, b, m[2], 0x242070db); Step<F, 22>(b, c, d, a, m[3], 0xc1bdceee);
  Step<F, 7>(a, b, c, d, m[4], 0xf57c0faf);  Step<F, 12>(d, a, b, c, m[5], 0x4787c62a);
  Step<F, 17>(c, d, a, b, m[6], 0xa8304613); Step<F, 22>(b, c, d, a, m[7], 0xfd469501);
  Step<F, 7>(a, b, c, d, m[8], 0x698098d8);  Step<F, 12>(d, a, b, c, m[9], 0x8b44f7af);
  Step<F, 17>(c, d, a, b, m[10], 0xffff5bb1); Step<F, 22>(b, c, d, a, m[11], 0x895cd7be);
  Step<F, 7>(a, b, c, d, m[12], 0x6b901122); Step<F, 12>(d, a, b, c, m[13], 0xfd987193);
  Step<F, 17>(c, d, a, b, m[14], 0xa679438e); Step<F, 22>(b, c, d, a, m[15], 0x49b40821);

  Step<G, 5>(a, b, c, d, m[1], 0xf61e2562);  Step<G, 9>(d, a, b, c, m[6], 0xc040b340);
  Step<G, 14>(c, d, a, b, m[11], 0x265e5a51); Step<G, 20>(b, c, d, a, m[0], 0xe9b6c7aa);
  Step<G, 5>(a, b, c, d, m[5], 0xd62f105d);  Step<G, 9>(d, a, b, c, m[10], 0x02441453);
  Step<G, 14>(c, d, a, b, m[15], 0xd8a1e681); Step<G, 20>(b, c, d, a, m[4], 0xe7d3fbc8);
  Step<G, 5>(a, b, c, d, m[9], 0x21e1cde6);  Step<G, 9>(d, a, b, c, m[14], 0xc33707d6);
  Step<G, 14>(c, d, a, b, m[3], 0xf4d50d87); Step<G, 20>(b, c, d, a, m[8], 0x455a14ed);
  Step<G, 5>(a, b, c, d, m[13], 0xa9e3e905); Step<G, 9>(d, a, b, c, m[2], 0xfcefa3f8);
  Step<G, 14>(c, d, a, b, m[7], 0x676f02d9); Step<G, 20>(b, c, d, a, m[12], 0x8d2a4c8a);

  Step<H, 4>(a, b, c, d, m[5], 0xfffa3942);  Step<H, 11>(d, a, b, c, m[8], 0x8771f681);
  Step<H, 16>(c, d, a, b, m[11], 0x6d9d6122); Step<H, 23>(b, c, d, a, m[14], 0xfde5380c);
  Step<H, 4>(a, b, c, d, m[1], 0xa4beea44);  Step<H, 11>(d, a, b, c, m[4], 0x4bdecfa9);
  Step<H, 16>(c, d, a, b, m[7], 0xf6bb4b60); Step<H, 23>(b, c, d, a, m[10], 0xbebfbc70);
  Step<H, 4>(a, b, c, d, m[13], 0x289b7ec6); Step<H, 11>(d, a, b, c, m[0], 0xeaa127fa);
  Step<H, 16>(c, d, a, b, m[3], 0xd4ef3085); Step<H, 23>(b, c, d, a, m[6], 0x04881d05);
  Step<H, 4>(a, b, c, d, m[9], 0xd9d4d039);  Step<H, 11>(d, a, b, c, m[12], 0xe6db99e5);
  Step<H, 16>(c, d, a, b, m[15], 0x1fa27cf8); Step<H, 23>(b, c, d, a, m[2], 0xc4ac5665);

  Step<I, 6>(a, b, c, d, m[0], 0xf4292244);  Step<I, 10>(d, a, b, c, m[7], 0x432aff97);
  Step<I, 15>(c, d, a, b, m[14], 0xab9423a7); Step<I, 21>(b, c, d, a, m[5], 0xfc93a039);
  Step<I, 6>(a, b, c, d, m[12], 0x655b59c3); Step<I, 10>(d, a, b, c, m[3], 0x8f0ccc92);
  Step<I, 15>(c, d, a, b, m[10], 0xffeff47d); Step<I, 21>(b, c, d, a, m[1], 0x85845dd1);
  Step<I, 6>(a, b, c, d, m[8], 0x6fa87e4f);  Step<I, 10>(d, a, b, c, m[15], 0xfe2ce6e0);
  Step<I, 15>(c, d, a, b, m[6], 0xa3014314); Step<I, 21>(b, c, d, a, m[13], 0x4e0811a1);
  Step<I, 6>(a, b, c, d, m[4], 0xf7537e82);  Step<I, 10>(d, a, b, c, m[11], 0xbd3af235);
  Step<I, 15>(c, d, a, b, m[2], 0x2ad7d2bb); Step<I, 21>(b, c, d, a, m[9], 0xeb86d391);

  st[0] += a;
  st[1] += b;
  st[2] += c;
  st[3] += d;
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::Compress(const std::uint8_t* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Block(state_, blocks + 64 * i);
}

void Md5::Update(const void* data, std::size_t size) {
  auto p = static_cast<const std::uint8_t*>(data);
  std::size_t used = length_ % 64;
  length_ += size;
  if (used) {
    std::size_t take = size < 64 - used ? size : 64 - used;
    std::memcpy(pending_ + used, p, take);
    p += take;
    size -= take;
    if (used + take < 64) return;
    Compress(pending_, 1);
  }
  Compress(p, size / 64);
  std::memcpy(pending_, p + size / 64 * 64, size % 64);
}

Md5::Digest Md5::Final() {
  std::uint64_t bits = length_ * 8;
  std::uint8_t tail[72] = {0x80};
  std::size_t used = length_ % 64;
  std::size_t padLength = (used < 56 ? 56 : 120) - used;
  for (int i = 0; i < 8; ++i) tail[padLength + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  Update(tail, padLength + 8);
  Digest out;
  for (int i = 0; i < 4; ++i) Store32(out.data() + 4 * i, state_[i]);
  return out;
}

Md5::Digest Md5::Of(const void* data, std::size_t size) {
  Md5 md5;
  md5.Update(data, size);
  return md5.Final();
}

}  // namespace orvane
