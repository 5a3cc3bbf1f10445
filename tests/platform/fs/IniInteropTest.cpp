/*
 * Checks that ini files pass both ways between the profile functions and python3's configparser.
 * One test writes a table of values here and compares it with what a Python script dumps; the
 * other lets Python write a file, reads it here, changes one value and dumps it again. Both
 * scripts get the file's path as their only argument, and the fixture skips the tests when python3
 * cannot import configparser.
 */
#include <gtest/gtest.h>

#include "FsTestSupport.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

// Prints every section and option of an ini file as "section|key|value" lines, in order.
const char kDumpScript[] =
    "import configparser, sys\n"
    "c = configparser.ConfigParser(interpolation=None)\n"
    "c.optionxform = str\n"
    "c.read(sys.argv[1], encoding='utf-8-sig')\n"
    "for s in c.sections():\n"
    "    for k, v in c.items(s):\n"
    "        print(s + '|' + k + '|' + v)\n";

// Writes one file with configparser's own layout ("key = value").
const char kWriteScript[] =
    "import configparser, sys\n"
    "c = configparser.ConfigParser(interpolation=None)\n"
    "c.optionxform = str\n"
    "c['SDK'] = {'Version': '2.5', 'Url': 'https://host/p?a=b', 'Name': '下载 folder', 'Empty': ''}\n"
    "c['Other'] = {'n': '42'}\n"
    "with open(sys.argv[1], 'w', encoding='utf-8') as f:\n"
    "    c.write(f)\n";

struct Value {
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* value;
};

// Rows of one section must stay together: the dump goes section by section, so an SDK row placed
// after Other would be expected last but printed among the SDK lines. Values carry no blanks at
// their ends, since configparser strips them.
const Value kValues[] = {
    {L"SDK", L"Version", L"1.0"},
    {L"SDK", L"Url", L"https://host/p?a=b"},
    {L"SDK", L"Path", L"/home/user/下载"},
    {L"SDK", L"Spaces", L"a  b"},
    {L"SDK", L"Empty", L""},
    {L"Other", L"n", L"-3"},
    {L"Third Section", L"key with spaces", L"x"},
};

class IniInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Importing the module, not just starting python3, proves that the scripts can run; a skip in
    // SetUp also keeps the test body from running.
    if (support::RunProgram({"python3", "-c", "import configparser"}).exitCode != 0) {
      GTEST_SKIP() << "python3 is not available";
    }
  }

  std::string Python(const char* script, const std::string& path) {
    support::ProgramRun run = support::RunProgram({"python3", "-c", script, path});
    // A failed script is recorded without ending the test, and its output serves as the message.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
  }

  support::TempHome home;
  support::TempDir dir;
};

}  // namespace

// A plain file written here reads back identically through python3's configparser.
TEST_F(IniInteropTest, WrittenFileReadsInConfigparser) {
  std::wstring file = FromUtf8(dir.File("out.ini"));
  std::string expected;
  for (const Value& v : kValues) {
    ASSERT_TRUE(IniSetString(file, v.section, v.key, v.value));
    expected += ToUtf8(v.section) + "|" + ToUtf8(v.key) + "|" + ToUtf8(v.value) + "\n";
  }
  // One comparison of the whole text also catches extra, lost or reordered keys; the empty value
  // must show as "SDK|Empty|".
  EXPECT_EQ(Python(kDumpScript, dir.File("out.ini")), expected);
}

// A file in configparser's layout reads here with the same values.
TEST_F(IniInteropTest, ConfigparserFileReadsHere) {
  Python(kWriteScript, dir.File("in.ini"));
  std::wstring file = FromUtf8(dir.File("in.ini"));
  EXPECT_EQ(IniGetString(file, L"SDK", L"Version"), L"2.5");
  // The lower-case names must find [SDK] and Url, and the value must keep the second '=' in
  // "p?a=b".
  EXPECT_EQ(IniGetString(file, L"sdk", L"url"), L"https://host/p?a=b");
  EXPECT_EQ(IniGetString(file, L"SDK", L"Name"), L"下载 folder");
  // The default "d" tells an empty value from a missing key, which would return "d".
  EXPECT_EQ(IniGetString(file, L"SDK", L"Empty", L"d"), L"");
  EXPECT_EQ(IniGetInt(file, L"Other", L"n", 0), 42);
  EXPECT_EQ(fstest::KeyNames(file, L"SDK"), (std::vector<std::wstring>{L"Version", L"Url", L"Name", L"Empty"}));
  // Rewriting one value keeps the file readable by configparser with the other values.
  ASSERT_TRUE(IniSetString(file, L"SDK", L"Version", L"3.0"));
  EXPECT_EQ(Python(kDumpScript, dir.File("in.ini")),
            "SDK|Version|3.0\nSDK|Url|https://host/p?a=b\nSDK|Name|下载 folder\nSDK|Empty|\nOther|n|42\n");
}
