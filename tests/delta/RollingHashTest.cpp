#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "DeltaFiles.h"
#include "RollingHash.h"
#include "md5/Md5.h"

using deltasum::RollingHash;

namespace {

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

std::string AllByteValues() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

struct KnownHash {
  std::string window;
  std::uint32_t expected;
};

}  // namespace

// Hash values fixed by the summary format; the last one involves every table entry.
TEST(RollingHash, KnownWindowsHashToTheFormatsValues) {
  const KnownHash cases[] = {
      {"abc", 0x88C0422D},
      {"abc" + std::string(13, '\x03'), 0xA67583A1},
      {AllByteValues(), 0xB22525AF},
  };
  for (const KnownHash& c : cases) {
    RollingHash hash(static_cast<std::uint32_t>(c.window.size()));
    EXPECT_EQ(hash.HashWindow(Bytes(c.window)), c.expected) << c.window.size();
  }
}

// A window of one byte hashes to the table value itself: this pins all 256 entries.
TEST(RollingHash, ByteTableAsAWhole) {
  std::string table;
  RollingHash hash(1);
  for (int b = 0; b < 256; ++b) {
    std::uint8_t byte = static_cast<std::uint8_t>(b);
    std::uint32_t v = hash.HashWindow(&byte);
    for (int k = 0; k < 4; ++k) table += static_cast<char>(v >> (8 * k));
  }
  orvane::Md5::Digest md5 = orvane::Md5::Of(table.data(), table.size());
  const std::uint8_t expected[16] = {0x3f, 0x13, 0x59, 0x41, 0xdf, 0xb4, 0x98, 0xda,
                                     0xe1, 0x36, 0xd6, 0xe0, 0x65, 0xc1, 0x57, 0xe0};
  EXPECT_TRUE(std::equal(md5.begin(), md5.end(), expected));
}

// The whole-window hash (computed 32 bytes at a time) agrees with eating byte by byte,
// for lengths around and between multiples of 32.
TEST(RollingHash, WholeWindowEqualsEatingEachByte) {
  std::string data = deltatest::RandomBytes(5000, 1);
  for (std::uint32_t n : {1u, 2u, 3u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 4096u, 4999u}) {
    RollingHash whole(n);
    RollingHash eaten(n);
    for (std::uint32_t i = 0; i < n; ++i) eaten.Eat(Bytes(data)[i]);
    EXPECT_EQ(whole.HashWindow(Bytes(data)), eaten.Value()) << n;
  }
}

// Rolling one byte on gives the hash of the new window computed afresh, at every step,
// also when the window length is a multiple of 32 (the leaving byte is then unrotated).
TEST(RollingHash, RollingEqualsHashingAfresh) {
  struct Case {
    std::string data;
    std::uint32_t n;
  };
  const Case cases[] = {
      {"abcdefgh", 3},
      {deltatest::RandomBytes(300, 2), 16},
      {deltatest::RandomBytes(300, 3), 32},
      {deltatest::RandomBytes(300, 4), 64},
      {deltatest::RandomBytes(300, 5), 33},
      {deltatest::RandomBytes(9000, 6), 4096},
  };
  for (const Case& c : cases) {
    RollingHash rolled(c.n);
    RollingHash fresh(c.n);
    rolled.HashWindow(Bytes(c.data));
    for (std::size_t p = 1; p + c.n <= c.data.size(); ++p) {
      rolled.Roll(Bytes(c.data)[p - 1], Bytes(c.data)[p + c.n - 1]);
      ASSERT_EQ(rolled.Value(), fresh.HashWindow(Bytes(c.data) + p)) << "n " << c.n << " at " << p;
    }
  }
}
