// The block functions on the x86 SHA extensions. Only called when CpuHasShaNi() is true.
#include <immintrin.h>

#include <utility>

#include "codec/ShaBlocks.h"

// The target attribute allows these intrinsics without enabling the extensions for the whole
// build; forced inlining puts the helpers inside the two exported functions, which carry the same
// target.
#define SHA_NI_TARGET __attribute__((target("sha,sse4.1"), always_inline)) inline

namespace {

// Four rounds of SHA-1 per group G (0..19); the message schedule runs three groups ahead
// in the ring m, and e alternates between the two E registers.
template <int G>
SHA_NI_TARGET void Sha1Group(__m128i& abcd, __m128i (&e)[2], __m128i (&m)[4]) {
  __m128i& w = m[G % 4];
  if constexpr (G == 0) {
    // The first group takes E as it stands in the state; later groups derive it by rotating the A
    // saved four rounds earlier, which sha1nexte does while adding the words.
    e[0] = _mm_add_epi32(e[0], w);
  } else {
    e[G % 2] = _mm_sha1nexte_epu32(e[G % 2], w);
  }
  // Saved before the rounds change abcd, because its A becomes the next group's E.
  e[(G + 1) % 2] = abcd;
  // Last of three schedule steps. Words 16 to 19, for example, start in group 1 (msg1), continue
  // in group 2 (xor) and finish here in group 3. The bounds stop the work once group 19 has its
  // words.
  if constexpr (G >= 3 && G <= 18) m[(G + 1) % 4] = _mm_sha1msg2_epu32(m[(G + 1) % 4], w);
  // G / 5 selects the round function and constant, which change every five groups, or 20 rounds.
  abcd = _mm_sha1rnds4_epu32(abcd, e[G % 2], G / 5);
  if constexpr (G >= 1 && G <= 16) m[(G + 3) % 4] = _mm_sha1msg1_epu32(m[(G + 3) % 4], w);
  if constexpr (G >= 2 && G <= 17) m[(G + 2) % 4] = _mm_xor_si128(m[(G + 2) % 4], w);
}

template <int... G>
SHA_NI_TARGET void Sha1Rounds(__m128i& abcd, __m128i (&e)[2], __m128i (&m)[4], std::integer_sequence<int, G...>) {
  (Sha1Group<G>(abcd, e, m), ...);
}

// Four rounds of SHA-256 per group G (0..15), two per sha256rnds2.
template <int G>
SHA_NI_TARGET void Sha256Group(__m128i& abef, __m128i& cdgh, __m128i (&m)[4]) {
  __m128i& w = m[G % 4];
  __m128i k = _mm_add_epi32(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256K + 4 * G)));
  // Two rounds turn the old abef into the new cdgh, so the result lands in the other variable; the
  // second call below swaps the roles back.
  cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
  if constexpr (G >= 3 && G <= 14) {
    __m128i& next = m[(G + 1) % 4];
    // Picks the words seven places back: the upper three of the previous group and the lowest of
    // w.
    next = _mm_add_epi32(next, _mm_alignr_epi8(w, m[(G + 3) % 4], 4));
    next = _mm_sha256msg2_epu32(next, w);
  }
  // 0x0E moves the upper two word-plus-constant sums down, where sha256rnds2 reads them.
  abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(k, 0x0E));
  // Must follow the block above, which still needs the previous group's words unchanged.
  if constexpr (G >= 1 && G <= 12) m[(G + 3) % 4] = _mm_sha256msg1_epu32(m[(G + 3) % 4], w);
}

template <int... G>
SHA_NI_TARGET void Sha256Rounds(__m128i& abef, __m128i& cdgh, __m128i (&m)[4], std::integer_sequence<int, G...>) {
  (Sha256Group<G>(abef, cdgh, m), ...);
}

SHA_NI_TARGET void LoadMessage(__m128i (&m)[4], const std::uint8_t* block, __m128i byteOrder) {
  for (int i = 0; i < 4; ++i) {
    m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), byteOrder);
  }
}

}  // namespace

__attribute__((target("sha,sse4.1"))) void Sha1BlocksShaNi(std::uint32_t (&state)[5], const std::uint8_t* blocks,
                                                           std::size_t count) {
  // Reverses all 16 bytes, putting the first message word in the top lane, as the SHA-1
  // instructions expect.
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const __m128i abcdBefore = abcd, eBefore = e0;
    __m128i e[2] = {e0, e0};
    __m128i m[4];
    LoadMessage(m, blocks + 64 * i, byteOrder);
    Sha1Rounds(abcd, e, m, std::make_integer_sequence<int, 20>());
    // e[0] holds abcd from before the last group; its rotated A is the final E, and the block's
    // starting E is added to it.
    e0 = _mm_sha1nexte_epu32(e[0], eBefore);
    abcd = _mm_add_epi32(abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

__attribute__((target("sha,sse4.1"))) void Sha256BlocksShaNi(std::uint32_t (&state)[8], const std::uint8_t* blocks,
                                                             std::size_t count) {
  // Reverses bytes within each 32-bit word but keeps the word order, unlike the SHA-1 mask.
  const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  const __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  // sha256rnds2 wants the state as ABEF and CDGH, so the two loaded halves are regrouped here and
  // restored after the loop.
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (std::size_t i = 0; i < count; ++i) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i m[4];
    LoadMessage(m, blocks + 64 * i, byteOrder);
    Sha256Rounds(abef, cdgh, m, std::make_integer_sequence<int, 16>());
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}
