#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

#include "Untils/ZipFolder.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace zip_folder {

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

class ZipFolderTest : public ::testing::Test {
 protected:
  std::string Abs(const std::string& relative) const { return dir.File(relative); }
  void Make(const std::string& relative) { ASSERT_EQ(plat::MakeDirs(Abs(relative)), 0); }
  support::TempDir dir;
};

// Folders are kept as entries (empty ones and those without write permission included)
// with their files; links to folders and files outside are left out and not followed;
// the archive's missing folders are made.
TEST_F(ZipFolderTest, PacksFoldersAndLeavesLinksOut) {
  Make("in/logs/old");
  Make("in/empty");
  Make("in/locked");
  Make("outside");
  support::WriteFile(Abs("in/top.txt"), "top");
  support::WriteFile(Abs("in/logs/Mgr.log"), std::string(100000, 'L'));
  support::WriteFile(Abs("in/logs/old/a.log"), "a");
  support::WriteFile(Abs("in/locked/inner.txt"), "inner");
  support::WriteFile(Abs("outside/secret.txt"), "secret");
  ASSERT_EQ(::chmod(Abs("in/locked").c_str(), 0555), 0);
  ASSERT_EQ(::symlink(Abs("outside").c_str(), Abs("in/logs/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink(Abs("outside/secret.txt").c_str(), Abs("in/filelink").c_str()), 0);

  const std::string archive = Abs("made/on/the/way/fb.zip");
  ASSERT_TRUE(ZipFolder(W(archive), W(Abs("in"))));
  const std::set<std::string> expected = {"empty/",       "locked/",   "locked/inner.txt", "logs/",
                                          "logs/Mgr.log", "logs/old/", "logs/old/a.log",   "top.txt"};
  EXPECT_EQ(support::ZipEntryNames(archive), expected);
  const support::ProgramRun body = support::RunProgram({"unzip", "-p", archive, "logs/Mgr.log"});
  EXPECT_EQ(body.output, std::string(100000, 'L'));
  ::chmod(Abs("in/locked").c_str(), 0755);
}

// A trailing '/' on the folder changes nothing; an empty folder gives an empty archive.
TEST_F(ZipFolderTest, TrailingSlashAndEmptyFolder) {
  Make("in/sub");
  support::WriteFile(Abs("in/sub/f"), "f");
  ASSERT_TRUE(ZipFolder(W(Abs("a.zip")), W(Abs("in/"))));
  EXPECT_EQ(support::ZipEntryNames(Abs("a.zip")), (std::set<std::string>{"sub/", "sub/f"}));
  Make("none");
  ASSERT_TRUE(ZipFolder(W(Abs("b.zip")), W(Abs("none"))));
  EXPECT_TRUE(plat::FileExists(Abs("b.zip")));
}

// No archive for a missing folder, an empty name, a folder that is a link, or an archive
// path that cannot be made.
TEST_F(ZipFolderTest, Refusals) {
  Make("real");
  support::WriteFile(Abs("blocker"), "x");
  ASSERT_EQ(::symlink(Abs("real").c_str(), Abs("linked").c_str()), 0);
  EXPECT_FALSE(ZipFolder(W(Abs("1.zip")), W(Abs("missing"))));
  EXPECT_FALSE(ZipFolder(W(Abs("2.zip")), L""));
  EXPECT_FALSE(ZipFolder(W(Abs("3.zip")), W(Abs("linked"))));
  EXPECT_FALSE(ZipFolder(W(Abs("blocker/4.zip")), W(Abs("real"))));
  for (const char* name : {"1.zip", "2.zip", "3.zip"}) EXPECT_FALSE(plat::FileExists(Abs(name))) << name;
}

// A file that cannot be read is tried ten times, 500 ms apart on the process clock, and
// then the packing fails with the partial archive left behind.
TEST_F(ZipFolderTest, UnreadableFileIsRetriedThenFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  Make("in");
  support::WriteFile(Abs("in/closed"), "c");
  ASSERT_EQ(::chmod(Abs("in/closed").c_str(), 0), 0);
  support::ManualClock clock;
  support::ProcessClockScope scope(clock);
  const std::uint64_t start = clock.TickCount64();
  EXPECT_FALSE(ZipFolder(W(Abs("p.zip")), W(Abs("in"))));
  EXPECT_EQ(clock.TickCount64() - start, 9u * 500u);
  EXPECT_TRUE(plat::FileExists(Abs("p.zip")));
}

}  // namespace zip_folder
