#include "plat/Text.h"

#include "CodePoint.h"

namespace plat {

namespace {

using detail::kReplacement;

void Append(std::string& out, char32_t c) {
  if (!detail::IsScalar(c)) c = kReplacement;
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

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) Append(out, static_cast<char32_t>(w));
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    i += detail::DecodeUtf8(text, i, &c);
    out += static_cast<wchar_t>(c == detail::kNotDecoded ? kReplacement : c);
  }
  return out;
}

}  // namespace plat
