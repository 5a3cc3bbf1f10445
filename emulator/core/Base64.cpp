/*
 * Converts between bytes and padded Base64 text, in groups of three bytes and four characters.
 * Both directions gather a group in the low 24 bits of an integer and take it apart again from the
 * top.
 */
#include "core/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace emu {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  // -1 marks characters outside the alphabet, including '=', so padding in a wrong place fails the
  // lookup in DecodeGroup.
  table.fill(-1);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<int, 256> kDecode = MakeDecodeTable();

// Decodes one group of four; false on a character outside the alphabet or bad padding.
bool DecodeGroup(std::string_view group, bool last, std::string* out) {
  // Each '=' stands for one byte less. "QQ==" has pad 2: two values of 16 make 0x410000, and the
  // one byte taken from the top is 0x41, "A".
  int pad = group[3] == '=' ? (group[2] == '=' ? 2 : 1) : 0;
  if (pad && !last) return false;
  std::uint32_t bits = 0;
  for (int i = 0; i < 4 - pad; ++i) {
    int v = kDecode[static_cast<unsigned char>(group[i])];
    if (v < 0) return false;
    bits |= static_cast<std::uint32_t>(v) << (18 - 6 * i);
  }
  for (int i = 0; i < 3 - pad; ++i) out->push_back(static_cast<char>((bits >> (16 - 8 * i)) & 0xFF));
  return true;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < n; ++k) {
      bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k])) << (16 - 8 * k);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // n bytes fill n + 1 characters and the rest is padding: one byte gives two characters and
      // "==".
      out.push_back(k <= n ? kAlphabet[(bits >> (18 - 6 * k)) & 0x3F] : '=');
    }
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    // Only the last group may be padded. Empty text has no groups and decodes to an empty string,
    // not nullopt.
    if (!DecodeGroup(text.substr(i, 4), i + 4 == text.size(), &out)) return std::nullopt;
  }
  return out;
}

}  // namespace emu
