#include <gtest/gtest.h>

#include "LoginDlg/WebPage.h"

namespace {

// Only http(s) addresses without blanks or control characters are opened.
TEST(WebPage, OnlyWebAddressesAreOpened) {
  const std::pair<std::wstring, bool> cases[] = {
      {L"https://www.example.test/agreement", true}, {L"HTTP://example.test", true},
      {L"file:///etc/passwd", false},                {L"-h", false},
      {L"https://example.test/a b", false},          {L"javascript:alert(1)", false},
      {L"", false},                                  {L"https://example.test/\n", false},
  };
  for (const auto& [url, web] : cases) EXPECT_EQ(loginpages::IsWebAddress(url), web) << url;
  EXPECT_FALSE(loginpages::OpenWebPage(L"file:///etc/passwd"));
}

}  // namespace
