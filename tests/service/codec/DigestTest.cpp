#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "SeededMd5Oracle.h"
#include "service/TestBytes.h"
#include "codec/HexDigest.h"
#include "codec/Md5.h"
#include "codec/Sha1.h"
#include "codec/Sha256.h"
#include "codec/ShaBlocks.h"

namespace {

std::string OpenSslDigest(const EVP_MD* md, const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, md, nullptr);
  return UpperHex(digest, size);
}

std::string Md5Hex(const std::string& bytes) {
  std::string out;
  EXPECT_TRUE(MD5HexA(bytes.data(), static_cast<int>(bytes.size()), out));
  return out;
}

std::string Sha1Hex(const std::string& bytes) {
  SHA1_CTX context;
  std::uint8_t digest[20];
  SHA1Init(&context);
  SHA1Update(&context, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  SHA1Final(&context, digest);
  return UpperHex(digest, sizeof digest);
}

std::string Sha256Hex(const std::string& bytes) {
  std::uint8_t digest[32];
  SHA256Digest(digest, bytes.data(), static_cast<int>(bytes.size()));
  return UpperHex(digest, sizeof digest);
}

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

const std::string kMillionA(1000000, 'a');
const std::string k448Bits = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

// The RFC 1321 test suite.
TEST(Digest, Md5ReferenceVectors) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(Md5Hex(text), digest) << text;
}

