/*
 * Checks the registry calls, which keep keys and values as sections and lines of ini text, one
 * file per root. The tests write through Registry, then check the result by reading it back, by
 * listing names, or by comparing the stored text itself. The fixture gives each test its own
 * temporary home, so no test sees keys left by another, and within a test the calls build on each
 * other in order. Besides plain round trips, the tests pin how a missing entry, an entry of
 * another type and an unusable name are reported.
 */
#include <gtest/gtest.h>

#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

// The stored section header keeps this spelling, so the tests that compare whole file texts repeat
// it and must change along with it.
constexpr wchar_t kKey[] = L"Software\\Veltrane\\Orvanemgr";

class RegistryTest : public ::testing::Test {
 protected:
  // Googletest builds a new fixture object for each test, so this member is made before the test
  // body runs and destroyed after it.
  support::TempHome home;

  // Reads the file without going through Registry, so a mistake made alike in writing and reading
  // still shows.
  std::string UserStore() { return support::ReadFile(JoinPath(ConfigDir(), "registry.ini")); }

  // A failed listing is recorded as a test failure here, but the test goes on with whatever names
  // were filled in.
  std::vector<std::wstring> SubKeys(const wchar_t* key) {
    std::vector<std::wstring> names;
    EXPECT_EQ(Registry::EnumSubKeys(HKEY_CURRENT_USER, key, &names), ERROR_SUCCESS);
    return names;
  }
};

}  // namespace

// Strings and DWORDs read back with their type; the stored text shows the type.
TEST_F(RegistryTest, ValuesKeepTheirType) {
  EXPECT_EQ(Registry::SetString(HKEY_CURRENT_USER, kKey, L"LastAccount", L"13800000000"), ERROR_SUCCESS);
  EXPECT_EQ(Registry::SetDword(HKEY_CURRENT_USER, kKey, L"Port", 0x12), ERROR_SUCCESS);
  // The text 18 is the same number as the DWORD 0x12 above, so only the stored type can tell the
  // two values apart.
  EXPECT_EQ(Registry::SetString(HKEY_CURRENT_USER, kKey, L"Numeric", L"18"), ERROR_SUCCESS);
  // The whole text is compared, so the order of the lines counts too: they stand as they were set,
  // and 0x12 is padded to eight hex digits, 00000012.
  EXPECT_EQ(UserStore(),
            "[Software\\Veltrane\\Orvanemgr]\nLastAccount=sz:13800000000\nPort=dword:00000012\nNumeric=sz:18\n");
  std::wstring s;
  DWORD d = 0;
  EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, kKey, L"LastAccount", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, L"13800000000");
  EXPECT_EQ(Registry::GetDword(HKEY_CURRENT_USER, kKey, L"Port", &d), ERROR_SUCCESS);
  EXPECT_EQ(d, 0x12u);
  // Asking for the wrong type gives the same error as a missing value; the string 18 is not
  // converted to a number.
  EXPECT_EQ(Registry::GetDword(HKEY_CURRENT_USER, kKey, L"Numeric", &d), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, kKey, L"Port", &s), ERROR_FILE_NOT_FOUND);
  // The largest DWORD must survive the trip through hex text, and it is read back under a name in
  // other case.
  EXPECT_EQ(Registry::SetDword(HKEY_CURRENT_USER, kKey, L"Max", 0xFFFFFFFFu), ERROR_SUCCESS);
  EXPECT_EQ(Registry::GetDword(HKEY_CURRENT_USER, kKey, L"max", &d), ERROR_SUCCESS);
  EXPECT_EQ(d, 0xFFFFFFFFu);
}

// String values come back exactly: blanks at either end, '=', quotes, non-ASCII text.
TEST_F(RegistryTest, StringsSurviveExactly) {
  // The last entry looks like a type prefix itself and must come back whole, not as x.
  const wchar_t* values[] = {L"", L"  padded  ", L"a=b", L"\"quoted\"", L"'q'", L"下载目录", L"; not a comment", L"sz:x"};
  for (const wchar_t* v : values) {
    SCOPED_TRACE(ToUtf8(v));
    ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, kKey, L"v", v), ERROR_SUCCESS);
    // Starting from a different text keeps the empty-string case from passing when the call leaves
    // its output untouched.
    std::wstring back = L"unset";
    EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, kKey, L"v", &back), ERROR_SUCCESS);
    EXPECT_EQ(back, v);
  }
}

// Key paths and value names are found without case; a trailing backslash names the same key.
TEST_F(RegistryTest, NamesIgnoreCase) {
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, L"SOFTWARE\\Veltrane", L"CertNotBefore", L"t"), ERROR_SUCCESS);
  std::wstring s;
  EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, L"software\\VELTRANE\\", L"certnotbefore", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, L"t");
  // Writing under another spelling replaces the value in place: the section and the name keep the
  // spelling of the first write, and no second line appears.
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, L"Software\\Veltrane", L"CERTNOTBEFORE", L"u"), ERROR_SUCCESS);
  EXPECT_EQ(UserStore(), "[SOFTWARE\\Veltrane]\nCertNotBefore=sz:u\n");
}

