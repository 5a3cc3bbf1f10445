#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BlockTable.h"
#include "CFileBuffer.h"
#include "CFileDigest.h"
#include "DeltaCore.h"
#include "DeltaFiles.h"
#include "RecordMerger.h"
#include "deltasum/DeltaSum.h"
#include "support/TempHome.h"

using deltatest::DeltaFiles;
using deltatest::RandomBytes;
using Records = std::vector<DeltaRecord>;

namespace {

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

const Records kStale = {{7, 7, 7, 7}};

}  // namespace

// Refused arguments give -1 and leave the caller's vector empty, even if it held records.
TEST(Diff2V, RefusedArgumentsEmptyTheVector) {
  DeltaFiles files;
  std::string summary = files.Summary("abc", 16);
  std::string newFile = files.Put("new", "abc");
  struct Case {
    unsigned mode;
    const char* summary;
    const char* newFile;
    int blockLength;
  };
  const Case cases[] = {
      {2, summary.c_str(), newFile.c_str(), 16},         {0, nullptr, newFile.c_str(), 16},
      {0, summary.c_str(), nullptr, 16},                 {0, summary.c_str(), newFile.c_str(), 0},
      {0, summary.c_str(), newFile.c_str(), 8},          {0, summary.c_str(), newFile.c_str(), 24},
      {0, summary.c_str(), newFile.c_str(), -16},        {0, summary.c_str(), newFile.c_str(), 1048592},
      {0, files.Path("missing").c_str(), newFile.c_str(), 16}, {0, summary.c_str(), files.Path("missing").c_str(), 16},
      {0, summary.c_str(), files.Path("").c_str(), 16},
  };
  for (const Case& c : cases) {
    Records records = kStale;
    EXPECT_EQ(Diff2V(c.mode, c.summary, 3, c.newFile, records, c.blockLength), -1) << c.mode << " " << c.blockLength;
    EXPECT_TRUE(records.empty());
  }
}

// The smallest and the largest block lengths are accepted.
TEST(Diff2V, BlockLengthLimitsAreAccepted) {
  for (int blockLength : {16, 1048576}) {
    DeltaFiles files;
    Records records;
    EXPECT_EQ(files.Delta(0, "abc", "abc", blockLength, records), 0) << blockLength;
    EXPECT_EQ(records, (Records{{1, 0, 3, 0}}));
  }
}

struct Mode0Case {
  const char* what;
  std::string base;
  std::string newBytes;
  Records expected;
};

// Mode 0 describes the new file in order, merged.
TEST(Diff2V, Mode0Records) {
  const std::string x = RandomBytes(16, 1);
  const std::string y = RandomBytes(16, 2);
  const std::string z = RandomBytes(16, 3);
  const std::string whole = RandomBytes(64, 4);
  const std::string shortTail = RandomBytes(70, 5);
  const Mode0Case cases[] = {
      {"empty new file", whole, "", {}},
      {"identical, whole blocks", whole, whole, {{1, 0, 64, 0}}},
      {"identical, short last block hashed afresh after a match", shortTail, shortTail, {{1, 0, 70, 0}}},
      {"one byte inserted first", whole, "!" + whole, {{0, 0, 1, 0}, {1, 0, 64, 0}}},
      {"a block changed", x + y + z, x + "0123456789abcdef" + z, {{1, 0, 16, 0}, {0, 16, 16, 0}, {1, 32, 16, 0}}},
      {"blocks moved", x + y + z, z + x + y, {{1, 32, 16, 0}, {1, 0, 32, 0}}},
      {"repeated base block points at its first offset", x + x, x, {{1, 0, 16, 0}}},
      {"nothing in common", x, y + "tail", {{0, 0, 20, 0}}},
      {"short tail reached by rolling does not match", x + "abc", x + "-abc", {{1, 0, 16, 0}, {0, 16, 4, 0}}},
  };
  for (const Mode0Case& c : cases) {
    DeltaFiles files;
    Records records = kStale;
    EXPECT_EQ(files.Delta(0, c.base, c.newBytes, 16, records), 0) << c.what;
    EXPECT_EQ(records, c.expected) << c.what;
  }
}

// A base ending in 0x03 bytes: a padded last block hides how long it really is. A copy
// never reaches past the base's last byte, whatever the padding would allow.
TEST(Diff2V, CopyNeverReachesPastTheBase) {
  const Mode0Case cases[] = {
      {"new tail longer than the base's", "ab", std::string("ab\x03", 3), {{0, 0, 3, 0}}},
      {"whole window over a short base", "ab", "ab" + std::string(14, '\x03') + "xyz", {{0, 0, 19, 0}}},
      {"new tail shorter than the base's", std::string("ab\x03", 3), "ab", {{1, 0, 2, 0}}},
      {"equal", std::string("ab\x03", 3), std::string("ab\x03", 3), {{1, 0, 3, 0}}},
  };
  for (const Mode0Case& c : cases) {
    DeltaFiles files;
    Records records;
    EXPECT_EQ(files.Delta(0, c.base, c.newBytes, 16, records), 0) << c.what;
    EXPECT_EQ(records, c.expected) << c.what;
  }
}

