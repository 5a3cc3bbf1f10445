#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfcctrl/Draw/HexText.h"

namespace {

// Upper-case digits convert; any other character, the end of the text included, stops
// the conversion with the value reached so far.
TEST(HexTextTest, PairToByte) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"7F", 127}, {"7f", 7}, {"00", 0}, {"FF", 255}, {"A0", 160}, {"G1", 0}, {"A", 10}, {"", 0}};
  for (const auto& c : cases) {
    plat::BYTE out = 99;
    HexPairToByte(&out, c.text);
    EXPECT_EQ(out, c.value) << c.text;
  }
}

// Bytes become two upper-case digits each, high nibble first, and read back the same.
TEST(HexTextTest, BytesRoundTrip) {
  const std::vector<plat::BYTE> bytes{0x00, 0x7F, 0xA5, 0xFF, 0x10};
  std::string text = "left over";
  BytesToHexString(bytes.data(), &text, bytes.size());
  EXPECT_EQ(text, "007FA5FF10");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    plat::BYTE back = 0;
    HexPairToByte(&back, text.c_str() + 2 * i);
    EXPECT_EQ(back, bytes[i]) << i;
  }
  BytesToHexString(bytes.data(), &text, 0);
  EXPECT_EQ(text, "");
}

}  // namespace
