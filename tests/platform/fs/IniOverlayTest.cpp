#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FsTestSupport.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

// A folder of its own inside the program folder (tests run in parallel there), with the
// program folder's copy of an ini file; removed afterwards.
class IniOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    sub = "fs-overlay-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    ASSERT_EQ(MakeDirs(JoinPath(ProgramDir(), sub)), 0);
    support::WriteFile(ProgramPath("Config.ini"),
                       "; installed\n[APP]\nLogLevel=1\nMode=base\n[PROXY_CONFIG]\ntype=0\n");
  }
  void TearDown() override { RemoveTree(JoinPath(ProgramDir(), sub)); }

  std::string ProgramPath(const std::string& name) { return JoinPath(ProgramDir(), sub + "/" + name); }
  std::string UserPath(const std::string& name) { return JoinPath(ConfigDir(), sub + "/" + name); }
  std::wstring Program(const std::string& name) { return FromUtf8(ProgramPath(name)); }

  std::vector<std::wstring> SectionNames(const std::wstring& file) {
    wchar_t buffer[1024];
    DWORD n = GetPrivateProfileSectionNamesW(buffer, 1024, file.c_str());
    return fstest::SplitList(buffer, n);
  }

  support::TempHome home;
  std::string sub;
};

}  // namespace

// Without a per-user copy the program folder's file is read as it is.
TEST_F(IniOverlayTest, ReadsProgramCopyAlone) {
  EXPECT_EQ(IniGetString(Program("Config.ini"), L"APP", L"Mode"), L"base");
  EXPECT_EQ(IniGetInt(Program("Config.ini"), L"APP", L"LogLevel", 0), 1);
  EXPECT_FALSE(FileExists(UserPath("Config.ini")));
}

// A write lands in the per-user copy only; reads then take each key from the per-user copy
// when it has it and from the program folder's copy otherwise.
TEST_F(IniOverlayTest, WriteGoesPerUserAndReadsFallBackKeyByKey) {
  const std::string installed = support::ReadFile(ProgramPath("Config.ini"));
  ASSERT_TRUE(IniSetString(Program("Config.ini"), L"APP", L"Mode", L"user"));
  ASSERT_TRUE(IniSetString(Program("Config.ini"), L"USER_CONFIG", L"Already Scaned", L"1"));
  EXPECT_EQ(support::ReadFile(ProgramPath("Config.ini")), installed);
  EXPECT_EQ(support::ReadFile(UserPath("Config.ini")), "[APP]\nMode=user\n\n[USER_CONFIG]\nAlready Scaned=1\n");
  EXPECT_EQ(IniGetString(Program("Config.ini"), L"APP", L"Mode"), L"user");
  EXPECT_EQ(IniGetString(Program("Config.ini"), L"APP", L"LogLevel"), L"1");
  EXPECT_EQ(IniGetString(Program("Config.ini"), L"PROXY_CONFIG", L"type"), L"0");
  EXPECT_EQ(IniGetString(Program("Config.ini"), L"USER_CONFIG", L"Already Scaned"), L"1");
}

// Deleting a key deletes the per-user value, and the installed value shows again.
TEST_F(IniOverlayTest, DeletedUserKeyShowsProgramValue) {
  ASSERT_TRUE(IniSetString(Program("Config.ini"), L"APP", L"Mode", L"user"));
  ASSERT_EQ(WritePrivateProfileStringW(L"APP", L"Mode", nullptr, Program("Config.ini").c_str()), TRUE);
  EXPECT_EQ(IniGetString(Program("Config.ini"), L"APP", L"Mode"), L"base");
}

// Section names, key names and whole sections merge both copies, per-user names first.
TEST_F(IniOverlayTest, ListingsMergeBothCopies) {
  std::wstring file = Program("Config.ini");
  ASSERT_TRUE(IniSetString(file, L"app", L"Extra", L"e"));
  ASSERT_TRUE(IniSetString(file, L"app", L"MODE", L"user"));
  ASSERT_TRUE(IniSetString(file, L"TMGR", L"k", L"v"));
  EXPECT_EQ(SectionNames(file), (std::vector<std::wstring>{L"app", L"TMGR", L"PROXY_CONFIG"}));
  EXPECT_EQ(fstest::KeyNames(file, L"APP"), (std::vector<std::wstring>{L"Extra", L"MODE", L"LogLevel"}));
  wchar_t buffer[256];
  DWORD n = GetPrivateProfileSectionW(L"APP", buffer, 256, file.c_str());
  EXPECT_EQ(fstest::SplitList(buffer, n), (std::vector<std::wstring>{L"Extra=e", L"MODE=user", L"LogLevel=1"}));
}

