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
    std::wstring told;
  };
  const Case cases[] = {
      {L"截图 2025-01-01 10:00:00.png", L"名称不能含“:”"},
      {L"a*b", L"名称不能含“*”"},
      {L"why?.txt", L"名称不能含“?”"},
      {L"back\\slash.txt", L"名称不能含“\\”"},
      {L"pipe|.txt", L"名称不能含“|”"},
      {L"<tag>.html", L"名称不能含“<”"},
      {L"say \"hi\"", L"名称不能含“\"”"},
      {L"资料:2024", L"名称不能含“:”"},
      {L"two\nlines.txt", L"名称不能含换行符"},
      {L"cr\r.txt", L"名称不能含换行符"},
      {L"tab\there.txt", L"名称含控制字符"},
      {L"del\x7f.txt", L"名称含控制字符"},
      {L"报告 草稿_100%.txt", L""},
      {L"trailing blank ", L""},
      {L" leading.txt", L""},
      {L"\U0001F600 smile.txt", L""},
      {L".hidden", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(CloudNameRefusal(c.name), c.told) << plat::ToUtf8(c.name);
}

}  // namespace
