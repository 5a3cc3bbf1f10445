/*
 * Checks the MD5 unit in two ways: one-shot digests against known hex strings, then input fed in
 * two pieces against the one-shot digest of the same bytes. The second test relies on the first
 * for the correctness of Of.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DeltaFiles.h"
#include "md5/Md5.h"

namespace {

std::string Hex(const orvane::Md5::Digest& d) {
  std::string s;
  // Two hex digits and the terminating null.
  char byte[3];
  for (std::uint8_t b : d) {
    std::snprintf(byte, sizeof byte, "%02x", b);
    s += byte;
  }
  return s;
}

}  // namespace

// The test suite of RFC 1321, plus inputs at the padding boundaries (55, 56, 64 bytes).
TEST(Md5Digest, ReferenceDigests) {
  // Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 still fits one block, 56
  // needs a second, and 64 leaves the padding a block of its own.
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Hex(orvane::Md5::Of(input.data(), input.size())), expected) << input.size() << " bytes";
  }
}

// Feeding the input in two pieces, split anywhere around a 64-byte block, changes nothing.
TEST(Md5Digest, IncrementalEqualsOneShot) {
  std::string data = deltatest::RandomBytes(1000, 7);
  orvane::Md5::Digest whole = orvane::Md5::Of(data.data(), data.size());
  // Splits 0 and 1000 make one piece empty; 63, 64 and 65 end the first piece just before, at and
  // just after a block's end.
  for (std::size_t split : {0, 1, 55, 56, 63, 64, 65, 127, 128, 999, 1000}) {
    orvane::Md5 md5;
    md5.Update(data.data(), split);
    md5.Update(data.data() + split, data.size() - split);
    EXPECT_EQ(md5.Final(), whole) << split;
  }
}
