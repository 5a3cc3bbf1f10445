// PlugInterface in its two roles: the client's operations, refused to a page object, and
// the page's command, refused to pages outside the allowed origins and without a log-in.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Link/PublishedPort.h"
#include "PlugInterface/CModuleVersion.h"
#include "PlugInterface/CPlugInterface.h"
#include "PlugInterface/WebOrigins.h"
#include "ResultCode/AskUserMark.h"
#include "WebPlugFixture.h"
#include "support/ManualClock.h"

namespace plug_interface {

struct PlugRelease {
  void operator()(IPlugInterface* plug) const { plug->Release(); }
};
using Plug = std::unique_ptr<IPlugInterface, PlugRelease>;

class PlugInterfaceTest : public testing::Test {
 protected:
  PlugInterfaceTest() {
    clock_.AdvanceOnWaits();
    webplugtest::SetAppPath(support::ProgramFile("test_webplug"));
    webplugtest::PublishPort(closed_.Port());
  }
  // An object whose commands start nothing and count their starts; its own waits are real,
  // its manager's on the manual clock.
  Plug Make() {
    return Plug(new CPlugInterface(plat::SystemClock(), [this] {
      return std::make_unique<CCmdManage>(clock_, [this](const std::vector<std::string>&) {
        ++starts_;
        return false;
      });
    }));
  }

