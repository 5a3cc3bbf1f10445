#include <gtest/gtest.h>

#include <string>

#include "mfcctrl/Tips/FileNameRules.h"

namespace {

// Exactly the nine characters a file name may not hold are refused; look-alikes pass.
TEST(FileNameRulesTest, ForbiddenCharacters) {
  for (wchar_t ch : std::wstring(L"\"*/:<>?\\|")) EXPECT_TRUE(IsForbiddenNameChar(ch)) << int(ch);
  for (wchar_t ch : std::wstring(L"a.-_ 文：？＊｜／'")) EXPECT_FALSE(IsForbiddenNameChar(ch)) << int(ch);
  EXPECT_FALSE(IsForbiddenNameChar(L'\0'));
  EXPECT_EQ(CountForbiddenNameChars(L"a/b:c\\d"), 3u);
  EXPECT_EQ(CountForbiddenNameChars(L"报告 2024.docx"), 0u);
}

// The committed text is trimmed, then an empty, "." or ".." name or one with a forbidden
// character is refused.
TEST(FileNameRulesTest, NewNames) {
  struct Case {
    std::wstring typed;
    std::wstring trimmed;
    int check;
  } cases[] = {
      {L"  报告.txt \t", L"报告.txt", kNewNameOk},
      {L"a b", L"a b", kNewNameOk},
      {L"...", L"...", kNewNameOk},
      {L".hidden", L".hidden", kNewNameOk},
      {L"", L"", kNewNameEmpty},
      {L" \u3000\r\n", L"", kNewNameEmpty},
      {L" . ", L".", kNewNameDots},
      {L"..", L"..", kNewNameDots},
      {L"a:b", L"a:b", kNewNameForbidden},
      {L"dir/", L"dir/", kNewNameForbidden},
  };
  for (const Case& c : cases) {
    const std::wstring trimmed = TrimNameText(c.typed);
    EXPECT_EQ(trimmed, c.trimmed);
    EXPECT_EQ(CheckNewName(trimmed), c.check) << std::string(c.typed.begin(), c.typed.end());
  }
}

}  // namespace
