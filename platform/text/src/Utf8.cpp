#include "plat/Text.h"

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void Append(std::string& out, char32_t c) {
  if (!IsScalar(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Length of the sequence a lead byte starts and the allowed range of its second byte
// (Unicode Table 3-7), or 0 for a byte that cannot start a sequence.
int SequenceLength(unsigned char lead, unsigned char* lo, unsigned char* hi) {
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

}  // namespace

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) Append(out, static_cast<char32_t>(w));
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    unsigned char lo, hi;
    int len = SequenceLength(lead, &lo, &hi);
    if (len == 1) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    if (len == 0) {
      out += static_cast<wchar_t>(kReplacement);
      ++i;
      continue;
    }
    char32_t c = lead & (0xFF >> (len + 1));
    int got = 1;
    for (; got < len && i + got < n; ++got) {
      unsigned char b = static_cast<unsigned char>(text[i + got]);
      unsigned char min = got == 1 ? lo : 0x80;
      unsigned char max = got == 1 ? hi : 0xBF;
      if (b < min || b > max) break;
      c = (c << 6) | (b & 0x3F);
    }
    if (got == len) {
      out += static_cast<wchar_t>(c);
    } else {
      out += static_cast<wchar_t>(kReplacement);  // maximal bad subsequence
    }
    i += static_cast<size_t>(got);
  }
  return out;
}

}  // namespace plat
