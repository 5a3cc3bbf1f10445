/*
 * Turns bytes into hexadecimal text and back, with HexCharValue deciding what counts as a digit.
 */
#include "text/HexText.h"

int HexCharValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHexDigitChar(char c) { return HexCharValue(c) >= 0; }

char HexDigitChar(int value) { return "0123456789ABCDEF"[value & 0xF]; }

std::string BytesToHex(const std::string& bytes) {
  static constexpr char kLower[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, so that b >> 4 stays within 0..15; a negative char would index before the table.
  for (unsigned char b : bytes) {
    out += kLower[b >> 4];
    out += kLower[b & 0xF];
  }
  return out;
}

std::string HexToBytes(const std::string& hex) {
  std::string out((hex.size() + 1) / 2, '\0');
  for (std::size_t i = 0; i < hex.size(); ++i) {
    int half = HexCharValue(hex[i]);
    // Skips the character but not its place, since i picks the byte and the half: "4g1" gives 0x40
    // 0x10.
    if (half < 0) continue;
    int shift = i % 2 == 0 ? 4 : 0;
    out[i / 2] = static_cast<char>(static_cast<unsigned char>(out[i / 2]) | (half << shift));
  }
  return out;
}
