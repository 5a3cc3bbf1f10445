/*
 * Splits each byte into two table-indexed characters of a pre-sized string, high nibble first, so
 * 0x3F becomes "3F".
 */
#include "codec/HexDigest.h"

std::string UpperHex(const void* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::string text(2 * count, '0');
  for (std::size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[p[i] >> 4];
    text[2 * i + 1] = kDigits[p[i] & 15];
  }
  return text;
}
