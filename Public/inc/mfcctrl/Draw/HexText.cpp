/*
 * Converts between bytes and upper-case hexadecimal text, one pair of digits at a time.
 */
#include "mfcctrl/Draw/HexText.h"

namespace {

// The digit's value, or -1 for a character that is no upper-case hexadecimal digit.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void HexPairToByte(plat::BYTE* out, const char* pair) {
  *out = 0;
  for (int i = 0; i < 2; ++i) {
    const int digit = DigitValue(pair[i]);
    // Stopping here also keeps the second character unread when the text ends after the first: "A"
    // gives 10, "1F" gives 31.
    if (digit < 0) return;
    *out = static_cast<plat::BYTE>(*out * 16 + digit);
  }
}

void ByteToHexPair(plat::BYTE value, char out[3]) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out[0] = kDigits[value >> 4];
  out[1] = kDigits[value & 0x0F];
  out[2] = '\0';
}

void BytesToHexString(const plat::BYTE* bytes, std::string* out, std::size_t count) {
  out->clear();
  out->reserve(2 * count);
  char pair[3];
  for (std::size_t i = 0; i < count; ++i) {
    ByteToHexPair(bytes[i], pair);
    // Only the two digits are appended, without the pair's terminating zero.
    out->append(pair, 2);
  }
}
