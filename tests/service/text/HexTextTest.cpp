#include "text/HexText.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Only 0-9, a-f and A-F are digits; the neighbours of each range are not.
TEST(HexText, DigitValues) {
  const std::pair<char, int> cases[] = {
      {'0', 0},   {'9', 9},   {'a', 10},  {'f', 15},  {'A', 10},  {'F', 15},
      {'g', -1},  {'G', -1},  {'/', -1},  {':', -1},  {'@', -1},  {'`', -1},
      {' ', -1},  {'\0', -1}, {'\xE4', -1},
  };
  for (auto [c, value] : cases) {
    EXPECT_EQ(HexCharValue(c), value) << static_cast<int>(c);
    EXPECT_EQ(IsHexDigitChar(c), value >= 0) << static_cast<int>(c);
  }
  EXPECT_EQ(HexDigitChar(0), '0');
  EXPECT_EQ(HexDigitChar(10), 'A');
  EXPECT_EQ(HexDigitChar(15), 'F');
}

// An odd digit count fills the high half of the last byte; a non-digit leaves its half zero
// but keeps its place.
TEST(HexText, HexToBytes) {
  EXPECT_EQ(HexToBytes("4"), "\x40");
  EXPECT_EQ(HexToBytes("414"), "\x41\x40");
  EXPECT_EQ(HexToBytes("4g1"), "\x40\x10");
  EXPECT_EQ(HexToBytes("zz"), "\0"s);
  EXPECT_EQ(HexToBytes(""), "");
  EXPECT_EQ(HexToBytes("00FFa0"), "\x00\xFF\xA0"s);
}

// Bytes are written as two lower-case digits each, high bytes included, and read back.
TEST(HexText, BytesToHexRoundTrip) {
  const std::string bytes = "\x00\xFF\x41\x80"s;
  EXPECT_EQ(BytesToHex(bytes), "00ff4180");
  EXPECT_EQ(HexToBytes(BytesToHex(bytes)), bytes);
}

}  // namespace
