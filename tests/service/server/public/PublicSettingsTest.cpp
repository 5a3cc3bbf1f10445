/*
 * Checks the configuration request and the login-notification settings against the service
 * emulator, and feeds literal replies to their readers. The fixture clears the static callback
 * recorders, and InitBoth signs the account in at the emulator before it initialises both client
 * classes, so a test calls it before its first request. A synchronous call passes null callbacks
 * and reads the record it filled; an asynchronous one registers the callback under its operation
 * code, passes it with a tag and waits on the recorder.
 */
#include <gtest/gtest.h>

#include <string>

#include "service/DiskFixture.h"
#include "service/ServiceEmulator.h"
#include "plat/Text.h"
#include "server/src/public/IOxel_user.h"
#include "server/src/public/IPublic.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

using Config = Delivered<tagConfigInfoRet>;
using GotSetting = Delivered<tagGetSvcSettingRes>;
using SetSetting = Delivered<tagSetSvcSettingRes>;

constexpr char kCommonPath[] = "/lumoraApp/devapp/ICommon";
constexpr char kUserPath[] = "/lumoraApp/devapp/oxel_user.IUser";

class PublicSettings : public ServiceTest {
 protected:
  // The recorders are used through static functions, so what they hold outlives a test. Without
  // the resets a Wait could be satisfied by the callback of an earlier test.
  void SetUp() override {
    ServiceTest::SetUp();
    Config::Reset();
    GotSetting::Reset();
    SetSetting::Reset();
  }

  // Both classes initialised for the demo account with a token the emulator knows.
  void InitBoth(const std::string& token = "tok-public") {
    // The emulator learns "tok-public" whatever the argument is. InitBoth("stale") therefore gives
    // the clients a token the emulator does not know.
    SignInAs(Emu().DemoAccount(), "tok-public");
    // The base ends at /lumoraApp, while the requests are found under /lumoraApp/devapp/..., so
    // the clients append the rest of the path.
    const std::wstring base = HttpsUrl("/lumoraApp");
    CIPublic::InitIPublic(Demo(), base, plat::FromUtf8(token), L"dev-7", L"");
    CIOxel_user::Init(Demo(), base, plat::FromUtf8(token), L"dev-7", L"");
  }

  // Static, because the lambda in BeforeInit captures nothing and so has no object to call it on.
  static std::wstring Demo() { return plat::FromUtf8(Emu().DemoAccount()); }
};

// Before Init (in a process of its own): -2 for the configuration, -1 for the settings,
// nothing sent, no callback.
TEST_F(PublicSettings, BeforeInit) {
  // An earlier test in this process may have initialised the classes already, so the state before
  // Init needs a new process. The && chain runs left to right: the journal and the callback counts
  // are read after the three refused calls.
  EXPECT_IN_FRESH_PROCESS([] {
    tagConfigInfoRet config;
    tagGetSvcSettingRes got;
    tagSetSvcSettingRes set;
    return CIPublic::getCommConfig(L"1.0", config, &Config::On, nullptr) == -2 &&
           CIOxel_user::GetSvcSetting({Demo()}, got, &GotSetting::On, nullptr) == -1 &&
           CIOxel_user::SetSvcSetting({Demo(), L"0"}, set, nullptr, nullptr) == -1 && Emu().Journal().empty() &&
           Config::Calls() + GotSetting::Calls() == 0;
  }());
}

// The configuration request and its reply; the block has no Accept line.
TEST_F(PublicSettings, CommonConfiguration) {
  InitBoth();
  tagConfigInfoRet ret;
  ASSERT_EQ(CIPublic::getCommConfig(L"1.2", ret, nullptr, nullptr), 0);
  // The version in the reply is "cfg-" plus the one asked for, which shows that the argument
  // reached the service.
  EXPECT_EQ(ret.strVersion, L"cfg-1.2");
  EXPECT_EQ(ret.mapItems.at(L"upgradeCheckHours"), L"24");
  EXPECT_EQ(ret.mapItems.size(), 3u);
  auto sent = Requests(kCommonPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body,
            "<?xml version='1.0' encoding='UTF-8'?>\r\n<getCommConfig><version>1.2</version></getCommConfig>");
  EXPECT_EQ(sent[0].Header("Content-Type"), "text/xml");
  EXPECT_EQ(sent[0].Header("x-deviceID"), "dev-7");
  // Passes for an absent header as well as for a different one; the settings requests do carry
  // this value.
  EXPECT_NE(sent[0].Header("Accept"), "text/xml");
}

