#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "IncUploadTaskFixture.h"
#include "Transfer/TempFiles.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

namespace fs = std::filesystem;

// The working folder is this user's own: "OrvaneMgr-<uid>" in the temporary folder, one of
// this user open to others closed; when a link or a file holds that name (another user's
// doing), the per-user data folder's "tmp" serves instead, so nobody else can stop this
// user's incremental uploads.
TEST(IncUploadFilesTest, PrivateTempFolderIsThisUsersOwn) {
  support::TempDir dir;
  ScopedTmpDir tmp(dir.File("tmp"));
  const std::string folder = dir.File("tmp/OrvaneMgr-" + std::to_string(geteuid()));
  const std::string fallback = plat::JoinPath(plat::DataDir(), "tmp");

  fs::create_directories(dir.File("elsewhere"));
  fs::create_directory_symlink(dir.File("elsewhere"), folder);
  EXPECT_EQ(PrivateTempFolder(), plat::FromUtf8(fallback + "/"));
  fs::remove(folder);
  support::WriteFile(folder, "a file");
  EXPECT_EQ(PrivateTempFolder(), plat::FromUtf8(fallback + "/"));
  fs::remove(folder);
  struct stat st {};
  ASSERT_EQ(stat(fallback.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  EXPECT_EQ(PrivateTempFolder(), plat::FromUtf8(folder + "/"));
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
