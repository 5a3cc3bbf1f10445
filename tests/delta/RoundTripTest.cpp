/*
 * Crosses a table of base contents with a table of edits and checks the records that Delta returns
 * against the real bytes of both files. Two of the tests walk the full cross product, so a new row
 * in either table is picked up by both. With mode 0 the records are replayed through Rebuild; with
 * mode 1 they are compared in place with the base and the new file. Each Delta call gets its own
 * DeltaFiles, which keeps cases independent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DeltaFiles.h"
#include "deltasum/DeltaSum.h"

using deltatest::RandomBytes;

namespace {

struct Edit {
  const char* name;
  std::function<std::string(const std::string& base)> apply;
};

// Needs at <= s.size(), since substr throws beyond the end; at equal to the size appends.
std::string Insert(const std::string& s, std::size_t at, const std::string& what) {
  return s.substr(0, at) + what + s.substr(at);
}

std::string Erase(const std::string& s, std::size_t at, std::size_t count) { return s.substr(0, at) + s.substr(at + count); }

// Complementing guarantees that each touched byte differs. With every = 1500 the offsets are 750,
// 2250 and so on: 13 changes in 20000 bytes, none in a 5-byte base. A step of 0 would never end on
// non-empty input.
std::string Change(std::string s, std::size_t every) {
  for (std::size_t i = every / 2; i < s.size(); i += every) s[i] = static_cast<char>(~s[i]);
  return s;
}

const std::vector<Edit>& Edits() {
  // Every edit must also accept the empty and the 5-byte base. Hence the min() before substr, and
  // the cut of padding bytes relies on npos + 1 wrapping to 0, which yields an empty file.
  static const std::vector<Edit> edits = {
      {"identical", [](const std::string& b) { return b; }},
      {"insert at start", [](const std::string& b) { return Insert(b, 0, RandomBytes(5, 1)); }},
      {"insert in the middle", [](const std::string& b) { return Insert(b, b.size() / 2, RandomBytes(777, 2)); }},
      {"insert at end", [](const std::string& b) { return b + RandomBytes(33, 3); }},
      {"delete at start", [](const std::string& b) { return b.substr(std::min<std::size_t>(b.size(), 7)); }},
      {"delete in the middle", [](const std::string& b) { return Erase(b, b.size() / 3, b.size() / 4); }},
      {"change scattered bytes", [](const std::string& b) { return Change(b, 1500); }},
      {"truncate", [](const std::string& b) { return b.substr(0, b.size() * 2 / 3); }},
      {"empty new file", [](const std::string&) { return std::string(); }},
      {"reversed halves", [](const std::string& b) { return b.substr(b.size() / 2) + b.substr(0, b.size() / 2); }},
      {"padding bytes appended", [](const std::string& b) { return b + std::string(40, '\x03'); }},
      {"padding bytes cut", [](const std::string& b) { return b.substr(0, b.find_last_not_of('\x03') + 1); }},
      {"unrelated", [](const std::string& b) { return RandomBytes(b.size() + 100, 99); }},
  };
  return edits;
}

struct Base {
  const char* name;
  std::string bytes;
};

std::vector<Base> Bases() {
  std::string repeated;
  // 40 pieces of 48 bytes make 1920 bytes, so pieces and blocks line up at block length 48, while
  // 4096 exceeds the whole base.
  for (int i = 0; i < 40; ++i) repeated += RandomBytes(48, static_cast<std::uint32_t>(i % 3));
  // 16384 divides evenly by 16, 1024 and 4096 but leaves 16 bytes at 48; 20000 leaves a short last
  // block at every tested length except 16.
  return {
      {"empty", ""},
      {"one short block", RandomBytes(5, 20)},
      {"random", RandomBytes(20000, 21)},
      {"random, whole blocks", RandomBytes(16384, 22)},
      {"repeated content", repeated},
      {"ends in padding bytes", RandomBytes(5000, 23) + std::string(11, '\x03')},
  };
}

}  // namespace

// For every base, edit and block length, the records rebuild exactly the new file: copies
// from the base, new bytes from the new file, in order, each byte once.
TEST(DeltaRoundTrip, RecordsRebuildTheNewFile) {
  for (const Base& base : Bases()) {
    for (const Edit& edit : Edits()) {
      std::string newBytes = edit.apply(base.bytes);
      for (int blockLength : {16, 48, 1024, 4096}) {
        deltatest::DeltaFiles files;
        std::vector<DeltaRecord> records;
        ASSERT_EQ(files.Delta(0, base.bytes, newBytes, blockLength, records), 0);
        bool ok = false;
        std::string rebuilt = deltatest::Rebuild(base.bytes, newBytes, records, ok);
        ASSERT_TRUE(ok) << base.name << " / " << edit.name << " / " << blockLength;
        ASSERT_EQ(rebuilt, newBytes) << base.name << " / " << edit.name << " / " << blockLength;
      }
    }
  }
}

// An identical file of unrepeated blocks, the last one whole or short, is one copy.
TEST(DeltaRoundTrip, IdenticalFilesAreOneCopy) {
  for (std::size_t size : {5, 16384, 20000}) {
    std::string base = RandomBytes(size, 24);
    deltatest::DeltaFiles files;
    std::vector<DeltaRecord> records;
    ASSERT_EQ(files.Delta(0, base, base, 16, records), 0);
    // At block length 16 the 20000-byte file has 1250 blocks, so neighbouring matches must be
    // merged into one record to pass.
    EXPECT_EQ(records, (std::vector<DeltaRecord>{{1, 0, static_cast<std::int32_t>(size), 0}})) << size;
  }
}

// In mode 1 every base block has one record in block order, and a found block's bytes
// are in the new file where the record says.
TEST(DeltaRoundTrip, Mode1FoundBlocksAreWhereTheRecordsSay) {
  const int blockLength = 48;
  for (const Base& base : Bases()) {
    for (const Edit& edit : Edits()) {
      std::string newBytes = edit.apply(base.bytes);
      deltatest::DeltaFiles files;
      std::vector<DeltaRecord> records;
      ASSERT_EQ(files.Delta(1, base.bytes, newBytes, blockLength, records), 0);
      std::size_t covered = 0;
      for (const DeltaRecord& r : records) {
        // A record must start where the previous one ended, so a short one can only come last: for
        // 20000 bytes, block 416 starts at 19968 and covers the final 32.
        ASSERT_EQ(static_cast<std::size_t>(r.blockIndex) * blockLength, covered) << base.name << " / " << edit.name;
        covered += static_cast<std::size_t>(r.length);
        // Type 0 marks a block that was not found; its length already counted towards covered, but
        // its offset is not checked.
        if (r.type == 0) continue;
        // Checked before substr, which would throw on an offset past the end and silently shorten
        // an overlong range.
        ASSERT_LE(static_cast<std::size_t>(r.offset) + r.length, newBytes.size()) << base.name << " / " << edit.name;
        EXPECT_EQ(newBytes.substr(r.offset, r.length), base.bytes.substr(r.blockIndex * blockLength, r.length))
            << base.name << " / " << edit.name;
      }
      // Catches missing records at the end, which the check inside the loop cannot see.
      EXPECT_EQ(covered, base.bytes.size()) << base.name << " / " << edit.name;
    }
  }
}
