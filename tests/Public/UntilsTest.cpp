#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "Untils/Untils.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

class UntilsTest : public ::testing::Test {
 protected:
  support::TempHome home;
};

// The program folder is the folder of the running executable, without a trailing '/'.
TEST_F(UntilsTest, ModuleDirIsTheExecutablesFolder) {
  char exe[PATH_MAX] = {};
  ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string path(exe);
  std::wstring dir = L"untouched";
  ASSERT_TRUE(Untils::GetModuleDir(dir));
  EXPECT_EQ(dir, W(path.substr(0, path.rfind('/'))));
}

// The data folder lies under ORVANEMGR_HOME and exists after either call.
TEST_F(UntilsTest, DataFolderIsCreatedUnderTheHome) {
  const std::wstring expected = W(home.Path() + "/data");
  EXPECT_EQ(Untils::CreateUserDocDir(), expected);
  std::wstring dir;
  ASSERT_TRUE(Untils::GetUserDocDir(dir));
  EXPECT_EQ(dir, expected);
  EXPECT_TRUE(plat::DirExists(home.Path() + "/data"));
}

struct DirCase {
  const char* name;
  std::string path;  // relative to the home unless absolute is false
  bool absolute;
  bool ok;
};

// Every missing folder of an absolute path is made; relative and empty paths make nothing;
// a file in the way fails; an existing tree is success.
TEST_F(UntilsTest, CreateDirPath) {
  support::WriteFile(home.File("afile"), "x");
  ASSERT_EQ(plat::MakeDirs(home.Path() + "/exists/deep"), 0);
  const DirCase cases[] = {
      {"nested", "a/b/c", true, true},
      {"trailing slash", "t/u/", true, true},
      {"existing tree", "exists/deep", true, true},
      {"under a file", "afile/sub", true, false},
      {"relative", "untils-relative-probe/b", false, false},
      {"empty", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.absolute ? home.Path() + "/" + c.path : c.path;
    EXPECT_EQ(Untils::CreateDirPath(W(path)), c.ok);
    if (c.ok) {
      EXPECT_TRUE(plat::DirExists(path));
    }
  }
  EXPECT_FALSE(plat::DirExists("untils-relative-probe"));
}

// A folder that cannot be made ends the walk with false; the folders made before stay.
TEST_F(UntilsTest, CreateDirPathStopsAtARefusal) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  ASSERT_EQ(plat::MakeDirs(home.Path() + "/locked"), 0);
  ASSERT_EQ(::chmod((home.Path() + "/locked").c_str(), 0500), 0);
  EXPECT_FALSE(Untils::CreateDirPath(W(home.Path() + "/locked/a/b")));
  EXPECT_FALSE(plat::DirExists(home.Path() + "/locked/a"));
  ::chmod((home.Path() + "/locked").c_str(), 0700);
}

// config.ini of the program folder: the per-user copy takes the writes, reads see them;
// an empty or missing value is false and leaves the output alone; values are cut to 1023.
TEST_F(UntilsTest, ReadConfigIni) {
  std::wstring dir;
  ASSERT_TRUE(Untils::GetModuleDir(dir));
  const std::wstring file = dir + L"/config.ini";
  ASSERT_TRUE(plat::WritePrivateProfileStringW(L"APP", L"LogLevel", L"3", file.c_str()));
  ASSERT_TRUE(plat::WritePrivateProfileStringW(L"ORVANEMGR", L"GateIDKey", L"", file.c_str()));
  ASSERT_TRUE(plat::WritePrivateProfileStringW(L"ORVANEMGR", L"Long", std::wstring(1100, L'x').c_str(), file.c_str()));
  EXPECT_FALSE(plat::FileExists(plat::ToUtf8(file)));  // the program folder's copy is not written

  std::wstring value = L"before";
  EXPECT_TRUE(Untils::ReadConfigIni(L"LogLevel", L"app", value));
  EXPECT_EQ(value, L"3");
  value = L"before";
  EXPECT_FALSE(Untils::ReadConfigIni(L"GateIDKey", L"ORVANEMGR", value));
  EXPECT_EQ(value, L"before");
  EXPECT_FALSE(Untils::ReadConfigIni(L"Missing", L"ORVANEMGR", value));
  EXPECT_EQ(value, L"before");
  EXPECT_TRUE(Untils::ReadConfigIni(L"Long", L"ORVANEMGR", value));
  EXPECT_EQ(value.size(), 1023u);
}

// The system's code page is UTF-8; bad bytes become U+FFFD.
TEST(AnsiToWideTest, ConvertsUtf8) {
  EXPECT_EQ(AnsiToWide("abc"), L"abc");
  EXPECT_EQ(AnsiToWide("温馨提示"), L"温馨提示");
  EXPECT_EQ(AnsiToWide(std::string("a\xff" "b")), L"a\xFFFD" L"b");
  EXPECT_EQ(AnsiToWide(""), L"");
}

}  // namespace
