#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "DeltaFiles.h"
#include "RollingHash.h"
#include "deltasum/DeltaSum.h"
#include "md5/Md5.h"
#include "support/TempHome.h"

namespace {

// The record of one block, computed byte by byte apart from the library's block loop.
std::string ExpectedRecord(std::string block, std::size_t blockLength) {
  block.resize(blockLength, '\x03');
  deltasum::RollingHash hash(static_cast<std::uint32_t>(blockLength));
  for (char c : block) hash.Eat(static_cast<std::uint8_t>(c));
  std::string record;
  for (int k = 0; k < 4; ++k) record += static_cast<char>(hash.Value() >> (8 * k));
  orvane::Md5::Digest md5 = orvane::Md5::Of(block.data(), block.size());
  return record + std::string(md5.begin(), md5.end());
}

}  // namespace

// "abc" in 16-byte blocks: one record, the hash little-endian, then the MD5 of the padded block.
TEST(CreateSummaryFile, ShortSourceGivesOnePaddedRecord) {
  deltatest::DeltaFiles files;
  std::string src = files.Put("src", "abc");
  ASSERT_EQ(CreateSummaryFile(src.c_str(), 16, files.Path("sum").c_str()), 1);
  const std::string expected("\xA1\x83\x75\xA6\x11\x51\x30\xe2\x1e\x7b\x15\xad\x19\x56\x54\x71\x25\x40\x32\x42", 20);
  EXPECT_EQ(support::ReadFile(files.Path("sum")), expected);
}

// One record per block, only the last one padded, for sizes around the block length and
// around the reads of many blocks at once; a block longer than one read too.
TEST(CreateSummaryFile, OneRecordPerBlock) {
  const std::pair<std::size_t, std::size_t> cases[] = {
      {0, 16}, {1, 16}, {15, 16}, {16, 16}, {17, 16}, {48, 16}, {1000, 16},
      {3 * 1024 * 1024 + 5, 4096}, {4 * 1024 * 1024, 4096}, {4 * 1024 * 1024 + 1, 1536 * 1024},
  };
  for (const auto& [size, blockLength] : cases) {
    deltatest::DeltaFiles files;
    std::string data = deltatest::RandomBytes(size, static_cast<std::uint32_t>(size));
    std::string src = files.Put("src", data);
    ASSERT_EQ(CreateSummaryFile(src.c_str(), static_cast<unsigned>(blockLength), files.Path("sum").c_str()), 1);
    std::string summary = support::ReadFile(files.Path("sum"));
    std::size_t blocks = (size + blockLength - 1) / blockLength;
    ASSERT_EQ(summary.size(), 20 * blocks) << size << "/" << blockLength;
    for (std::size_t k = 0; k < blocks; ++k) {
      ASSERT_EQ(summary.substr(20 * k, 20), ExpectedRecord(data.substr(k * blockLength, blockLength), blockLength))
          << size << "/" << blockLength << " block " << k;
    }
  }
}

// Refused arguments and inputs give -1. A block length of 0 is refused: it would describe
// any source as empty.
TEST(CreateSummaryFile, RefusalsGiveMinusOne) {
  deltatest::DeltaFiles files;
  std::string src = files.Put("src", "abcdef");
  std::string sum = files.Path("sum");
  EXPECT_EQ(CreateSummaryFile(nullptr, 16, sum.c_str()), -1);
  EXPECT_EQ(CreateSummaryFile(src.c_str(), 16, nullptr), -1);
  EXPECT_EQ(CreateSummaryFile(src.c_str(), 0, sum.c_str()), -1);
  EXPECT_EQ(CreateSummaryFile(files.Path("missing").c_str(), 16, sum.c_str()), -1);
  EXPECT_EQ(CreateSummaryFile(files.Path("").c_str(), 16, sum.c_str()), -1);  // a folder
  EXPECT_EQ(CreateSummaryFile(src.c_str(), 16, files.Path("no/such/folder/sum").c_str()), -1);
  struct stat st{};
  EXPECT_NE(::stat(sum.c_str(), &st), 0) << "no summary is made by a refused call";
}

// Sources are opened for reading only, so a read-only source is summarised.
TEST(CreateSummaryFile, ReadOnlySourceIsSummarised) {
  deltatest::DeltaFiles files;
  std::string src = files.Put("src", "abc");
  ASSERT_EQ(::chmod(src.c_str(), 0444), 0);
  EXPECT_EQ(CreateSummaryFile(src.c_str(), 16, files.Path("sum").c_str()), 1);
}

// A summary that can't be written completely gives 0.
TEST(CreateSummaryFile, FailedWriteGivesZero) {
  deltatest::DeltaFiles files;
  std::string src = files.Put("src", deltatest::RandomBytes(4096, 3));
  EXPECT_EQ(CreateSummaryFile(src.c_str(), 16, "/dev/full"), 0);
}
