/*
 * Computes MD5 with one block function written for N messages side by side. One lane serves
 * Md5Blocks and, through it, the incremental Update and Final; kLanes lanes serve OfEach. Between
 * calls Update holds back the bytes that don't fill a block in pending_, and length_ modulo 64
 * tells how many they are. Final feeds its padding through Update as well, so it changes length_
 * and the state.
 */
#include "md5/Md5.h"

#include <bit>
#include <cstring>

namespace orvane {

namespace {

// k must lie in 1 to 31, as a shift by 32 is undefined; the steps below use 4 to 23.
constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

static_assert(std::endian::native == std::endian::little, "MD5 words are loaded as host words");

// Copied rather than read through a cast pointer, because the caller's bytes may have any
// alignment.
inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Picks bit by bit: y where x is 1, z where x is 0. G makes the same kind of choice with z as the
// selector, x where it is 1 and y where it is 0.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// One step of a round on every lane; the lanes are independent, so the compiler can
// overlap or vectorise them.
template <std::size_t N, std::uint32_t (*Fn)(std::uint32_t, std::uint32_t, std::uint32_t), int S>
inline void Step(std::uint32_t (&a)[N], const std::uint32_t (&b)[N], const std::uint32_t (&c)[N],
                 const std::uint32_t (&d)[N], const std::uint32_t (&m)[N], std::uint32_t k) {
  // The result replaces a[l]; Block passes the four arrays in rotated order instead of moving
  // words between them. The sums wrap modulo 2^32, as MD5 needs.
  for (std::size_t l = 0; l < N; ++l) a[l] = b[l] + Rotl(a[l] + Fn(b[l], c[l], d[l]) + m[l] + k, S);
}

// Compresses one 64-byte block into each of N states.
template <std::size_t N>
void Block(std::uint32_t (*st)[4], const std::uint8_t* const* blocks) {
  // The word index comes first, so the same word of all lanes lies side by side for the loop in
  // Step.
  std::uint32_t m[16][N];
  std::uint32_t a[N], b[N], c[N], d[N];
  for (std::size_t l = 0; l < N; ++l) {
    for (int i = 0; i < 16; ++i) m[i][l] = Load32(blocks[l] + 4 * i);
    a[l] = st[l][0];
    b[l] = st[l][1];
    c[l] = st[l][2];
    d[l] = st[l][3];
  }

  // Each step reads the word the step before it wrote, so the order must stay as it is, also
  // within a line. The first round takes the message words in order; the later ones start at words
  // 1, 5 and 0 and advance by 5, 3 and 7, modulo 16.
  Step<N, F, 7>(a, b, c, d, m[0], 0xd76aa478);  Step<N, F, 12>(d, a, b, c, m[1], 0xe8c7b756);
  Step<N, F, 17>(c, d, a, b, m[2], 0x242070db); Step<N, F, 22>(b, c, d, a, m[3], 0xc1bdceee);
  Step<N, F, 7>(a, b, c, d, m[4], 0xf57c0faf);  Step<N, F, 12>(d, a, b, c, m[5], 0x4787c62a);
  Step<N, F, 17>(c, d, a, b, m[6], 0xa8304613); Step<N, F, 22>(b, c, d, a, m[7], 0xfd469501);
  Step<N, F, 7>(a, b, c, d, m[8], 0x698098d8);  Step<N, F, 12>(d, a, b, c, m[9], 0x8b44f7af);
  Step<N, F, 17>(c, d, a, b, m[10], 0xffff5bb1); Step<N, F, 22>(b, c, d, a, m[11], 0x895cd7be);
  Step<N, F, 7>(a, b, c, d, m[12], 0x6b901122); Step<N, F, 12>(d, a, b, c, m[13], 0xfd987193);
  Step<N, F, 17>(c, d, a, b, m[14], 0xa679438e); Step<N, F, 22>(b, c, d, a, m[15], 0x49b40821);

  Step<N, G, 5>(a, b, c, d, m[1], 0xf61e2562);  Step<N, G, 9>(d, a, b, c, m[6], 0xc040b340);
  Step<N, G, 14>(c, d, a, b, m[11], 0x265e5a51); Step<N, G, 20>(b, c, d, a, m[0], 0xe9b6c7aa);
  Step<N, G, 5>(a, b, c, d, m[5], 0xd62f105d);  Step<N, G, 9>(d, a, b, c, m[10], 0x02441453);
  Step<N, G, 14>(c, d, a, b, m[15], 0xd8a1e681); Step<N, G, 20>(b, c, d, a, m[4], 0xe7d3fbc8);
  Step<N, G, 5>(a, b, c, d, m[9], 0x21e1cde6);  Step<N, G, 9>(d, a, b, c, m[14], 0xc33707d6);
  Step<N, G, 14>(c, d, a, b, m[3], 0xf4d50d87); Step<N, G, 20>(b, c, d, a, m[8], 0x455a14ed);
  Step<N, G, 5>(a, b, c, d, m[13], 0xa9e3e905); Step<N, G, 9>(d, a, b, c, m[2], 0xfcefa3f8);
  Step<N, G, 14>(c, d, a, b, m[7], 0x676f02d9); Step<N, G, 20>(b, c, d, a, m[12], 0x8d2a4c8a);

  Step<N, H, 4>(a, b, c, d, m[5], 0xfffa3942);  Step<N, H, 11>(d, a, b, c, m[8], 0x8771f681);
  Step<N, H, 16>(c, d, a, b, m[11], 0x6d9d6122); Step<N, H, 23>(b, c, d, a, m[14], 0xfde5380c);
  Step<N, H, 4>(a, b, c, d, m[1], 0xa4beea44);  Step<N, H, 11>(d, a, b, c, m[4], 0x4bdecfa9);
  Step<N, H, 16>(c, d, a, b, m[7], 0xf6bb4b60); Step<N, H, 23>(b, c, d, a, m[10], 0xbebfbc70);
  Step<N, H, 4>(a, b, c, d, m[13], 0x289b7ec6); Step<N, H, 11>(d, a, b, c, m[0], 0xeaa127fa);
  Step<N, H, 16>(c, d, a, b, m[3], 0xd4ef3085); Step<N, H, 23>(b, c, d, a, m[6], 0x04881d05);
  Step<N, H, 4>(a, b, c, d, m[9], 0xd9d4d039);  Step<N, H, 11>(d, a, b, c, m[12], 0xe6db99e5);
  Step<N, H, 16>(c, d, a, b, m[15], 0x1fa27cf8); Step<N, H, 23>(b, c, d, a, m[2], 0xc4ac5665);

  Step<N, I, 6>(a, b, c, d, m[0], 0xf4292244);  Step<N, I, 10>(d, a, b, c, m[7], 0x432aff97);
  Step<N, I, 15>(c, d, a, b, m[14], 0xab9423a7); Step<N, I, 21>(b, c, d, a, m[5], 0xfc93a039);
  Step<N, I, 6>(a, b, c, d, m[12], 0x655b59c3); Step<N, I, 10>(d, a, b, c, m[3], 0x8f0ccc92);
  Step<N, I, 15>(c, d, a, b, m[10], 0xffeff47d); Step<N, I, 21>(b, c, d, a, m[1], 0x85845dd1);
  Step<N, I, 6>(a, b, c, d, m[8], 0x6fa87e4f);  Step<N, I, 10>(d, a, b, c, m[15], 0xfe2ce6e0);
  Step<N, I, 15>(c, d, a, b, m[6], 0xa3014314); Step<N, I, 21>(b, c, d, a, m[13], 0x4e0811a1);
  Step<N, I, 6>(a, b, c, d, m[4], 0xf7537e82);  Step<N, I, 10>(d, a, b, c, m[11], 0xbd3af235);
  Step<N, I, 15>(c, d, a, b, m[2], 0x2ad7d2bb); Step<N, I, 21>(b, c, d, a, m[9], 0xeb86d391);

  // The words from before the block are added back in, which chains this block to the earlier
  // ones.
  for (std::size_t l = 0; l < N; ++l) {
    st[l][0] += a[l];
    st[l][1] += b[l];
    st[l][2] += c[l];
    st[l][3] += d[l];
  }
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5Blocks(std::uint32_t (&state)[4], const std::uint8_t* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* block = blocks + 64 * i;
    Block<1>(&state, &block);
  }
}

void Md5::Compress(const std::uint8_t* blocks, std::size_t count) { Md5Blocks(state_, blocks, count); }

void Md5::Update(const void* data, std::size_t size) {
  auto p = static_cast<const std::uint8_t*>(data);
  // Taken before length_ grows, since it must give the fill of pending_ from the earlier calls.
  std::size_t used = length_ % 64;
  length_ += size;
  if (used) {
    // With 60 bytes pending and 10 new ones, 4 complete the block, which is compressed, and the
    // other 6 go to the start of pending_ below. With only 3 new ones the block stays open and the
    // call returns.
    std::size_t take = size < 64 - used ? size : 64 - used;
    std::memcpy(pending_ + used, p, take);
    p += take;
    size -= take;
    if (used + take < 64) return;
    Compress(pending_, 1);
  }
  // Nothing is pending here, so whole blocks are read straight from the caller's memory and only
  // the remainder is copied.
  Compress(p, size / 64);
  std::memcpy(pending_, p + size / 64 * 64, size % 64);
}

Md5::Digest Md5::Final() {
  // Read before the Update below, which would count the padding as message.
  std::uint64_t bits = length_ * 8;
  std::uint8_t tail[72] = {0x80};
  std::size_t used = length_ % 64;
  // Pads to 56 bytes modulo 64, leaving 8 for the bit count: 3 used bytes take 53, while 56 used
  // bytes take 64 and spill into another block. That largest case plus 8 is the 72 bytes of tail.
  std::size_t padLength = (used < 56 ? 56 : 120) - used;
  for (int i = 0; i < 8; ++i) tail[padLength + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  // The total is now a multiple of 64, so every byte has been compressed and state_ is final.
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

// The whole 64-byte blocks go through all lanes at once; each lane then finishes alone.
void Md5::OfEach(const std::uint8_t* const* buffers, std::size_t count, std::size_t size, Digest* out) {
  // Any other count, smaller or larger, is hashed one buffer at a time; 0 writes nothing.
  if (count != kLanes) {
    for (std::size_t l = 0; l < count; ++l) out[l] = Of(buffers[l], size);
    return;
  }
  Md5 lane[kLanes];
  std::uint32_t state[kLanes][4];
  for (std::size_t l = 0; l < kLanes; ++l) std::memcpy(state[l], lane[l].state_, sizeof state[l]);
  // For 150 bytes this is 128, and each lane finishes the last 22 by itself.
  const std::size_t whole = size / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) {
    const std::uint8_t* blocks[kLanes] = {buffers[0] + at, buffers[1] + at, buffers[2] + at, buffers[3] + at};
    Block<kLanes>(state, blocks);
  }
  for (std::size_t l = 0; l < kLanes; ++l) {
    std::memcpy(lane[l].state_, state[l], sizeof state[l]);
    // Counts the blocks already compressed, so that Final writes the right bit length. As a
    // multiple of 64 it also tells Update that nothing is pending.
    lane[l].length_ = whole;
    lane[l].Update(buffers[l] + whole, size - whole);
    out[l] = lane[l].Final();
  }
}

}  // namespace orvane