// The base size given by the caller decides the length of the last block: a size that
// leaves it no bytes keeps it from being copied, other blocks still match.
TEST(Diff2V, BaseSizeBoundsTheLastBlock) {
  const std::string base = RandomBytes(40, 6);
  DeltaFiles files;
  Records records;
  EXPECT_EQ(files.Delta(0, base, base, 16, records, 0), 0);
  EXPECT_EQ(records, (Records{{1, 0, 32, 0}, {0, 32, 8, 0}}));
}

struct Mode1Case {
  const char* what;
  std::string base;
  std::string newBytes;
  Records expected;
};

// Mode 1 gives one record per base block: found (where in the new file) or not.
TEST(Diff2V, Mode1Records) {
  const std::string x = RandomBytes(16, 1);
  const std::string y = RandomBytes(16, 2);
  const std::string z = RandomBytes(16, 3);
  const std::string tail = "0123456789" + std::string(6, '\x03');
  const Mode1Case cases[] = {
      {"identical", x + y + z, x + y + z, {{1, 0, 48, 0}}},
      {"middle block changed", x + y + z, x + "0123456789abcdef" + z, {{1, 0, 16, 0}, {0, 16, 16, 1}, {1, 32, 16, 2}}},
      {"blocks swapped", x + y, y + x, {{1, 16, 16, 0}, {1, 0, 16, 1}}},
      {"a block whose bytes the new file holds only in part", x + tail, x + "0123456789", {{1, 0, 16, 0}, {0, 16, 16, 1}}},
  };
  for (const Mode1Case& c : cases) {
    DeltaFiles files;
    Records records;
    EXPECT_EQ(files.Delta(1, c.base, c.newBytes, 16, records), 0) << c.what;
    EXPECT_EQ(records, c.expected) << c.what;
  }
}

// Mode 1, base of 10,000 bytes in 4096-byte blocks, identical new file: three block
// records, the last as long as the base leaves it, which merge into one.
TEST(Diff2V, Mode1BlockMapBeforeAndAfterMerging) {
  DeltaFiles files;
  const std::string base = RandomBytes(10000, 8);
  std::string summary = files.Summary(base, 4096);
  deltasum::BlockTable table(4096);
  ASSERT_TRUE(table.Load(summary.c_str(), 10000));
  deltasum::CFileBuffer file(4097);
  ASSERT_TRUE(file.Open(files.Put("new", base).c_str()));
  Records unused;
  deltasum::RecordMerger merger(unused);
  ASSERT_EQ(deltasum::CFileDigest(1, 4096).Scan(file, table, merger), 0);
  EXPECT_EQ(deltasum::BlockMap(table, 10000), (Records{{1, 0, 4096, 0}, {1, 4096, 4096, 1}, {1, 8192, 1808, 2}}));

  Records records;
  EXPECT_EQ(Diff2V(1, summary.c_str(), 10000, files.Path("new").c_str(), records, 4096), 0);
  EXPECT_EQ(records, (Records{{1, 0, 10000, 0}}));
}

// Records of the same type join only when the second starts where the first ends.
TEST(RecordMerger, JoinsAdjacentRecordsOfOneType) {
  const std::pair<Records, Records> cases[] = {
      {{}, {}},
      {{{1, 0, 16, 0}, {1, 16, 16, 0}, {1, 32, 5, 0}}, {{1, 0, 37, 0}}},
      {{{1, 0, 16, 0}, {0, 16, 16, 0}}, {{1, 0, 16, 0}, {0, 16, 16, 0}}},
      {{{1, 32, 16, 0}, {1, 0, 16, 0}}, {{1, 32, 16, 0}, {1, 0, 16, 0}}},
      {{{1, 0, 16, 0}, {1, 17, 16, 0}}, {{1, 0, 16, 0}, {1, 17, 16, 0}}},
      {{{0, 0, 3, 0}, {0, 3, 4, 0}, {1, 0, 16, 0}}, {{0, 0, 7, 0}, {1, 0, 16, 0}}},
  };
  for (const auto& [in, expected] : cases) {
    Records out;
    deltasum::RecordMerger merger(out);
    for (const DeltaRecord& r : in) merger.Add(r);
    EXPECT_TRUE(merger.Finish());
    EXPECT_EQ(out, expected);
  }
}

// A window longer than one refill of the read buffer (1 MiB blocks) still sees every byte
// the file holds, so blocks behind an inserted byte are found.
TEST(Diff2V, BlocksLongerThanTheReadBufferAreFound) {
  const std::string base = RandomBytes(3 * 1024 * 1024 + 100, 10);
  DeltaFiles files;
  Records records;
  EXPECT_EQ(files.Delta(0, base, "!" + base, 1048576, records), 0);
  EXPECT_EQ(records, (Records{{0, 0, 1, 0}, {1, 0, static_cast<std::int32_t>(base.size()), 0}}));
}