// The client's spellings of one file name reach the same file, in the program folder as
// in the per-user copy.
TEST_F(IniOverlayTest, FileNamesIgnoreCase) {
  EXPECT_EQ(IniGetString(Program("config.ini"), L"APP", L"Mode"), L"base");
  ASSERT_TRUE(IniSetString(Program("CONFIG.INI"), L"APP", L"Mode", L"upper"));
  EXPECT_TRUE(FileExists(UserPath("CONFIG.INI")));
  ASSERT_TRUE(IniSetString(Program("config.ini"), L"APP", L"Other", L"lower"));
  std::vector<DirEntry> entries;
  ASSERT_EQ(ListDir(JoinPath(ConfigDir(), sub), &entries), ERROR_SUCCESS);
  int iniFiles = 0;
  for (const DirEntry& e : entries) iniFiles += e.name[0] != '.';
  EXPECT_EQ(iniFiles, 1);
  EXPECT_EQ(IniGetString(Program("Config.ini"), L"APP", L"Mode"), L"upper");
  EXPECT_EQ(IniGetString(Program("Config.ini"), L"APP", L"Other"), L"lower");
}

// In the per-user folders names ignore case too, without any overlay.
TEST_F(IniOverlayTest, PerUserFoldersIgnoreCaseWithoutOverlay) {
  std::string account = JoinPath(DataDir(), "13800000000");
  ASSERT_EQ(MakeDirs(account), 0);
  ASSERT_TRUE(IniSetString(FromUtf8(account + "/OrvaneSet.ini"), L"ORVANETRAY", L"TransferTips", L"1"));
  EXPECT_EQ(IniGetString(FromUtf8(account + "/orvaneset.ini"), L"orvanetray", L"transfertips"), L"1");
  EXPECT_EQ(IniGetString(FromUtf8(DataDir() + "/13800000000/ORVANESET.INI"), L"ORVANETRAY", L"TransferTips"), L"1");
  EXPECT_FALSE(DirExists(JoinPath(ConfigDir(), "13800000000")));
}

// Kept reads see every change of either copy made behind the profile functions' back: an
// in-place rewrite that keeps size and stamp, a per-user copy appearing under another
// spelling, renamed away, its folder removed and made again.
TEST_F(IniOverlayTest, ReadsSeeEveryChangeOfEitherCopy) {
  const std::wstring file = Program("Config.ini");
  const std::string userFolder = JoinPath(ConfigDir(), sub);
  ASSERT_EQ(MakeDirs(userFolder), 0);
  auto mode = [&] { return IniGetString(file, L"APP", L"Mode"); };
  EXPECT_EQ(mode(), L"base");
  EXPECT_EQ(mode(), L"base");

  struct stat before{};
  ASSERT_EQ(stat(ProgramPath("Config.ini").c_str(), &before), 0);
  support::WriteFile(ProgramPath("Config.ini"), "; installed\n[APP]\nLogLevel=1\nMode=BASE\n[PROXY_CONFIG]\ntype=0\n");
  const timespec stamps[2] = {before.st_mtim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, ProgramPath("Config.ini").c_str(), stamps, 0), 0);
  EXPECT_EQ(mode(), L"BASE") << "same size, same stamp";

  support::WriteFile(userFolder + "/CONFIG.ini", "[APP]\nMode=user\n");
  EXPECT_EQ(mode(), L"user") << "per-user copy appeared";
  ASSERT_EQ(rename((userFolder + "/CONFIG.ini").c_str(), (userFolder + "/Config.old").c_str()), 0);
  EXPECT_EQ(mode(), L"BASE") << "per-user copy renamed away";

  ASSERT_EQ(RemoveTree(userFolder), ERROR_SUCCESS);
  EXPECT_EQ(mode(), L"BASE");
  ASSERT_EQ(MakeDirs(userFolder), 0);
  support::WriteFile(userFolder + "/config.INI", "[APP]\nMode=again\n");
  EXPECT_EQ(mode(), L"again") << "folder made again";
  EXPECT_EQ(mode(), L"again");
}
