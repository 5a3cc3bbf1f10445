/*
 * Compresses whole 64-byte blocks into SHA-1 and SHA-256 states; padding and length counting are
 * left to the callers. Sha1Blocks and Sha256Blocks pick the SHA-extension or the portable routine
 * on their first call and keep that choice. The portable path loads 16 words, expands them during
 * the rounds and adds the result to the incoming state, so blocks must be given in message order.
 * A count of 0 leaves the state as it was.
 */
#include "codec/ShaBlocks.h"

#include <bit>
#include <cpuid.h>

namespace {

// Built byte by byte, so neither alignment nor host byte order matters: 01 02 03 04 gives
// 0x01020304.
std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Message words 16.. are made in a ring of 16 as the rounds need them.
std::uint32_t Sha1Word(std::uint32_t (&w)[16], int t) {
  if (t < 16) return w[t];
  // Modulo 16, the offsets 13, 8, 2 and 0 reach words t-3, t-8, t-14 and t-16. Each t must be
  // asked for once and in order, since the result overwrites word t-16.
  std::uint32_t x = w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15];
  return w[t & 15] = std::rotl(x, 1);
}

// The round function and its constant change every 20 rounds: choice, parity, majority, parity
// again.
std::uint32_t Sha1Mix(int t, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  if (t < 20) return (d ^ (b & (c ^ d))) + 0x5a827999;
  if (t < 40) return (b ^ c ^ d) + 0x6ed9eba1;
  if (t < 60) return ((b & c) | (d & (b | c))) + 0x8f1bbcdc;
  return (b ^ c ^ d) + 0xca62c1d6;
}

void Sha1Block(std::uint32_t (&state)[5], const std::uint8_t* block) {
  std::uint32_t w[16];
  for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(block + 4 * i);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int t = 0; t < 80; ++t) {
    const std::uint32_t next = std::rotl(a, 5) + Sha1Mix(t, b, c, d) + e + Sha1Word(w, t);
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

std::uint32_t Sha256Word(std::uint32_t (&w)[16], int t) {
  if (t < 16) return w[t];
  const std::uint32_t w15 = w[(t + 1) & 15], w2 = w[(t + 14) & 15];
  const std::uint32_t s0 = std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 3);
  const std::uint32_t s1 = std::rotr(w2, 17) ^ std::rotr(w2, 19) ^ (w2 >> 10);
  // The slot still holds word t-16, so += supplies that term; t+9 reaches word t-7.
  return w[t & 15] += s0 + w[(t + 9) & 15] + s1;
}

void Sha256Block(std::uint32_t (&state)[8], const std::uint8_t* block) {
  std::uint32_t w[16];
  for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(block + 4 * i);
  std::uint32_t v[8];
  for (int i = 0; i < 8; ++i) v[i] = state[i];
  for (int t = 0; t < 64; ++t) {
    const std::uint32_t a = v[0], e = v[4];
    const std::uint32_t t1 = v[7] + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +
                             (v[6] ^ (e & (v[5] ^ v[6]))) + kSha256K[t] + Sha256Word(w, t);
    const std::uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & v[1]) | (v[2] & (a | v[1])));
    for (int i = 7; i > 0; --i) v[i] = v[i - 1];
    // After the shift v[4] holds the old d, so adding t1 gives the new e.
    v[4] += t1;
    v[0] = t1 + t2;
  }
  for (int i = 0; i < 8; ++i) state[i] += v[i];
}

}  // namespace

// SHA extensions: leaf 7 EBX bit 29; SSE4.1: leaf 1 ECX bit 19.
bool CpuHasShaNi() {
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // __get_cpuid returns 0 for a leaf the processor lacks, which selects the portable code.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1)) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & bit_SHA) != 0;
  }();
  return has;
}

void Sha1BlocksPortable(std::uint32_t (&state)[5], const std::uint8_t* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Sha1Block(state, blocks + 64 * i);
}

void Sha256BlocksPortable(std::uint32_t (&state)[8], const std::uint8_t* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Sha256Block(state, blocks + 64 * i);
}

void Sha1Blocks(std::uint32_t (&state)[5], const std::uint8_t* blocks, std::size_t count) {
  // A function-local static is initialised once, even when threads race on the first call.
  static const auto best = CpuHasShaNi() ? Sha1BlocksShaNi : Sha1BlocksPortable;
  best(state, blocks, count);
}

void Sha256Blocks(std::uint32_t (&state)[8], const std::uint8_t* blocks, std::size_t count) {
  static const auto best = CpuHasShaNi() ? Sha256BlocksShaNi : Sha256BlocksPortable;
  best(state, blocks, count);
}
