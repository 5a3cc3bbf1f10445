#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>

// What the wide and the narrow Base64 codecs share: the RFC 4648 alphabet and the decoding
// of four-character groups into three octets.
namespace codec_detail {

inline constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The alphabet's characters map to 0..63, "=" to 64 (when pad is not `other`), every other
// value to `other`.
template <class Value>
constexpr std::array<Value, 256> DecodeTable(Value other, Value pad) {
  std::array<Value, 256> table{};
  table.fill(other);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<Value>(i);
  table['='] = pad;
  return table;
}

// Each group c0..c3 gives (s0*4 + s1>>4), (s1*16 + s2>>2), (s2*64 + s3), each modulo 256,
// with s the table values (signed values keep their sign through the shifts); a "=" at c2
// or c3 adds 0 in place of its shifted value. `units` is a multiple of 4.
template <class Char, class Out, class Value>
void DecodeGroups(const Char* text, std::size_t units, Out* out, const std::array<Value, 256>& table) {
  for (std::size_t i = 0; i < units; i += 4, out += 3) {
    const int s0 = table[text[i] & 0xff], s1 = table[text[i + 1] & 0xff];
    const int s2 = table[text[i + 2] & 0xff], s3 = table[text[i + 3] & 0xff];
    out[0] = static_cast<Out>(static_cast<std::uint8_t>(s0 * 4 + (s1 >> 4)));
    out[1] = static_cast<Out>(static_cast<std::uint8_t>(s1 * 16 + (text[i + 2] == '=' ? 0 : s2 >> 2)));
    out[2] = static_cast<Out>(static_cast<std::uint8_t>(s2 * 64 + (text[i + 3] == '=' ? 0 : s3)));
  }
}

// A zero-filled buffer of `units` characters; false, with *buffer null, when it cannot be had.
template <class Char>
bool AllocateZeroed(std::size_t units, Char** buffer) {
  *buffer = units > INT_MAX ? nullptr : new (std::nothrow) Char[units]();
  return *buffer != nullptr;
}

// The decoders' buffer for a text of `length` characters, and that size as the int the
// callers are handed.
inline std::size_t DecodeCapacity(std::size_t length) { return 3 * (length / 4) + 3; }
inline int CapacityAsInt(std::size_t capacity) { return capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity); }

}  // namespace codec_detail
