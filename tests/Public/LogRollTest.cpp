#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Log/LogFile.h"
#include "Log/LogRoll.h"
#include "LogTestSupport.h"
#include "QuorelSdk/SdkSetup.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

class LogRollTest : public ::testing::Test {
 protected:
  mgrlog::FileTarget Target(int fileCount, std::uint64_t maxBytes) const {
    return {live, fileCount, maxBytes,
            [](const std::string& path, int count) { mgrlog::RollOver(path, count, &ZipHistoryLog); }};
  }
  std::string Archive(int n) const { return mgrlog::ArchivePath(live, n); }
  // An archive standing in for an older one: its marker text in a file of its number.
  void PlantArchive(int n) const { support::WriteFile(Archive(n), "old" + std::to_string(n)); }

  support::TempDir dir;
  const std::string live = dir.File("MgrUI.log");
};

// Every byte on disk is nibble-swapped, the CR LF added after each block included; the
// caller's text becomes what was written.
TEST_F(LogRollTest, BlocksAreSwappedAndEndWithLineBreak) {
  std::string first = "J\r\n";
  std::string second = "ok";
  mgrlog::AppendBlock(Target(5, 1 << 20), first);
  mgrlog::AppendBlock(Target(5, 1 << 20), second);
  EXPECT_EQ(first, "\xA4\xD0\xA0\xD0\xA0");
  EXPECT_EQ(support::ReadFile(live), "\xA4\xD0\xA0\xD0\xA0\xF6\xB6\xD0\xA0");
  EXPECT_EQ(UnswappedFile(live), "J\r\n\r\nok\r\n");
}

// With a tiny size limit every block rolls the file over: the archives are sound gzip
// files that swap back to the blocks, the newest in the highest number once all are taken.
TEST_F(LogRollTest, RollsOverIntoGzipArchives) {
  const std::string blocks[] = {"first block of records", "second block of records", "third block",
                                "fourth block"};
  for (std::string block : blocks) mgrlog::AppendBlock(Target(3, 8), block);

  EXPECT_FALSE(plat::FileExists(live));
  EXPECT_FALSE(plat::FileExists(Archive(3)));
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(std::system(("gzip -t '" + Archive(n) + "'").c_str()), 0);
  }
  EXPECT_EQ(UnswappedArchive(Archive(1)), "third block\r\n");
  EXPECT_EQ(UnswappedArchive(Archive(2)), "fourth block\r\n");
}

// Where the new archive goes, given the archives already there.
TEST_F(LogRollTest, ArchiveNumbering) {
  struct Case {
    const char* name;
    int fileCount;
    std::vector<int> present;
    int expectedNew;
    std::vector<std::pair<int, std::string>> afterwards;  // older archives and their markers
  } const cases[] = {
      {"all taken: 1 dropped, the rest move down", 5, {1, 2, 3, 4}, 4, {{1, "old2"}, {2, "old3"}, {3, "old4"}}},
      {"a gap is filled first", 5, {1, 3}, 2, {{1, "old1"}, {3, "old3"}}},
      {"a file count of 1 writes number 0", 1, {0}, 0, {}},
      {"none yet", 5, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 0; n <= 5; ++n) plat::RemoveFile(Archive(n));
    for (int n : c.present) PlantArchive(n);
    support::WriteFile(live, "live text");

    mgrlog::RollOver(live, c.fileCount, &ZipHistoryLog);

    EXPECT_FALSE(plat::FileExists(live));
    EXPECT_EQ(plat::FileExists(Archive(c.fileCount)), false);
    EXPECT_EQ(std::system(("gzip -t '" + Archive(c.expectedNew) + "'").c_str()), 0);
    for (const auto& [n, marker] : c.afterwards) EXPECT_EQ(support::ReadFile(Archive(n)), marker) << n;
  }
}

// A file exactly at the limit stays; one byte more is rolled over.
TEST_F(LogRollTest, LimitIsExclusive) {
  struct Case {
    std::string text;  // written with its CR LF
    bool rolled;
  } const cases[] = {{"12345678", false}, {"123456789", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    plat::RemoveFile(live);
    plat::RemoveFile(Archive(1));
    std::string text = c.text;
    mgrlog::AppendBlock(Target(5, 10), text);
    EXPECT_EQ(plat::FileExists(live), !c.rolled);
    EXPECT_EQ(plat::FileExists(Archive(1)), c.rolled);
  }
}

void ArchiveNothing(const std::wstring&, const std::wstring&) {}

void ArchiveCut(const std::wstring& source, const std::wstring& target) {
  ZipHistoryLog(source, target);
  std::string bytes = support::ReadFile(plat::ToUtf8(target));
  support::WriteFile(plat::ToUtf8(target), bytes.substr(0, bytes.size() - 6));  // no complete trailer
}

void ArchivePlain(const std::wstring& source, const std::wstring& target) {
  support::WriteFile(plat::ToUtf8(target), support::ReadFile(plat::ToUtf8(source)));
}

// An archive that was not made, or not made whole, keeps the live file and every older
// archive where they were, and leaves no partial file behind.
TEST_F(LogRollTest, FailedArchiveKeepsLiveFile) {
  const mgrlog::Archiver failing[] = {&ArchiveNothing, &ArchiveCut, &ArchivePlain};
  for (mgrlog::Archiver archive : failing) {
    for (int n : {1, 2}) PlantArchive(n);
    support::WriteFile(live, "live text that must survive");

    mgrlog::RollOver(live, 3, archive);

    EXPECT_EQ(support::ReadFile(live), "live text that must survive");
    EXPECT_EQ(support::ReadFile(Archive(1)), "old1");
    EXPECT_EQ(support::ReadFile(Archive(2)), "old2");
    EXPECT_FALSE(plat::FileExists(live + ".gz-part"));
  }
}

}  // namespace
