#include <gtest/gtest.h>

#include <string>

#include "Contacts/ContactText.h"

// Spelled names are matched by the longest prefixes of consecutive syllables.
TEST(ContactTextTest, MatchPinyinTable) {
  struct Case {
    const wchar_t* spelled;
    const wchar_t* search;
    bool match;
  };
  const Case cases[] = {
      {L" zhang san", L"zs", true},       {L" zhang san", L"zhangs", true},  {L" zhang san", L"zhangsan", true},
      {L" zhang san", L" zs ", true},     {L" zhang san", L"zx", false},     {L" zhang san", L"sz", false},
      {L" zhang san", L"zhangsanfeng", false}, {L" li si", L"ls", true},     {L"", L"a", false},
      {L" zhang san feng", L"zsf", true}, {L" wang", L"wa", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contacts::MatchPinyin(c.spelled, c.search), c.match) << "'" << c.search << "' in '" << c.spelled << "'";
  }
}

// Escapes decode; short tails stay as they are; an escape without digits is kept, so no
// escape ends the name; a name longer than 200 units is kept whole; the escapes of a
// surrogate pair make one character.
TEST(ContactTextTest, DecodeUnicodeEscapesTable) {
  struct Case {
    std::wstring text;
    std::wstring decoded;
  };
  const Case cases[] = {
      {L"\\u670b\\u53cb", L"朋友"},
      {L"ab\\u12", L"ab\\u12"},
      {L"\\uzzzzend", L"\\uzzzzend"},
      {L"x\\u41yz", L"xAyz"},
      {L"a\\b", L"a\\b"},
      {std::wstring(300, L'n'), std::wstring(300, L'n')},
      // A character beyond U+FFFF comes as the escapes of its pair, or as itself.
      {L"\\ud83d\\ude00 \\u5bb6\\u4eba", L"\U0001F600 家人"},
      {L"\\uD840\\uDC00\\uD869\\uDEA5\\u0065\\u0301", L"\U00020000\U0002A6A5e\u0301"},
      {L"\U0001F600\\u0041", L"\U0001F600A"},
      {L"\\ud83dx", L"\uFFFDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(contacts::DecodeUnicodeEscapes(c.text), c.decoded);
}

TEST(ContactTextTest, DecimalValueAndLowerCase) {
  EXPECT_EQ(contacts::DecimalValue(L"-1"), -1);
  EXPECT_EQ(contacts::DecimalValue(L"abc"), 0);
  EXPECT_EQ(contacts::DecimalValue(L" 42x"), 42);
  EXPECT_EQ(contacts::LowerAscii(L"ZS张三"), L"zs张三");
}