// Asynchronously the configuration reaches the callback with the user data; a token the
// service does not know gives its code.
TEST_F(PublicSettings, CommonConfigurationAsyncAndSignedOut) {
  InitBoth();
  CServerCallBack::AddCallback(AsCallback(&Config::On), EN_PUBLIC_GETCOMMCONFIG);
  int tag = 0;
  tagConfigInfoRet ret;
  // With a callback, 0 means that the request was taken on. The service's result arrives through
  // Config::Result().
  ASSERT_EQ(CIPublic::getCommConfig(L"2", ret, &Config::On, &tag), 0);
  ASSERT_TRUE(Config::Wait());
  EXPECT_EQ(Config::Result(), 0);
  EXPECT_EQ(Config::Last().strVersion, L"cfg-2");
  EXPECT_EQ(Config::Last().pUserData, &tag);
  // A second initialisation replaces the token of the first, while the emulator still expects
  // "tok-public".
  InitBoth("stale");
  EXPECT_EQ(CIPublic::getCommConfig(L"2", ret, nullptr, nullptr), 9101);
}

// The configuration reader: pairs in order with empty keys skipped, the version only after
// the list, "configInfo" required.
TEST(PublicReader, Replies) {
  // Key "a" comes twice, so 3 replaces 1; the pair with the empty key and value 2 is dropped; "b"
  // has no value and is kept with an empty one. The first pair also shows that value may precede
  // key.
  const wchar_t* pairs =
      L"<result resultCode=\"0\"><configInfo><parisItemList>"
      L"<pairsItem><value>1</value><key>a</key></pairsItem><pairsItem><key></key><value>2</value></pairsItem>"
      L"<pairsItem><key>a</key><value>3</value></pairsItem><pairsItem><key>b</key></pairsItem>"
      L"</parisItemList><version>v9</version></configInfo></result>";
  tagConfigInfoRet ret;
  EXPECT_EQ(CIPublic::ParseGetCommConfig(pairs, ret), 0);
  EXPECT_EQ(ret.mapItems, (std::map<std::wstring, std::wstring>{{L"a", L"3"}, {L"b", L""}}));
  EXPECT_EQ(ret.strVersion, L"v9");
  tagConfigInfoRet early;
  // The version stands before the list here, so the reader misses "v1" and still returns 0.
  EXPECT_EQ(CIPublic::ParseGetCommConfig(L"<result resultCode=\"0\"><configInfo><version>v1</version>"
                                         L"<parisItemList/></configInfo></result>",
                                         early),
            0);
  EXPECT_EQ(early.strVersion, L"");
  // A reply with code 0 but no configInfo is -50, as is a foreign root. Code 9000 is passed on,
  // and its version is not read although configInfo is there.
  const struct {
    const wchar_t* reply;
    int result;
  } cases[] = {
      {L"<result resultCode=\"0\"/>", -50},
      {L"<html/>", -50},
      {L"<result resultCode=\"9000\"><configInfo><version>v1</version></configInfo></result>", 9000},
  };
  for (const auto& c : cases) {
    tagConfigInfoRet untouched;
    EXPECT_EQ(CIPublic::ParseGetCommConfig(c.reply, untouched), c.result);
    EXPECT_EQ(untouched.strVersion, L"");
  }
}