// The FIPS 180-4 example messages.
TEST(Digest, ShaReferenceVectors) {
  EXPECT_EQ(Sha1Hex(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
  EXPECT_EQ(Sha1Hex("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(Sha1Hex(k448Bits), "84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
  EXPECT_EQ(Sha1Hex(kMillionA), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
  EXPECT_EQ(Sha256Hex(""), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  EXPECT_EQ(Sha256Hex("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  EXPECT_EQ(Sha256Hex(k448Bits), "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1");
  EXPECT_EQ(Sha256Hex(kMillionA), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0");
}

// Around the padding boundaries (55 bytes fill one block, 56 need two) and beyond a few
// blocks, all three agree with OpenSSL.
TEST(Digest, PaddingBoundariesAgreeWithOpenSsl) {
  for (std::size_t n : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 65537u}) {
    const std::string bytes = servicetest::RandomBytes(n, static_cast<unsigned>(n) + 1);
    EXPECT_EQ(Md5Hex(bytes), OpenSslDigest(EVP_md5(), bytes)) << n;
    EXPECT_EQ(Sha1Hex(bytes), OpenSslDigest(EVP_sha1(), bytes)) << n;
    EXPECT_EQ(Sha256Hex(bytes), OpenSslDigest(EVP_sha256(), bytes)) << n;
  }
}

// Input fed in two pieces split anywhere around a block gives the one-piece digest.
TEST(Digest, SplitUpdatesEqualOneUpdate) {
  const std::string bytes = servicetest::RandomBytes(300, 9);
  for (std::size_t split : {0u, 1u, 55u, 63u, 64u, 65u, 128u, 299u, 300u}) {
    MD5_CTX md5;
    MD5Init(&md5, 0);
    MD5Update(&md5, bytes.data(), static_cast<std::uint32_t>(split));
    MD5Update(&md5, bytes.data() + split, static_cast<std::uint32_t>(bytes.size() - split));
    MD5Final(&md5);
    EXPECT_EQ(UpperHex(md5.digest, 16), Md5Hex(bytes)) << split;

    SHA1_CTX sha1;
    std::uint8_t digest[20];
    SHA1Init(&sha1);
    SHA1Update(&sha1, bytes.data(), static_cast<std::uint32_t>(split));
    SHA1Update(&sha1, bytes.data() + split, static_cast<std::uint32_t>(bytes.size() - split));
    SHA1Final(&sha1, digest);
    EXPECT_EQ(UpperHex(digest, 20), Sha1Hex(bytes)) << split;
  }
}

// The processor's SHA extensions and the portable code compute the same states.
TEST(Digest, ShaExtensionsMatchPortableCode) {
  if (!CpuHasShaNi()) GTEST_SKIP() << "no SHA extensions on this processor";
  const std::string bytes = servicetest::RandomBytes(64 * 37, 4);
  const auto* blocks = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t count : {1u, 2u, 37u}) {
    std::uint32_t portable1[5] = {1, 2, 3, 4, 5}, fast1[5] = {1, 2, 3, 4, 5};
    Sha1BlocksPortable(portable1, blocks, count);
    Sha1BlocksShaNi(fast1, blocks, count);
    EXPECT_TRUE(std::equal(portable1, portable1 + 5, fast1)) << count;
    std::uint32_t portable256[8] = {1, 2, 3, 4, 5, 6, 7, 8}, fast256[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Sha256BlocksPortable(portable256, blocks, count);
    Sha256BlocksShaNi(fast256, blocks, count);
    EXPECT_TRUE(std::equal(portable256, portable256 + 8, fast256)) << count;
  }
}

// A seed moves A, B, C and D by 11, 71, 37 and 97 times the seed: OpenSSL's MD5 started
// from those words gives the same digest, which differs from plain MD5.
TEST(Digest, Md5SeedOffsetsTheStartingWords) {
  const std::string bytes = "seeded";
  for (std::uint32_t seed : {1u, 0x9E3779B9u}) {
    MD5_CTX ours;
    MD5Init(&ours, seed);
    EXPECT_EQ(ours.state[0], 0x67452301u + 11u * seed);
    EXPECT_EQ(ours.state[3], 0x10325476u + 97u * seed);
    MD5Update(&ours, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    MD5Final(&ours);
    EXPECT_EQ(UpperHex(ours.digest, 16), servicetest::SeededMd5Oracle(seed, bytes)) << seed;
    EXPECT_NE(UpperHex(ours.digest, 16), Md5Hex(bytes));
  }
}

// MD5HexA appends to its output; a null pointer or a negative length is refused with the
// output untouched; length 0 is the empty message.
TEST(Digest, Md5HexAArguments) {
  std::string out = "prefix:";
  EXPECT_TRUE(MD5HexA("abc", 3, out));
  EXPECT_EQ(out, "prefix:900150983CD24FB0D6963F7D28E17F72");
  out = "kept";
  EXPECT_FALSE(MD5HexA(nullptr, 3, out));
  EXPECT_FALSE(MD5HexA("abc", -1, out));
  EXPECT_EQ(out, "kept");
  out.clear();
  EXPECT_TRUE(MD5HexA("", 0, out));
  EXPECT_EQ(out, "D41D8CD98F00B204E9800998ECF8427E");
}

// The wide forms digest the ANSI code page (UTF-8) bytes; a value the code page cannot
// hold is digested as the replacement character the conversion makes of it.
TEST(Digest, WideFormsDigestTheAnsiBytes) {
  std::wstring out = L"replaced";
  EXPECT_TRUE(MD5HexW(L"\u4E2D\u6587", out));
  EXPECT_EQ(out, Widen(Md5Hex("\xE4\xB8\xAD\xE6\x96\x87")));
  EXPECT_TRUE(MD5HexW(std::wstring(1, static_cast<wchar_t>(0xD800)), out));
  EXPECT_EQ(out, Widen(Md5Hex("\xEF\xBF\xBD")));
  EXPECT_TRUE(MD5HexW(L"", out));
  EXPECT_EQ(out, L"D41D8CD98F00B204E9800998ECF8427E");

  EXPECT_TRUE(SHA1HexW(L"abc", out));
  EXPECT_EQ(out, L"A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_FALSE(SHA1HexW(L"", out));
  EXPECT_EQ(out, L"");
}

// SHA1HexA refuses empty input and leaves every output as it was.
TEST(Digest, Sha1HexARefusesEmptyInput) {
  std::string out = "kept";
  SHA1_CTX context;
  std::memset(&context, 0x5A, sizeof context);
  std::uint8_t copy[20];
  std::memset(copy, 0x5A, sizeof copy);
  EXPECT_FALSE(SHA1HexA("abc", 0, out, &context, copy, 20));
  EXPECT_FALSE(SHA1HexA(nullptr, 3, out, &context, copy, 20));
  EXPECT_FALSE(SHA1HexA("abc", -3, out, &context, copy, 20));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(std::all_of(copy, copy + 20, [](std::uint8_t b) { return b == 0x5A; }));
  EXPECT_EQ(context.countLow, 0x5A5A5A5Au);
}

// The digest copy takes min(length, 20) bytes and nothing for a length of 0 or below; the
// context copy is the finished context, whose state is the digest.
TEST(Digest, Sha1HexACopies) {
  const std::pair<int, int> cases[] = {{8, 8}, {20, 20}, {32, 20}, {0, 0}, {-1, 0}};
  std::uint8_t digest[20];
  SHA1_CTX scratch;
  SHA1Init(&scratch);
  SHA1Update(&scratch, "abc", 3);
  SHA1Final(&scratch, digest);
  for (const auto& [length, copied] : cases) {
    std::uint8_t copy[32];
    std::memset(copy, 0xEE, sizeof copy);
    std::string out;
    EXPECT_TRUE(SHA1HexA("abc", 3, out, nullptr, copy, length));
    EXPECT_EQ(std::memcmp(copy, digest, copied), 0) << length;
    EXPECT_TRUE(std::all_of(copy + copied, copy + 32, [](std::uint8_t b) { return b == 0xEE; })) << length;
  }
  SHA1_CTX context;
  std::string out;
  EXPECT_TRUE(SHA1HexA("abc", 3, out, &context));
  for (int i = 0; i < 5; ++i) {
    const std::uint32_t word = (std::uint32_t{digest[4 * i]} << 24) | (std::uint32_t{digest[4 * i + 1]} << 16) |
                               (std::uint32_t{digest[4 * i + 2]} << 8) | digest[4 * i + 3];
    EXPECT_EQ(context.state[i], word) << i;
  }
}

// SHA256Digest leaves the output alone for a null pointer or a negative length.
TEST(Digest, Sha256RefusesBadArguments) {
  std::uint8_t digest[32];
  std::memset(digest, 0x33, sizeof digest);
  SHA256Digest(digest, nullptr, 4);
  SHA256Digest(digest, "abcd", -1);
  EXPECT_TRUE(std::all_of(digest, digest + 32, [](std::uint8_t b) { return b == 0x33; }));
}

}  // namespace
