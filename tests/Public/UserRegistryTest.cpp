#include <gtest/gtest.h>

#include <string>

#include "Untils/UserRegistry.h"
#include "plat/Registry.h"
#include "support/TempHome.h"

namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";

class UserRegistryTest : public ::testing::Test {
 protected:
  support::TempHome home;
};

// A written value reads back unchanged, without trailing characters.
TEST_F(UserRegistryTest, RoundTrip) {
  ASSERT_TRUE(WriteRegString(kKey, L"LastAccount", L"13800000000"));
  std::wstring value = L"previous";
  ASSERT_TRUE(ReadUserRegString(kKey, L"LastAccount", value));
  EXPECT_EQ(value, L"13800000000");
  ASSERT_TRUE(WriteRegString(kKey, L"LastAccount", L"账号"));
  ASSERT_TRUE(ReadUserRegString(L"software\\veltrane\\ORVANEMGR", L"lastaccount", value));
  EXPECT_EQ(value, L"账号");
}

// Values up to 126 UTF-16 units are read; longer ones, missing ones and values of another
// type are not, and the output stays as it was.
TEST_F(UserRegistryTest, ReadRefusals) {
  ASSERT_TRUE(WriteRegString(kKey, L"Fits", std::wstring(126, L'a')));
  ASSERT_TRUE(WriteRegString(kKey, L"TooLong", std::wstring(127, L'a')));
  ASSERT_TRUE(WriteRegString(kKey, L"Pairs", std::wstring(64, L'\U0001F600')));  // 128 units
  ASSERT_EQ(plat::Registry::SetDword(plat::HKEY_CURRENT_USER, kKey, L"Number", 5), plat::ERROR_SUCCESS);
  std::wstring value;
  EXPECT_TRUE(ReadUserRegString(kKey, L"Fits", value));
  EXPECT_EQ(value.size(), 126u);
  struct Case {
    const wchar_t* key;
    const wchar_t* name;
  } const refused[] = {
      {kKey, L"TooLong"}, {kKey, L"Pairs"}, {kKey, L"Number"}, {kKey, L"Missing"}, {L"SOFTWARE\\Nobody", L"Fits"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    value = L"untouched";
    EXPECT_FALSE(ReadUserRegString(c.key, c.name, value));
    EXPECT_EQ(value, L"untouched");
  }
}

// A name the store refuses is not written.
TEST_F(UserRegistryTest, WriteRefusal) {
  EXPECT_FALSE(WriteRegString(kKey, L"bad=name", L"x"));
  EXPECT_FALSE(WriteRegString(kKey, L"Value", L"two\nlines"));
}

}  // namespace
