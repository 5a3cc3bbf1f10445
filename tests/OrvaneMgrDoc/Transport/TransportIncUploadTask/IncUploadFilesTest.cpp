#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "IncUploadTaskFixture.h"
#include "Transfer/TempFiles.h"
#include "plat/Text.h"

namespace {

namespace fs = std::filesystem;

// The private folder is never one another user could have put in place: a link or a file
// in its place is refused, and a folder of this user open to others is closed.
TEST(IncUploadFilesTest, PrivateTempFolderRefusesWhatIsNotPrivate) {
  support::TempDir dir;
  ScopedTmpDir tmp(dir.File("tmp"));
  const std::string folder = dir.File("tmp/OrvaneMgr");

  fs::create_directories(dir.File("elsewhere"));
  fs::create_directory_symlink(dir.File("elsewhere"), folder);
  EXPECT_EQ(PrivateTempFolder(), L"");
  fs::remove(folder);
  support::WriteFile(folder, "a file");
  EXPECT_EQ(PrivateTempFolder(), L"");
  fs::remove(folder);

  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  EXPECT_EQ(PrivateTempFolder(), plat::FromUtf8(folder + "/"));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(IncUploadFilesTest, UniqueNamesWithinOneSecond) {
  plat::SYSTEMTIME now;
  now.wYear = 2026;
  now.wMonth = 3;
  now.wDay = 4;
  now.wHour = 5;
  now.wMinute = 6;
  now.wSecond = 7;
  const std::wstring first = UniqueTempName(L"/t/", now, L"outfile.txt");
  const std::wstring second = UniqueTempName(L"/t/", now, L"outfile.txt");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(L"/t/20260304050607_" + std::to_wstring(getpid()) + L"_", 0), 0u);
  EXPECT_TRUE(first.ends_with(L"_outfile.txt"));
}

}  // namespace
