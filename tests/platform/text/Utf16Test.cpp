#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "plat/Text.h"

using namespace plat;
using texttest::AllScalars;
using texttest::kBad;

namespace {

constexpr unsigned char kGuard = 0xAA;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Reads a fixed UTF-16LE array back as its units.
std::u16string UnitsOf(const std::vector<unsigned char>& bytes, std::size_t units) {
  std::u16string out;
  for (std::size_t i = 0; i < units; ++i) {
    out += static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return out;
}

}  // namespace

// Code points above the BMP take a surrogate pair; non-scalars become one U+FFFD unit.
TEST(Utf16, EncodesPairsAndReplacesNonScalars) {
  struct Case {
    std::wstring text;
    std::u16string units;
  };
  const Case cases[] = {
      {L"A", u"A"},
      {{0xFFFF}, {0xFFFF}},
      {{0x10000}, {0xD800, 0xDC00}},
      {{0x1F600}, {0xD83D, 0xDE00}},
      {{0x10FFFF}, {0xDBFF, 0xDFFF}},
      {{0xD800}, {0xFFFD}},
      {{0xDC00, L'x'}, {0xFFFD, u'x'}},
      {{0x110000}, {0xFFFD}},
      {{L'a', 0x4E2D, 0x1F600, L'b', 0xD800, L'c'}, {u'a', 0x4E2D, 0xD83D, 0xDE00, u'b', 0xFFFD, u'c'}},
      {{L'a', static_cast<wchar_t>(-1)}, {u'a', 0xFFFD}},
      {L"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf16(c.text), c.units) << testing::PrintToString(c.text);
    EXPECT_EQ(Utf16Length(c.text), c.units.size()) << testing::PrintToString(c.text);
  }
}

// Unpaired surrogates decode to U+FFFD each without swallowing their neighbours.
TEST(Utf16, UnpairedSurrogatesDecodeAsReplacement) {
  struct Case {
    std::u16string units;
    std::wstring text;
  };
  const Case cases[] = {
      {{0xD800}, {kBad}},
      {{0xDC00}, {kBad}},
      {{0xD800, u'A'}, {kBad, L'A'}},
      {{u'A', 0xD83D}, {L'A', kBad}},
      {{0xDC00, 0xD800}, {kBad, kBad}},                // reversed pair
      {{0xD800, 0xD800, 0xDC00}, {kBad, 0x10000}},   // high, then a whole pair
      {{0xD83D, 0xDE00, 0xDE00}, {0x1F600, kBad}},   // a pair, then a lone low
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf16(c.units), c.text) << testing::PrintToString(c.units);
}

// Every scalar of every plane survives UTF-16 and UTF-16LE bytes.
TEST(Utf16, AllPlanesRoundTrip) {
  const std::wstring all = AllScalars();
  const std::u16string units = ToUtf16(all);
  EXPECT_EQ(units.size(), 0x10000 - 0x800 + 2 * 0x100000);
  EXPECT_EQ(Utf16Length(all), units.size());
  EXPECT_TRUE(FromUtf16(units) == all);
  const std::string le = ToUtf16Le(all);
  EXPECT_TRUE(FromUtf16Le(le.data(), le.size()) == all);
}

TEST(Utf16, LittleEndianByteOrder) {
  const std::wstring text = {L'A', 0x4E2D, 0x1F600};
  EXPECT_EQ(ToUtf16Le(text), Bytes({0x41, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}));
}

// An odd trailing byte is dropped; stopAtNul ends the text at the first zero unit only.
TEST(Utf16, FromLittleEndianByteCounts) {
  struct Case {
    std::string bytes;
    bool stopAtNul;
    std::wstring text;
  };
  const Case cases[] = {
      {Bytes({0x41, 0x00, 0x42}), false, L"A"},
      {Bytes({0x41}), false, L""},
      {Bytes({}), false, L""},
      {Bytes({0x41, 0x00, 0x00, 0x00, 0x42, 0x00}), true, L"A"},
      {Bytes({0x41, 0x00, 0x00, 0x00, 0x42, 0x00}), false, std::wstring(L"A\0B", 3)},
      {Bytes({0x00, 0x41, 0x00, 0x00}), true, {0x4100}},  // a zero byte is not a zero unit
      {Bytes({0x3D, 0xD8, 0x00, 0xDE, 0x00}), true, {0x1F600}},
      {Bytes({0x3D, 0xD8, 0x00}), false, {kBad}},  // pair cut by an odd count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromUtf16Le(c.bytes.data(), c.bytes.size(), c.stopAtNul), c.text)
        << testing::PrintToString(c.bytes) << " stopAtNul=" << c.stopAtNul;
  }
}

// Records are read at any offset inside a larger buffer.
TEST(Utf16, FromLittleEndianAtOddAddress) {
  const std::string buffer = Bytes({0xFF, 0x2D, 0x4E, 0x87, 0x65});
  EXPECT_EQ(FromUtf16Le(buffer.data() + 1, 4), L"中文");
}

// The fixed array keeps a terminating zero, never holds half a pair, is zero-filled, and
// nothing past it is written.
TEST(Utf16, WriteFixedTruncatesWholeCharactersAndTerminates) {
  struct Case {
    std::wstring text;
    std::size_t units;
    std::u16string expected;
  };
  const Case cases[] = {
      {L"AB", 4, {u'A', u'B', 0, 0}},
      {L"ABC", 4, {u'A', u'B', u'C', 0}},
      {L"ABCD", 4, {u'A', u'B', u'C', 0}},
      {{L'A', 0x1F600}, 3, {u'A', 0, 0}},
      {{L'A', 0x1F600}, 4, {u'A', 0xD83D, 0xDE00, 0}},
      {{L'A', L'B', 0x1F600}, 4, {u'A', u'B', 0, 0}},
      {{0x1F600}, 2, {0, 0}},
      {L"A", 1, {0}},
      {L"", 2, {0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> dest(c.units * 2 + 4, kGuard);
    WriteUtf16LeFixed(c.text, dest.data(), c.units);
    EXPECT_EQ(UnitsOf(dest, c.units), c.expected) << testing::PrintToString(c.text) << " in " << c.units;
    for (std::size_t i = c.units * 2; i < dest.size(); ++i) EXPECT_EQ(dest[i], kGuard) << i;
  }
}

TEST(Utf16, WriteFixedOfNoUnitsWritesNothing) {
  unsigned char dest[4] = {kGuard, kGuard, kGuard, kGuard};
  WriteUtf16LeFixed(L"A", dest, 0);
  for (unsigned char b : dest) EXPECT_EQ(b, kGuard);
}
