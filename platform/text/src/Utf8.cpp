#include "plat/Text.h"

#include <cstdint>
#include <cstring>

#include "CodePoint.h"

namespace plat {

namespace {

using detail::kReplacement;

char32_t Encodable(wchar_t w) {
  const auto c = static_cast<char32_t>(w);
  return detail::IsScalar(c) ? c : kReplacement;
}

// Writes the encoding of an encodable c at out; the end of what was written.
char* Put(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Length of the sequence a lead byte starts and the allowed range of its second byte
// (Unicode Table 3-7), or 0 for a byte that cannot start a sequence.
std::size_t SequenceLength(unsigned char lead, unsigned char* lo, unsigned char* hi) {
  *lo = 0x80;
  *hi = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) *lo = 0xA0;
    if (lead == 0xED) *hi = 0x9F;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) *lo = 0x90;
    if (lead == 0xF4) *hi = 0x8F;
    return 4;
  }
  return 0;
}

// Length of the leading run of text below 0x80, looked at four characters at a time.
std::size_t AsciiRun(std::wstring_view text) {
  std::size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    const auto any = static_cast<char32_t>(text[i]) | static_cast<char32_t>(text[i + 1]) |
                     static_cast<char32_t>(text[i + 2]) | static_cast<char32_t>(text[i + 3]);
    if (any >= 0x80) break;
  }
  while (i < text.size() && static_cast<char32_t>(text[i]) < 0x80) ++i;
  return i;
}

// Length of the leading run of bytes below 0x80, looked at eight bytes at a time.
std::size_t AsciiRun(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t block;
    std::memcpy(&block, text.data() + i, sizeof block);
    if (block & 0x8080808080808080ULL) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::size_t detail::DecodeUtf8(std::string_view text, std::size_t i, char32_t* c) {
  const auto lead = static_cast<unsigned char>(text[i]);
  unsigned char lo, hi;
  const std::size_t len = SequenceLength(lead, &lo, &hi);
  if (len <= 1) {
    *c = len == 1 ? lead : kNotDecoded;
    return 1;
  }
  char32_t value = lead & (0xFF >> (len + 1));
  std::size_t got = 1;
  for (; got < len && i + got < text.size(); ++got) {
    const auto b = static_cast<unsigned char>(text[i + got]);
    if (b < (got == 1 ? lo : 0x80) || b > (got == 1 ? hi : 0xBF)) break;
    value = (value << 6) | (b & 0x3F);
  }
  *c = got == len ? value : kNotDecoded;
  return got;
}

// Written in place into room for the longest encoding, then cut to length: log records and
// settings pass through here. The leading ASCII run, most often the whole text, is copied
// without a look at each character's encoding.
std::string ToUtf8(std::wstring_view text) {
  const std::size_t ascii = AsciiRun(text);
  std::size_t room = ascii;
  for (wchar_t w : text.substr(ascii)) room += static_cast<char32_t>(w) < 0x80 ? 1 : 4;
  std::string out(room, '\0');
  char* at = out.data();
  for (std::size_t i = 0; i < ascii; ++i) at[i] = static_cast<char>(text[i]);
  at += ascii;
  for (wchar_t w : text.substr(ascii)) {
    if (static_cast<char32_t>(w) < 0x80) {
      *at++ = static_cast<char>(w);
    } else {
      at = Put(at, Encodable(w));
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

// Never more characters than bytes: written in place, then cut to length.
std::wstring FromUtf8(std::string_view text) {
  std::wstring out(text.size(), L'\0');
  const std::size_t ascii = AsciiRun(text);
  for (std::size_t i = 0; i < ascii; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
  std::size_t n = ascii;
  for (std::size_t i = ascii; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out[n++] = static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    char32_t c;
    i += detail::DecodeUtf8(text, i, &c);
    out[n++] = static_cast<wchar_t>(c == detail::kNotDecoded ? kReplacement : c);
  }
  out.resize(n);
  return out;
}

}  // namespace plat
