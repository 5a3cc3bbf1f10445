#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

#include "DeltaFiles.h"
#include "deltasum/DeltaSum.h"
#include "md5/Md5.h"

namespace {

std::array<unsigned char, 16> Untouched() {
  std::array<unsigned char, 16> digest;
  digest.fill(0xAA);
  return digest;
}

}  // namespace

// Only a 16-byte digest buffer is accepted; a refused call writes nothing.
TEST(MD5File, RefusalsWriteNothing) {
  deltatest::DeltaFiles files;
  std::string path = files.Put("f", "abc");
  for (int size : {15, 17, 0, -16}) {
    auto digest = Untouched();
    EXPECT_EQ(MD5File(digest.data(), size, path.c_str()), -1) << size;
    EXPECT_EQ(digest, Untouched());
  }
  auto digest = Untouched();
  EXPECT_EQ(MD5File(nullptr, 16, path.c_str()), -1);
  EXPECT_EQ(MD5File(digest.data(), 16, nullptr), -1);
  EXPECT_EQ(MD5File(digest.data(), 16, files.Path("missing").c_str()), -1);
  EXPECT_EQ(MD5File(digest.data(), 16, files.Path("").c_str()), -1);
  EXPECT_EQ(digest, Untouched());
}

// Whole-file digests: the empty file has the digest of no bytes, and files longer than one
// read equal the one-shot digest.
TEST(MD5File, DigestOfWholeFile) {
  for (std::size_t size : {0, 3, 65535, 65536, 65537, 300000}) {
    deltatest::DeltaFiles files;
    std::string data = size == 3 ? "abc" : deltatest::RandomBytes(size, 9);
    std::string path = files.Put("f", data);
    std::array<unsigned char, 16> digest{};
    ASSERT_EQ(MD5File(digest.data(), 16, path.c_str()), 0) << size;
    orvane::Md5::Digest expected = orvane::Md5::Of(data.data(), data.size());
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), expected.begin())) << size;
  }
}

// Files of 4 GiB or more are refused before anything is read (a sparse file here).
TEST(MD5File, FourGibibytesAreRefused) {
  deltatest::DeltaFiles files;
  std::string path = files.Put("big", "");
  ASSERT_EQ(::truncate(path.c_str(), std::int64_t{1} << 32), 0);
  auto digest = Untouched();
  EXPECT_EQ(MD5File(digest.data(), 16, path.c_str()), -1);
  EXPECT_EQ(digest, Untouched());
}
