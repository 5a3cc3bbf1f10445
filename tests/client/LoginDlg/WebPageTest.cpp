#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "LoginDlg/WebPage.h"
#include "plat/Folders.h"
#include "support/RecordingBrowser.h"
#include "support/TempHome.h"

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

// The program's pages (the log-in prompts', the binding page with its ticket, the push
// pop-up's with the token) reach the browser through a private page: the opener's command
// line and environment hold no part of the address's secrets.
TEST(WebPage, SecretsStayOffTheOpenersCommandLine) {
  support::TempHome home;
  support::RecordingBrowser browser;
  const std::wstring address = L"https://market.orvane.example/p?t=tok%2B%2F%3D-live&artifact=tkt-77&a=13800000000";
  ASSERT_TRUE(loginpages::OpenWebPage(address));
  ASSERT_TRUE(browser.AwaitCalls(1));
  const support::OpenerCall call = browser.Calls()[0];
  for (const std::string secret : {"tok%2B%2F%3D-live", "tkt-77"}) {
    for (const std::string& text : call.argv) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    for (const std::string& entry : call.environment) EXPECT_EQ(entry.find(secret), std::string::npos) << entry;
  }
  ASSERT_EQ(call.argv.size(), 1u);
  EXPECT_EQ(std::filesystem::path(call.argv[0]).parent_path().string(), plat::RuntimeDir());
  EXPECT_EQ(call.pageKind, "regular file 600 " + std::to_string(::geteuid()));
  EXPECT_EQ(support::PageTarget(call.page),
            "https://market.orvane.example/p?t=tok%2B%2F%3D-live&artifact=tkt-77&a=13800000000");
}

}  // namespace
