/*
 * Checks the functions that sort, split and encode recipient text, using fixed inputs and no
 * window, service or shared state. Typed text is judged at two levels: whether it has the form of
 * a mobile number or an e-mail address, and whether a dialog may take it, which also limits its
 * length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShareDialogs/RecipientText.h"

TEST(RecipientTextTest, MobileNumbersAndMembers) {
  EXPECT_TRUE(recipient::IsMobileNumber(L"13800138000"));
  EXPECT_FALSE(recipient::IsMobileNumber(L"23800138000"));
  EXPECT_FALSE(recipient::IsMobileNumber(L"1380013800"));
  EXPECT_FALSE(recipient::IsMobileNumber(L"1380013800a"));
  // Equal to the second argument, an e-mail address and empty text are all refused; only a
  // different mobile number passes.
  EXPECT_TRUE(recipient::IsMemberInvalid(L"13800138000", L"13800138000"));
  EXPECT_TRUE(recipient::IsMemberInvalid(L"a@b.cn", L"13800138000"));
  EXPECT_TRUE(recipient::IsMemberInvalid(L"", L"13800138000"));
  EXPECT_FALSE(recipient::IsMemberInvalid(L"13900000001", L"13800138000"));
}

// The e-mail test's rules, one case each.
TEST(RecipientTextTest, EmailAddressTable) {
  struct Case {
    const wchar_t* text;
    bool valid;
  };
  const Case cases[] = {
      {L"ann@mail.example", true}, {L"ann@m", false},           {L"ann@-mail.cn", false}, {L"ann@mail_x.cn", false},
      {L"ann@mail.cn.", false},    {L"@mail.cn", false},        {L"ann@", false},         {L"a@b@mail.cn", false},
      {L".ann@mail.cn", false},    {L"ann@.mail.cn", false},    {L"ann@邮件.cn", true},   {L"ann", false},
  };
  for (const Case& c : cases) EXPECT_EQ(recipient::IsEmailAddress(c.text), c.valid) << c.text;
  // 240 letters and the 13 characters of "@mail.example" make 253: still a well-formed address,
  // but over the 250 allowed for typed text.
  const std::wstring longAddress = std::wstring(240, L'a') + L"@mail.example";
  EXPECT_TRUE(recipient::IsEmailAddress(longAddress));
  EXPECT_TRUE(recipient::IsInvalidTyped(longAddress));
  // The 250 count UTF-16 units: 122 emoji and "@ab.cn" make 250, one more 252.
  EXPECT_FALSE(recipient::IsInvalidTyped(std::wstring(122, L'\U0001F600') + L"@ab.cn"));
  EXPECT_TRUE(recipient::IsInvalidTyped(std::wstring(123, L'\U0001F600') + L"@ab.cn"));
}

TEST(RecipientTextTest, AddressesAndSplitting) {
  EXPECT_EQ(recipient::AddressOf(L"Ann Lee < ann@mail.example >"), L"ann@mail.example");
  // The ">" comes before the "<", so nothing is bracketed and the text comes back whole.
  EXPECT_EQ(recipient::AddressOf(L"ann>x<y"), L"ann>x<y");
  // Both separators split, blanks around a piece are trimmed, and the blank piece between the
  // commas is dropped.
  EXPECT_EQ(recipient::SplitRecipients(L" a@b.cn ;13900000001, ,c@d.cn", L',', L';'),
            (std::vector<std::wstring>{L"a@b.cn", L"13900000001", L"c@d.cn"}));
  std::vector<std::wstring> matches;
  // The typed text may stand anywhere in the entry, but its characters must be in order.
  recipient::AddHistoryMatch(L"ab", L"xaby", matches);
  recipient::AddHistoryMatch(L"ab", L"", matches);
  recipient::AddHistoryMatch(L"ab", L"ba", matches);
  EXPECT_EQ(matches, (std::vector<std::wstring>{L"xaby"}));
}

// UTF-8 percent escapes with "+" for blanks; unreserved characters stay.
TEST(RecipientTextTest, UrlEncodeUtf8) {
  EXPECT_EQ(recipient::UrlEncodeUtf8(L"a b-_.~"), L"a+b-_.~");
  EXPECT_EQ(recipient::UrlEncodeUtf8(L"我的 文件&"), L"%E6%88%91%E7%9A%84+%E6%96%87%E4%BB%B6%26");
}
