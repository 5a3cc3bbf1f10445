#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Untils/IniFile.h"
#include "Untils/Untils.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace ini_file {

using Entries = std::map<std::wstring, std::wstring>;

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

class IniFileTest : public ::testing::Test {
 protected:
  CIniFile Ini(const std::string& name, const std::string& content) {
    support::WriteFile(home.File(name), content);
    CIniFile ini;
    ini.SetPath(W(home.File(name)));
    return ini;
  }

  support::TempHome home;
};

// SetPath keeps the path either way and tells whether it names an existing file; the
// file name's letter case does not matter.
TEST_F(IniFileTest, SetPathReportsAnExistingFile) {
  support::WriteFile(home.File("config.ini"), "[A]\n");
  struct Case {
    const char* name;
    std::string path;
    bool exists;
  } const cases[] = {
      {"same case", home.File("config.ini"), true},
      {"other case", home.File("Config.INI"), true},
      {"missing", home.File("none.ini"), false},
      {"folder", home.Path(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CIniFile ini;
    EXPECT_EQ(ini.SetPath(W(c.path)), c.exists);
    EXPECT_EQ(ini.GetPath(), W(c.path));
  }
}

// Values read back as written; missing file, section or key read empty; values are cut to
// 255 characters.
TEST_F(IniFileTest, ReadAndWriteStrings) {
  CIniFile ini;
  ini.SetPath(W(home.File("sub.ini")));
  EXPECT_EQ(ini.ReadString(L"AD", L"time"), L"");
  ini.WriteString(L"AD", L"time", L"3600000");
  ini.WriteString(L"AD", L"long", std::wstring(300, L'y'));
  EXPECT_EQ(ini.ReadString(L"ad", L"TIME"), L"3600000");
  EXPECT_EQ(ini.ReadString(L"AD", L"other"), L"");
  EXPECT_EQ(ini.ReadString(L"Missing", L"time"), L"");
  EXPECT_EQ(ini.ReadString(L"AD", L"long").size(), 255u);
}

// A section's lines become entries: the text before the first '=' is the key, a line
// without '=' is its own key and value, a later key overwrites an earlier one.
TEST_F(IniFileTest, ReadSectionSplitsLines) {
  const CIniFile ini = Ini("icons.ini", "[PIC_CONFIG]\na=1\nb=x=y\nc\n; note\na=2\n[Other]\nd=4\n");
  Entries entries{{L"stale", L"1"}};
  EXPECT_EQ(ini.ReadSection(L"PIC_CONFIG", entries), 3);
  EXPECT_EQ(entries, (Entries{{L"a", L"2"}, {L"b", L"x=y"}, {L"c", L"c"}}));
}

// A missing or empty section answers 0 and leaves the map as it was.
TEST_F(IniFileTest, ReadSectionOfNothingKeepsTheMap) {
  const CIniFile ini = Ini("icons.ini", "[Empty]\n[Full]\na=1\n");
  Entries entries{{L"kept", L"1"}};
  EXPECT_EQ(ini.ReadSection(L"Empty", entries), 0);
  EXPECT_EQ(ini.ReadSection(L"Missing", entries), 0);
  EXPECT_EQ(entries, (Entries{{L"kept", L"1"}}));
}

// Config.ini in the program folder is config.ini: a CIniFile write lands in the per-user
// copy, leaves the program folder's file (the shipped one, or none) as it was, and
// Untils::ReadConfigIni sees it.
TEST_F(IniFileTest, ProgramFolderFileGoesThroughTheOverlay) {
  std::wstring dir;
  ASSERT_TRUE(Untils::GetModuleDir(dir));
  const std::string shipped = plat::ToUtf8(dir) + "/Config.ini";
  const bool existed = plat::FileExists(shipped);
  const std::string before = support::ReadFile(shipped);
  CIniFile ini;
  ini.SetPath(dir + L"/Config.ini");
  ini.WriteString(L"USER_CONFIG", L"Already Scaned", L"1");
  EXPECT_EQ(ini.ReadString(L"USER_CONFIG", L"Already Scaned"), L"1");
  std::wstring value;
  EXPECT_TRUE(Untils::ReadConfigIni(L"Already Scaned", L"USER_CONFIG", value));
  EXPECT_EQ(value, L"1");
  EXPECT_EQ(plat::FileExists(shipped), existed);
  EXPECT_EQ(support::ReadFile(shipped), before);
}

}  // namespace ini_file