  support::TempHome home_;
  webplugtest::ClosedPort closed_;
  support::ManualClock clock_;
  std::atomic<int> starts_{0};
};

// A page object refuses the client's operations and leaves the stored code alone.
TEST_F(PlugInterfaceTest, PageObjectRefusesClientOperations) {
  webplugtest::StoreErrorCode(L"20006");
  Plug page = Make();
  page->SetSite(L"https://www.orvane.example");
  EXPECT_EQ(page->SetReturnCode(0), E_ACCESSDENIED);
  EXPECT_EQ(page->InitWebPlugCallBack(nullptr, nullptr), E_ACCESSDENIED);
  EXPECT_EQ(page->StopService(), E_ACCESSDENIED);
  std::wstring text;
  EXPECT_EQ(page->FetchLoginText(closed_.Port(), &text), E_ACCESSDENIED);
  EXPECT_EQ(webplugtest::StoredErrorCode(), L"20006");
  Plug client = Make();
  EXPECT_EQ(client->SetReturnCode(20003), plat::S_OK);
  EXPECT_EQ(webplugtest::StoredErrorCode(), L"20003");
}

// Starting the server clears the code before, even when no port can be had.
TEST_F(PlugInterfaceTest, ServerStartClearsTheCode) {
  webplugtest::StoreErrorCode(L"20006");
  publishedport::SetNextPort(65536);
  Plug client = Make();
  EXPECT_EQ(client->InitWebPlugCallBack(nullptr, nullptr), plat::S_FALSE);
  EXPECT_EQ(webplugtest::StoredErrorCode(), L"0");
  publishedport::SetNextPort(webplugtest::FreePort());
  EXPECT_EQ(client->InitWebPlugCallBack(nullptr, nullptr), plat::S_OK);
  EXPECT_EQ(client->StopService(), plat::S_OK);
}

// A command needs a log-in that is a string and, from a page, an allowed origin; an
// accepted one answers "0" and its hand-over's result comes later.
TEST_F(PlugInterfaceTest, WhichCommandsStart) {
  const struct {
    const char* name;
    const wchar_t* origin;  // null: no page
    WebArg login;
    bool started;
  } rows[] = {
      {"undefined log-in", nullptr, WebArg{}, false},
      {"null log-in", nullptr, WebArg{WebArg::Kind::kNull, L""}, false},
      {"a number as log-in", nullptr, WebArg{WebArg::Kind::kOther, L""}, false},
      {"empty log-in", nullptr, WebArg::String(L""), true},
      {"page of the service", L"https://www.orvane.example", WebArg::String(L"x"), true},
      {"page elsewhere", L"https://orvane.example.evil.test", WebArg::String(L"x"), false},
      {"page without origin", L"", WebArg::String(L"x"), false},
  };
  for (const auto& row : rows) {
    Plug plug = Make();
    if (row.origin != nullptr) plug->SetSite(row.origin);
    starts_ = 0;
    std::wstring ret = L"unset";
    EXPECT_EQ(plug->WebCommandToOrvanemgr(row.login, WebArg{}, &ret), plat::S_OK) << row.name;
    EXPECT_EQ(ret, row.started ? L"0" : L"unset") << row.name;
    EXPECT_EQ(plug->WaitForHandOver(60000), row.started ? 10004 : -1) << row.name;
    EXPECT_EQ(starts_, row.started ? 2 : 0) << row.name;
  }
}

// The object of an address, whose page cannot be known: a page object all the same, its
// command starts without an allowed origin, and the client gets the log-in text marked so
// that it asks the user.
TEST_F(PlugInterfaceTest, AddressObjectHandsOverMarked) {
  std::vector<std::wstring> texts;
  Plug plug(new CPlugInterface(plat::SystemClock(), [this, &texts] {
    return std::make_unique<CCmdManage>(clock_, [this, &texts](const std::vector<std::string>& argv) {
      std::wstring text;
      if (loginhandover::Fetch(std::stoi(argv[2]), &text, clock_)) texts.push_back(text);
      return false;
    });
  }));
  plug->SetUnknownSite();
  EXPECT_EQ(plug->SetReturnCode(0), E_ACCESSDENIED);
  EXPECT_EQ(plug->ReportLoginDecided(closed_.Port()), E_ACCESSDENIED);
  std::wstring ret;
  EXPECT_EQ(plug->WebCommandToOrvanemgr(WebArg::String(L"<xml/>"), WebArg{}, &ret), plat::S_OK);
  EXPECT_EQ(ret, L"0");
  EXPECT_EQ(plug->WaitForHandOver(60000), 10004);
  EXPECT_EQ(texts, std::vector<std::wstring>{std::wstring(kAskUserMark) + L"<xml/>"});
}

// The client's version is the one beside the program "AppPath" names; none without it.
TEST_F(PlugInterfaceTest, ClientVersion) {
  Plug plug = Make();
  std::wstring version = L"x";
  ASSERT_EQ(plug->GetVersion(&version), plat::S_OK);
  EXPECT_FALSE(version.empty()) << "the program folder's sdkconfig.ini gives it";
  ASSERT_EQ(plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, CCmdManage::kAppKey, L"AppPath"), plat::ERROR_SUCCESS);
  plug->GetVersion(&version);
  EXPECT_EQ(version, L"");
  EXPECT_EQ(CModuleVersion(L"/nowhere/Orvanemgr").GetValue(L"FileVersion"), L"");
}

// Which origins the list admits.
TEST(WebOriginsTest, Matches) {
  const std::vector<std::wstring> list = {L"https://orvane.example", L"https://*.orvane.example",
                                          L"http://127.0.0.1:8080"};
  const struct {
    const wchar_t* origin;
    bool allowed;
  } rows[] = {
      {L"https://orvane.example", true},       {L"https://WWW.Orvane.Example", true},
      {L"https://a.b.orvane.example", true},   {L"http://www.orvane.example", false},
      {L"https://orvane.example.evil", false}, {L"https://evilorvane.example", false},
      {L"https://x.orvane.example/", false},   {L"https://u@x.orvane.example", false},
      {L"http://127.0.0.1:8080", true},        {L"http://127.0.0.1:8081", false},
      {L"", false},
  };
  for (const auto& row : rows) EXPECT_EQ(weborigins::Allowed(row.origin, list), row.allowed) << plat::ToUtf8(row.origin);
  EXPECT_EQ(weborigins::Configured(), (std::vector<std::wstring>{L"https://orvane.example", L"https://*.orvane.example"}));
}

}  // namespace plug_interface
