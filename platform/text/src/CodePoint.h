#pragma once

#include <cstddef>
#include <string_view>

// Code point helpers shared by the conversions of this library.
namespace plat::detail {

inline constexpr char32_t kReplacement = 0xFFFD;
// What DecodeUtf8 yields for a malformed sequence; never a code point.
inline constexpr char32_t kNotDecoded = 0xFFFFFFFF;

constexpr bool IsScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes the sequence that starts at text[i] (i < text.size()) into *c and returns its
// length in bytes. A malformed sequence gives kNotDecoded and the length of its maximal
// bad subsequence, at least 1.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t* c);

// The simple case folding CompareNoCase compares by; other code points stay as they are.
char32_t FoldCase(char32_t c);

}  // namespace plat::detail