// The settings round trip: the default, a change, a refused value and another account's
// settings, each with the service's description.
TEST_F(PublicSettings, LoginNotification) {
  InitBoth();
  tagGetSvcSettingRes got;
  ASSERT_EQ(CIOxel_user::GetSvcSetting({Demo()}, got, nullptr, nullptr), 0);
  EXPECT_EQ(got.loginNotify, L"1");
  EXPECT_EQ(got.strDesc, L"success");
  tagSetSvcSettingRes set;
  EXPECT_EQ(CIOxel_user::SetSvcSetting({Demo(), L"0"}, set, nullptr, nullptr), 0);
  // The refused value must not be stored: the next read still gives the "0" set just before.
  EXPECT_EQ(CIOxel_user::SetSvcSetting({Demo(), L"yes"}, set, nullptr, nullptr), 200000400);
  EXPECT_EQ(set.strDesc, L"loginNotify must be 0 or 1");
  ASSERT_EQ(CIOxel_user::GetSvcSetting({Demo()}, got, nullptr, nullptr), 0);
  EXPECT_EQ(got.loginNotify, L"0");
  EXPECT_EQ(CIOxel_user::GetSvcSetting({L"13900000009"}, got, nullptr, nullptr), 204009152);
  EXPECT_EQ(got.strDesc, L"another account");
  auto sent = Requests(kUserPath);
  ASSERT_FALSE(sent.empty());
  // The journal keeps the order of the calls: sent[0] is the first read, sent[1] the change to
  // "0".
  EXPECT_EQ(sent[1].body, "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n<setSvcSetting><setSvcSettingReq>"
                          "<account>" + Emu().DemoAccount() + "</account><loginNotify>0</loginNotify>"
                          "</setSvcSettingReq></setSvcSetting>");
  EXPECT_EQ(sent[0].Header("Content-Type"), "text/xml;UTF-8");
  EXPECT_EQ(sent[0].Header("Accept"), "text/xml");
}

// Asynchronously both settings operations reach their callbacks with the user data.
TEST_F(PublicSettings, LoginNotificationAsync) {
  InitBoth();
  CServerCallBack::AddCallback(AsCallback(&GotSetting::On), EN_CALLBACK_OXEL_USER_GETSVCSETTIN);
  CServerCallBack::AddCallback(AsCallback(&SetSetting::On), EN_CALLBACK_OXEL_USER_SETSVCSETTIN);
  int tag = 0;
  tagSetSvcSettingRes set;
  ASSERT_EQ(CIOxel_user::SetSvcSetting({Demo(), L"0"}, set, &SetSetting::On, &tag), 0);
  // The change has to be finished before the read below is sent, or that read could still find the
  // old value.
  ASSERT_TRUE(SetSetting::Wait());
  EXPECT_EQ(SetSetting::Result(), 0);
  EXPECT_EQ(SetSetting::Last().pUserData, &tag);
  tagGetSvcSettingRes got;
  ASSERT_EQ(CIOxel_user::GetSvcSetting({Demo()}, got, &GotSetting::On, &tag), 0);
  ASSERT_TRUE(GotSetting::Wait());
  EXPECT_EQ(GotSetting::Last().loginNotify, L"0");
}

// The settings readers keep "desc" and the setting whatever the code; an empty or absent
// code reads as 0 and a reply without "result" as -50.
TEST(SettingsReader, Replies) {
  // "kept" is put into the record beforehand to tell two cases apart: an empty getSvcSettingRes
  // overwrites it with an empty text, a missing one leaves it alone.
  const struct {
    const wchar_t* reply;
    int result;
    const wchar_t* desc;
    const wchar_t* notify;
  } cases[] = {
      {L"<result resultCode=\"9000\" desc=\"busy\"><getSvcSettingRes><loginNotify>1</loginNotify>"
       L"</getSvcSettingRes></result>",
       9000, L"busy", L"1"},
      {L"<result resultCode=\"\" desc=\"d\"><getSvcSettingRes/></result>", 0, L"d", L""},
      {L"<result><x/></result>", 0, L"", L"kept"},
      {L"<html/>", -50, L"", L"kept"},
  };
  for (const auto& c : cases) {
    tagGetSvcSettingRes got;
    got.loginNotify = L"kept";
    EXPECT_EQ(CIOxel_user::ParseGetSvcSetting(c.reply, got), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(got.strDesc, c.desc);
    EXPECT_EQ(got.loginNotify, c.notify);
    tagSetSvcSettingRes set;
    // The reader for changes gets the same replies and must return the same codes.
    EXPECT_EQ(CIOxel_user::ParseSetSvcSetting(c.reply, set), c.result);
  }
}

}  // namespace