// The unnamed default value is stored under a fixed name and listed with an empty name.
TEST_F(RegistryTest, DefaultValue) {
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, kKey, L"", L"default"), ERROR_SUCCESS);
  ASSERT_EQ(Registry::SetDword(HKEY_CURRENT_USER, kKey, L"n", 1), ERROR_SUCCESS);
  std::wstring s;
  EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, kKey, L"", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, L"default");
  std::vector<std::wstring> names;
  EXPECT_EQ(Registry::EnumValueNames(HKEY_CURRENT_USER, kKey, &names), ERROR_SUCCESS);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"n"}));
  // The leading newline in the search makes sure the @ starts a line of its own.
  EXPECT_NE(UserStore().find("\n@=sz:default\n"), std::string::npos);
}

// Keys exist through their own section or any key below them; sub-keys list the next part
// of the path once each.
TEST_F(RegistryTest, KeysAndSubKeys) {
  EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, L"Software"));
  ASSERT_EQ(Registry::CreateKey(HKEY_CURRENT_USER, L"Software\\Veltrane\\OrvaneLogConfig\\MgrUI.log"), ERROR_SUCCESS);
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, L"Software\\Veltrane\\OrvaneLogConfig\\SDK.log", L"file_count", L"5"),
            ERROR_SUCCESS);
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, L"software\\veltrane\\orvanemgr", L"Version", L"1.0"), ERROR_SUCCESS);
  // Creating a key that exists under another case succeeds and adds nothing; the listing below
  // still shows one MgrUI.log, in its first spelling.
  ASSERT_EQ(Registry::CreateKey(HKEY_CURRENT_USER, L"Software\\Veltrane\\OrvaneLogConfig\\mgrui.LOG"), ERROR_SUCCESS);
  EXPECT_TRUE(Registry::KeyExists(HKEY_CURRENT_USER, L"Software"));
  EXPECT_TRUE(Registry::KeyExists(HKEY_CURRENT_USER, L"SOFTWARE\\veltrane"));
  // Parts of a path match whole: Velt is only the beginning of Veltrane, so it is no key.
  EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, L"Software\\Velt"));
  // An empty path lists the top of the root. Software and software were both written, yet they
  // count as one key.
  EXPECT_EQ(SubKeys(L""), std::vector<std::wstring>{L"Software"});
  EXPECT_EQ(SubKeys(L"Software\\Veltrane"), (std::vector<std::wstring>{L"OrvaneLogConfig", L"orvanemgr"}));
  EXPECT_EQ(SubKeys(L"Software\\Veltrane\\OrvaneLogConfig"), (std::vector<std::wstring>{L"MgrUI.log", L"SDK.log"}));
  EXPECT_EQ(SubKeys(L"Software\\Veltrane\\orvanemgr"), std::vector<std::wstring>{});
  std::vector<std::wstring> names;
  EXPECT_EQ(Registry::EnumSubKeys(HKEY_CURRENT_USER, L"Missing", &names), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Registry::EnumValueNames(HKEY_CURRENT_USER, L"Missing", &names), ERROR_FILE_NOT_FOUND);
  // Software exists only through the keys below it, so listing its values succeeds with none,
  // unlike the missing key above.
  EXPECT_EQ(Registry::EnumValueNames(HKEY_CURRENT_USER, L"Software", &names), ERROR_SUCCESS);
  EXPECT_TRUE(names.empty());
}

// Deleting a key takes the keys below it but not a sibling whose name starts the same way.
TEST_F(RegistryTest, DeleteKeyTakesSubKeysOnly) {
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, L"A\\B", L"v", L"1"), ERROR_SUCCESS);
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, L"A\\B\\C\\D", L"v", L"2"), ERROR_SUCCESS);
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, L"A\\BC", L"v", L"3"), ERROR_SUCCESS);
  EXPECT_EQ(Registry::DeleteKey(HKEY_CURRENT_USER, L"a\\b"), ERROR_SUCCESS);
  EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, L"A\\B"));
  // This key had no values and existed only through D below it, so it goes as well.
  EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, L"A\\B\\C"));
  std::wstring s;
  EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, L"A\\BC", L"v", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, L"3");
  EXPECT_EQ(Registry::DeleteKey(HKEY_CURRENT_USER, L"A\\B"), ERROR_FILE_NOT_FOUND);
}

