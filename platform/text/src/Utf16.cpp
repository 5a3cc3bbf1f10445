/*
 * Converts wide text to and from UTF-16, as units in host order or as little-endian bytes. The
 * byte functions go through ToUtf16 and FromUtf16, so the handling of surrogates lives in those
 * two. Whatever is not a valid character becomes U+FFFD in either direction, and no conversion
 * fails.
 */
#include <algorithm>

#include "CodePoint.h"
#include "plat/Text.h"

namespace plat {

namespace {

bool IsHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char32_t ScalarOf(wchar_t w) {
  const auto c = static_cast<char32_t>(w);
  return detail::IsScalar(c) ? c : detail::kReplacement;
}

// Needs a scalar value. U+1F600 leaves 0xF600 after the subtraction; its upper bits 0x3D give
// 0xD83D and its lower ten bits 0x200 give 0xDC00 + 0x200 = 0xDE00.
void AppendUnits(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  c -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (c >> 10));
  out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

void PutLe(char16_t unit, unsigned char* p) {
  p[0] = static_cast<unsigned char>(unit & 0xFF);
  p[1] = static_cast<unsigned char>(unit >> 8);
}

// Built from single bytes, so neither the alignment of p nor the host's byte order matters.
char16_t GetLe(const unsigned char* p) { return static_cast<char16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Code points below the surrogates, nearly all text, are copied unit for unit; the rest from
// the first other one on is encoded one at a time.
std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out(text.size(), u'\0');
  std::size_t i = 0;
  for (; i < text.size() && static_cast<char32_t>(text[i]) < 0xD800; ++i) out[i] = static_cast<char16_t>(text[i]);
  if (i == text.size()) return out;
  // Drops the zeros after the copied part, since AppendUnits adds at the end.
  out.resize(i);
  for (; i < text.size(); ++i) AppendUnits(out, ScalarOf(text[i]));
  return out;
}

std::wstring FromUtf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t u = text[i];
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
      out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else {
      out += static_cast<wchar_t>(IsHigh(u) || IsLow(u) ? detail::kReplacement : u);
    }
  }
  return out;
}

// Must count as ToUtf16 writes: a non-scalar becomes U+FFFD and takes one unit.
std::size_t Utf16Length(std::wstring_view text) {
  std::size_t units = 0;
  for (wchar_t w : text) units += ScalarOf(w) < 0x10000 ? 1 : 2;
  return units;
}

std::string ToUtf16Le(std::wstring_view text) {
  const std::u16string units = ToUtf16(text);
  std::string out(units.size() * 2, '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  for (std::size_t i = 0; i < units.size(); ++i) PutLe(units[i], p + 2 * i);
  return out;
}

std::wstring FromUtf16Le(const void* bytes, std::size_t byteCount, bool stopAtNul) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::u16string units;
  units.reserve(byteCount / 2);
  // An odd last byte is ignored: 3 bytes give one unit.
  for (std::size_t i = 0; i + 1 < byteCount; i += 2) {
    const char16_t unit = GetLe(p + i);
    if (unit == 0 && stopAtNul) break;
    units += unit;
  }
  return FromUtf16(units);
}

// dest must have room for units * 2 bytes. The field always ends in a zero unit: with 4 units,
// "ab" and an emoji are cut to 3, then to 2 because the third is a high half.
void WriteUtf16LeFixed(std::wstring_view text, void* dest, std::size_t units) {
  // Without room for the terminator nothing is written, and units - 1 below would wrap around.
  if (units == 0) return;
  const std::u16string source = ToUtf16(text);
  std::size_t n = std::min(source.size(), units - 1);
  if (n > 0 && IsHigh(source[n - 1])) --n;  // its low half did not fit
  auto* p = static_cast<unsigned char*>(dest);
  std::fill(p, p + units * 2, 0);
  for (std::size_t i = 0; i < n; ++i) PutLe(source[i], p + 2 * i);
}

}  // namespace plat
