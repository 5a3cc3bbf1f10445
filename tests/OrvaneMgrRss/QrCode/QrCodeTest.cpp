/*
 * Checks the QR encoder's choices and the monochrome bitmap made from its symbols against fixed
 * expected values. Most tests get a finished symbol from one helper and then ask it for its
 * version, its runs or single modules. The bitmap test goes one step further: it turns such a
 * symbol into file bytes, then decodes header fields and pixels by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QrCode/CQRCodeEncoder.h"
#include "QrCode/QrBitmap.h"

namespace {

// A refused text is reported through EXPECT, because ASSERT cannot be used in a function that
// returns a value; the caller still gets an encoder, not null.
std::unique_ptr<CQRCodeEncoder> Encoded(const std::string& text) {
  auto encoder = std::make_unique<CQRCodeEncoder>();
  EXPECT_TRUE(encoder->Encode(text.c_str())) << text.size() << " bytes";
  return encoder;
}

// The defaulted comparison lets EXPECT_EQ compare whole vectors of runs. Modes are the encoder's
// numbers: 0 digits, 1 alphanumeric, 2 bytes.
struct Segment {
  int mode;
  int length;
  bool operator==(const Segment&) const = default;
};

std::vector<Segment> SegmentsOf(const CQRCodeEncoder& encoder) {
  std::vector<Segment> segments;
  for (int i = 0; i < encoder.RunCount(); ++i) segments.push_back({encoder.RunMode(i), encoder.RunLength(i)});
  return segments;
}

// Even one byte gets version 5. Its 108 data codewords hold 864 bits: 106 bytes need 4 + 8 + 848 =
// 860, while 107 need 868 and move to version 6.
TEST(QrEncoderTest, VersionFollowsTheByteCapacityOfLevelLFromFiveUp) {
  struct Case {
    std::string text;
    int version;
  } cases[] = {
      {"x", 5},
      {std::string(106, 'a'), 5},
      {std::string(107, 'a'), 6},
      {std::string(134, 'a'), 6},
      {std::string(135, 'a'), 7},
      {std::string(2953, 'a'), 40},
      {std::string(7089, '7'), 40},
  };
  for (const auto& c : cases) {
    const auto encoder = Encoded(c.text);
    EXPECT_EQ(encoder->Version(), c.version) << c.text.size();
    EXPECT_EQ(encoder->Size(), 4 * c.version + 17);
    EXPECT_EQ(encoder->Mask(), 3);
  }
}

// Each refused length is one past its mode's limit in version 40. The same encoder then has to
// accept 4296 letters, so a refusal must not spoil later calls.
TEST(QrEncoderTest, EmptyOrOversizedTextsFail) {
  CQRCodeEncoder* encoder = new CQRCodeEncoder;
  EXPECT_FALSE(encoder->Encode(""));
  EXPECT_FALSE(encoder->Encode(std::string(2954, 'a').c_str()));
  EXPECT_FALSE(encoder->Encode(std::string(7090, '7').c_str()));
  EXPECT_FALSE(encoder->Encode(std::string(4297, 'A').c_str()));
  EXPECT_TRUE(encoder->Encode(std::string(4296, 'A').c_str()));
  // More class changes than any symbol could hold.
  std::string alternating;
  for (int i = 0; i < 4000; ++i) alternating += i % 2 ? "a" : "1";
  EXPECT_FALSE(encoder->Encode(alternating.c_str()));
  delete encoder;
}

// A new run pays for its own header, so short ones are merged. Below version 10, "a1a" takes 36
// bits as one byte run but 58 as three runs; 28 digits after a link save more than their header
// costs.
TEST(QrEncoderTest, SegmentsAreChosenByTheirLength) {
  struct Case {
    std::string text;
    std::vector<Segment> segments;
  } cases[] = {
      {"0123456789", {{0, 10}}},
      {"ABC123", {{1, 6}}},
      {"a1a", {{2, 3}}},
      {"HTTPS://X.CN/0123456789012345678901234567", {{1, 13}, {0, 28}}},
      {"https://x.cn/?id=0123456789012345678901234567", {{2, 17}, {0, 28}}},
      {"\xE4\xB8\xAD" "ABCDEFGHIJKLMNOP", {{2, 3}, {1, 16}}},
      // Shift JIS double-byte pairs are bytes of a UTF-8 link here, never Kanji.
      {"\x82\xA0\x93\xFA", {{2, 4}}},
  };
  for (const auto& c : cases) EXPECT_EQ(SegmentsOf(*Encoded(c.text)), c.segments) << c.text;
}

// Both walks collect 15 modules. The first skips column 6 and row 6, which belong to the timing
// patterns; the second stops at n - 7 because (8, n - 8) is the module that is dark in every
// symbol. With the standard's XOR pattern removed, the bits begin 01 011: level L, mask 3.
TEST(QrEncoderTest, FormatInformationIsLevelLMaskThreeInBothCopies) {
  const auto encoder = Encoded(std::string(500, 'q'));
  const int n = encoder->Size();
  const auto m = [&](int x, int y) { return char('0' + encoder->Module(x, y)); };
  std::string first;  // most significant bit first
  for (int x = 0; x <= 5; ++x) first += m(x, 8);
  first += m(7, 8);
  first += m(8, 8);
  first += m(8, 7);
  for (int y = 5; y >= 0; --y) first += m(8, y);
  std::string second;
  for (int y = n - 1; y >= n - 7; --y) second += m(8, y);
  for (int x = n - 8; x <= n - 1; ++x) second += m(x, 8);
  EXPECT_EQ(first, "111100010011101");
  EXPECT_EQ(second, "111100010011101");
  EXPECT_EQ(encoder->Module(8, n - 8), 1);
}

std::uint32_t Le(const std::string& file, int at, int bytes) {
  std::uint32_t value = 0;
  // Goes from the highest byte down, as the file is little-endian; the cast stops bytes from 0x80
  // up from being sign-extended.
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(file[at + i]);
  return value;
}

TEST(QrBitmapTest, HeaderAndPixelsOfAVersionFiveSymbol) {
  const auto encoder = Encoded("https://x.cn/");
  ASSERT_EQ(encoder->Size(), 37);
  const int scale = qr::QrModulePixels(37);
  EXPECT_EQ(scale, 4);  // 45 modules with the quiet zone, within the dialog's 210 pixels
  const int side = 45 * scale;
  // Rows are padded to whole 32-bit words: 180 pixels need 22.5 bytes and take 24.
  const int row = (side + 31) / 32 * 4;
  const std::string file = qr::QrBitmapFile(*encoder);
  ASSERT_EQ(file.size(), 62u + row * side);
  EXPECT_EQ(file.substr(0, 2), "BM");
  // Each entry is offset, width in bytes and expected value. The pixels start at 62: 14 bytes of
  // file header, 40 of info header and two 4-byte palette colours, black then white.
  const std::uint32_t fields[][3] = {{2, 4, static_cast<std::uint32_t>(file.size())}, {6, 4, 0}, {10, 4, 62},
                                     {14, 4, 40}, {18, 4, std::uint32_t(side)}, {22, 4, std::uint32_t(side)},
                                     {26, 2, 1}, {28, 2, 1}, {30, 4, 0}, {34, 4, std::uint32_t(row * side)},
                                     {38, 4, 3780}, {42, 4, 3780}, {46, 4, 0}, {50, 4, 0}, {54, 4, 0},
                                     {58, 4, 0x00FFFFFF}};
  for (const auto& f : fields) EXPECT_EQ(Le(file, int(f[0]), int(f[1])), f[2]) << "offset " << f[0];
  // Pixel (x, y) of the picture, y from the top: 0 black, 1 white.
  const auto pixel = [&](int x, int y) {
    // Rows are stored bottom-up and the leftmost pixel is the top bit of its byte, so x = 9 is bit
    // 6 of byte 1.
    const auto byte = static_cast<std::uint8_t>(file[62 + std::size_t(side - 1 - y) * row + x / 8]);
    return (byte >> (7 - x % 8)) & 1;
  };
  // The probes run diagonally: last quiet pixel, first and last pixel of the dark 7-module square,
  // its white ring, its dark core.
  const int finder = 4 * scale;  // the top-left finder's first pixel
  EXPECT_EQ(pixel(finder - 1, finder), 1);
  EXPECT_EQ(pixel(finder, finder), 0);
  EXPECT_EQ(pixel(finder + 7 * scale - 1, finder + 7 * scale - 1), 0);
  EXPECT_EQ(pixel(finder + scale, finder + scale), 1);
  EXPECT_EQ(pixel(finder + 3 * scale, finder + 3 * scale), 0);
  EXPECT_EQ(pixel(side - 1, side - 1), 1);
  EXPECT_EQ(static_cast<std::uint8_t>(file[62 + row - 1]), 0xFF);  // row padding is white
}

// With 8 quiet modules added, 49 * 4 = 196 and 105 * 2 = 210 fit into 210 pixels; 185 * 2 = 370
// does not, but two pixels is the floor.
TEST(QrBitmapTest, ModulesShrinkToTheShownSquareButNotBelowTwoPixels) {
  EXPECT_EQ(qr::QrModulePixels(41), 4);
  EXPECT_EQ(qr::QrModulePixels(97), 2);
  EXPECT_EQ(qr::QrModulePixels(177), 2);
}

}  // namespace