// Deleting ignores case like reading does, a second delete reports not found, and the key stays
// while b is still in it.
TEST_F(RegistryTest, DeleteValue) {
  ASSERT_EQ(Registry::SetString(HKEY_CURRENT_USER, kKey, L"a", L"1"), ERROR_SUCCESS);
  ASSERT_EQ(Registry::SetDword(HKEY_CURRENT_USER, kKey, L"b", 2), ERROR_SUCCESS);
  EXPECT_EQ(Registry::DeleteValue(HKEY_CURRENT_USER, kKey, L"A"), ERROR_SUCCESS);
  EXPECT_EQ(Registry::DeleteValue(HKEY_CURRENT_USER, kKey, L"a"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Registry::DeleteValue(HKEY_CURRENT_USER, L"Missing", L"a"), ERROR_FILE_NOT_FOUND);
  std::wstring s;
  EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, kKey, L"a", &s), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Registry::KeyExists(HKEY_CURRENT_USER, kKey));
}

// Nothing is read or written where a path or name cannot be stored faithfully.
TEST_F(RegistryTest, InvalidParametersTable) {
  struct Case {
    const char* name;
    HKEY root;
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* text;
  } cases[] = {
      {"unknown root", static_cast<HKEY>(0x80000000u), L"K", L"v", L"x"},
      {"empty key", HKEY_CURRENT_USER, L"", L"v", L"x"},
      {"leading backslash", HKEY_CURRENT_USER, L"\\K", L"v", L"x"},
      {"empty part", HKEY_CURRENT_USER, L"A\\\\B", L"v", L"x"},
      {"] in key", HKEY_CURRENT_USER, L"A]B", L"v", L"x"},
      {"LF in key", HKEY_CURRENT_USER, L"A\nB", L"v", L"x"},
      {"= in name", HKEY_CURRENT_USER, L"K", L"a=b", L"x"},
      {"[ starts name", HKEY_CURRENT_USER, L"K", L"[a", L"x"},
      {"; starts name", HKEY_CURRENT_USER, L"K", L";a", L"x"},
      {"blank ends name", HKEY_CURRENT_USER, L"K", L"a ", L"x"},
      {"@ name", HKEY_CURRENT_USER, L"K", L"@", L"x"},
      {"LF in string", HKEY_CURRENT_USER, L"K", L"v", L"a\nb"},
      {"CR in string", HKEY_CURRENT_USER, L"K", L"v", L"a\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Registry::SetString(c.root, c.key, c.value, c.text), ERROR_INVALID_PARAMETER);
    std::wstring s;
    // Rows with the text x have their fault in the root, key or name, so reading and SetDword must
    // refuse them too. In the last two rows only the text is bad, and those calls take no text.
    if (std::wstring_view(c.text) == L"x") {
      EXPECT_EQ(Registry::GetString(c.root, c.key, c.value, &s), ERROR_INVALID_PARAMETER);
      EXPECT_EQ(Registry::SetDword(c.root, c.key, c.value, 1), ERROR_INVALID_PARAMETER);
    }
  }
  EXPECT_EQ(Registry::CreateKey(HKEY_CURRENT_USER, L""), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Registry::DeleteKey(HKEY_CURRENT_USER, L""), ERROR_INVALID_PARAMETER);
  // Refused calls must leave no trace, not even an empty section header.
  EXPECT_EQ(UserStore(), "");
}

// The two roots are separate files in their own folders.
TEST_F(RegistryTest, RootsAreSeparateStores) {
  ASSERT_EQ(Registry::SetString(HKEY_LOCAL_MACHINE, kKey, L"Path", L"/opt/x"), ERROR_SUCCESS);
  std::wstring s;
  EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, kKey, L"Path", &s), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Registry::GetString(HKEY_LOCAL_MACHINE, kKey, L"Path", &s), ERROR_SUCCESS);
  EXPECT_EQ(support::ReadFile(JoinPath(MachineConfigDir(), "machine-registry.ini")),
            "[Software\\Veltrane\\Orvanemgr]\nPath=sz:/opt/x\n");
  // The failed read above must not have created the key under the user's root.
  EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, kKey));
}

// A value written by hand without a type prefix reads as a string.
TEST_F(RegistryTest, HandWrittenValueReadsAsString) {
  // The blanks around the equals sign are not part of the name or the value.
  support::WriteFile(JoinPath(ConfigDir(), "registry.ini"), "[K]\nplain = some text\nnum=dword:zz\n");
  std::wstring s;
  DWORD d = 0;
  EXPECT_EQ(Registry::GetString(HKEY_CURRENT_USER, L"K", L"plain", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, L"some text");
  // The prefix is right but zz is not hex, so the value counts as not found rather than as zero.
  EXPECT_EQ(Registry::GetDword(HKEY_CURRENT_USER, L"K", L"num", &d), ERROR_FILE_NOT_FOUND);
}
