#include <gtest/gtest.h>

#include <string>

#include "Transfer/CloudNameRules.h"
#include "plat/Text.h"

namespace {

// Each character the cloud refuses is named; line breaks and other control characters are
// told apart; names of everyday use (blanks at the ends, '%', CJK, emoji) pass.
TEST(CloudNameRulesTest, RefusedCharacterIsNamed) {
  struct Case {
    std::wstring name;
    bool folder;
    std::wstring told;
  };
  const Case cases[] = {
      {L"截图 2025-01-01 10:00:00.png", false, L"文件名不能包含“:”"},
      {L"a*b", false, L"文件名不能包含“*”"},
      {L"why?.txt", false, L"文件名不能包含“?”"},
      {L"back\\slash.txt", false, L"文件名不能包含“\\”"},
      {L"pipe|.txt", false, L"文件名不能包含“|”"},
      {L"<tag>.html", false, L"文件名不能包含“<”"},
      {L"say \"hi\"", false, L"文件名不能包含“\"”"},
      {L"资料:2024", true, L"文件夹名不能包含“:”"},
      {L"two\nlines.txt", false, L"文件名不能包含换行符"},
      {L"cr\r.txt", true, L"文件夹名不能包含换行符"},
      {L"tab\there.txt", false, L"文件名不能包含控制字符"},
      {L"del\x7f.txt", false, L"文件名不能包含控制字符"},
      {L"报告 草稿_100%.txt", false, L""},
      {L"trailing blank ", false, L""},
      {L" leading.txt", false, L""},
      {L"\U0001F600 smile.txt", false, L""},
      {L".hidden", false, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(CloudNameRefusal(c.name, c.folder), c.told) << plat::ToUtf8(c.name);
}

}  // namespace