// A summary's bytes after its last whole record are ignored; a summary of another file
// matches nothing.
TEST(Diff2V, SummaryRemainderAndForeignSummary) {
  const std::string base = RandomBytes(64, 11);
  DeltaFiles files;
  std::string summary = files.Summary(base, 16);
  support::WriteFile(summary, support::ReadFile(summary) + "1234567");
  Records records;
  EXPECT_EQ(Diff2V(0, summary.c_str(), 64, files.Put("new", base).c_str(), records, 16), 0);
  EXPECT_EQ(records, (Records{{1, 0, 64, 0}}));

  std::string other = files.Put("other", RandomBytes(64, 12));
  EXPECT_EQ(Diff2V(0, summary.c_str(), 64, other.c_str(), records, 16), 0);
  EXPECT_EQ(records, (Records{{0, 0, 64, 0}}));
}

// Offsets are 32-bit: a new file of 2 GiB, or a summary whose blocks start at 2 GiB or
// beyond, is refused (sparse files and a summary of zero records here).
TEST(Diff2V, TwoGibibytesAreRefused) {
  DeltaFiles files;
  std::string summary = files.Summary("abc", 16);
  std::string big = files.Put("big", "");
  ASSERT_EQ(::truncate(big.c_str(), std::int64_t{1} << 31), 0);
  Records records;
  EXPECT_EQ(Diff2V(0, summary.c_str(), 3, big.c_str(), records, 16), -1);

  std::string small = files.Put("small", "abc");
  std::string lastBelow = files.Put("below.sum", std::string(20 * 2048, '\0'));
  std::string lastAt = files.Put("at.sum", std::string(20 * 2049, '\0'));
  EXPECT_EQ(Diff2V(0, lastBelow.c_str(), 3, small.c_str(), records, 1048576), 0);
  EXPECT_EQ(Diff2V(0, lastAt.c_str(), 3, small.c_str(), records, 1048576), -1);
}

// Paths are UTF-8 and reach the file system as they are.
TEST(Diff2V, Utf8PathsAreTakenAsTheyAre) {
  const std::string base = RandomBytes(100, 14);
  DeltaFiles files;
  std::string baseFile = files.Put("Grundlage ü 数据.bin", base);
  std::string summary = files.Path("Zusammenfassung ü 数据.sum");
  ASSERT_EQ(CreateSummaryFile(baseFile.c_str(), 16, summary.c_str()), 1);
  unsigned char digest[16];
  EXPECT_EQ(MD5File(digest, 16, baseFile.c_str()), 0);
  Records records;
  EXPECT_EQ(Diff2V(0, summary.c_str(), 100, baseFile.c_str(), records, 16), 0);
  EXPECT_EQ(records, (Records{{1, 0, 100, 0}}));
}

// Diff2 writes one line per record, "type,offset,length" and CR LF.
TEST(Diff2, WritesRecordLines) {
  const std::string x = RandomBytes(16, 13);
  DeltaFiles files;
  std::string summary = files.Summary(x, 16);
  std::string out = files.Path("out");
  EXPECT_EQ(Diff2(0, summary.c_str(), 16, files.Put("new", x).c_str(), out.c_str(), 16), 0);
  EXPECT_EQ(support::ReadFile(out), "1,0,16\r\n");
  EXPECT_EQ(Diff2(0, summary.c_str(), 16, files.Put("new", "#" + x).c_str(), out.c_str(), 16), 0);
  EXPECT_EQ(support::ReadFile(out), "0,0,1\r\n1,0,16\r\n");
  EXPECT_EQ(Diff2(0, summary.c_str(), 16, files.Put("empty", "").c_str(), out.c_str(), 16), 0);
  EXPECT_EQ(support::ReadFile(out), "");
}

// Diff2 refuses what Diff2V refuses, a null output and a base size of 0, and makes no
// output file when it fails before writing.
TEST(Diff2, RefusalsMakeNoFile) {
  DeltaFiles files;
  std::string summary = files.Summary("abc", 16);
  std::string newFile = files.Put("new", "abc");
  std::string out = files.Path("out");
  EXPECT_EQ(Diff2(2, summary.c_str(), 3, newFile.c_str(), out.c_str(), 16), -1);
  EXPECT_EQ(Diff2(0, summary.c_str(), 3, newFile.c_str(), nullptr, 16), -1);
  EXPECT_EQ(Diff2(0, summary.c_str(), 0, newFile.c_str(), out.c_str(), 16), -1);
  EXPECT_EQ(Diff2(0, summary.c_str(), 3, newFile.c_str(), out.c_str(), 8), -1);
  EXPECT_EQ(Diff2(0, files.Path("missing").c_str(), 3, newFile.c_str(), out.c_str(), 16), -1);
  EXPECT_EQ(Diff2(0, summary.c_str(), 3, files.Path("missing").c_str(), out.c_str(), 16), -1);
  EXPECT_FALSE(Exists(out));
}

// An output that can't be written completely is a failure, not a success.
TEST(Diff2, FailedWriteGivesMinusOne) {
  DeltaFiles files;
  std::string summary = files.Summary("abc", 16);
  EXPECT_EQ(Diff2(0, summary.c_str(), 3, files.Put("new", "abc").c_str(), "/dev/full", 16), -1);
}
