#include <gtest/gtest.h>

#include <string>

#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/market/IMarket.h"
#include "plat/Folders.h"
#include "service/LogFixture.h"
#include "service/DiskFixture.h"
#include "service/ServiceEmulator.h"

namespace {

using Pushes = Delivered<tagGetPushMsgRet>;
using Clicked = Delivered<tagRptClickMsgRet>;
using Missions = Delivered<tagGetMissonInfoRet>;
using Reported = Delivered<tagRptMissonRet>;

std::wstring DemoW() { return plat::FromUtf8(ServiceTest::Emu().DemoAccount()); }

// In a process of its own, where no Init has happened: refused, nothing called back.
TEST(MarketBeforeInit, RefusedWithoutSending) {
  const auto refused = [] {
    tagGetPushMsgRet pushes;
    tagRptMissonRet reported;
    tagAdvertRet adverts;
    return CIMarket::getPushMsg(L"a", pushes, &Pushes::On, nullptr) == -2 &&
           CIMarket::rptMisson({L"a", L"m", L"1"}, reported, nullptr, nullptr) == -2 &&
           CIMarket::getAdvert({L"2007", L"-1", L"-1", L"/tmp/"}, adverts, nullptr, nullptr) == -2 &&
           CIMarket::getAdvert({L"2007", L"-1", L"-1", L"/tmp/"}, adverts, &Delivered<tagAdvertRet>::On, nullptr) ==
               -2 &&
           Pushes::Calls() == 0;
  };
  EXPECT_IN_FRESH_PROCESS(refused());
}

class Marketing : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Pushes::Reset();
    Clicked::Reset();
    Missions::Reset();
    Reported::Reset();
    SignIn("tok-market");
  }

  // The account service's session, which initialises the class with "MARKET_HTTP".
  static void SignIn(const std::string& token) {
    SignInAs(Emu().DemoAccount(), "tok-market");
    CAas::SetTokenInfo(DemoW(), plat::FromUtf8(token), L"dev-mk");
  }
};

// Every operation's path and body element by element (each element written also when
// empty, the mission report's count before its id), and the class's header block with
// "Accept:application/xml".
TEST_F(Marketing, RequestBodies) {
  const std::string demo = Emu().DemoAccount();
  tagGetPushMsgRet pushes;
  tagRptClickMsgRet clicked;
  tagGetMissonInfoRet missions;
  tagRptMissonRet reported;
  tagAdvertRet adverts;
  CIMarket::getPushMsg(DemoW(), pushes, nullptr, nullptr);
  CIMarket::rptClickMsg({DemoW(), L""}, clicked, nullptr, nullptr);
  CIMarket::getMissonInfo(DemoW(), missions, nullptr, nullptr);
  CIMarket::rptMisson({DemoW(), L"m-1", L"2"}, reported, nullptr, nullptr);
  CIMarket::getAdvert({L"9", L"", L"3", L""}, adverts, nullptr, nullptr);

  const std::string decl = "<?xml version='1.0' encoding='UTF-8'?>\r\n";
  const std::string account = "<account>" + demo + "</account>";
  const struct {
    const char* path;
    std::string body;
  } expected[] = {
      {"/wvkk/api/IMarketing", decl + "<getPushMsg>" + account + "</getPushMsg>"},
      {"/wvkk/api/IMarketing", decl + "<rptClickMsg>" + account + "<msgInfoId></msgInfoId></rptClickMsg>"},
      {"/wvkk/api/IFreeMission", decl + "<getMissionInfo>" + account + "</getMissionInfo>"},
      {"/wvkk/api/IFreeMission",
       decl + "<rptMission>" + account + "<finishCount>2</finishCount><missionId>m-1</missionId></rptMission>"},
      {"/wvkk/api/IAdvert", decl + "<getAdvert><advertPos>9</advertPos><startNumber></startNumber>"
                                   "<endNumber>3</endNumber></getAdvert>"},
  };
  auto sent = Emu().Journal();
  ASSERT_EQ(sent.size(), std::size(expected));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].path, expected[i].path) << i;
    EXPECT_EQ(sent[i].body, expected[i].body) << i;
    EXPECT_EQ(sent[i].scheme, "https") << i;
    EXPECT_EQ(sent[i].Header("Content-Type"), "text/xml") << i;
    EXPECT_EQ(sent[i].Header("Accept"), "application/xml") << i;
    EXPECT_EQ(sent[i].Header("x-deviceID"), "dev-mk") << i;
    EXPECT_EQ(sent[i].Header("pragma"), "no-cache") << i;
    EXPECT_FALSE(sent[i].Header("Authorization").empty()) << i;
  }
}

// Push messages: only this client's current, titled ones are listed; a clicked one is not
// pushed again; a click on an unknown message gives the service's code and its text.
TEST_F(Marketing, PushesAndClicks) {
  tagGetPushMsgRet pushes;
  ASSERT_EQ(CIMarket::getPushMsg(DemoW(), pushes, nullptr, nullptr), 0);
  EXPECT_EQ(pushes.strResultCode, L"0");
  ASSERT_EQ(pushes.vecPushMsg.size(), 1u);
  const tagPushMsgInfo& push = pushes.vecPushMsg[0];
  EXPECT_EQ(push.pushMsgId, L"p-100");
  EXPECT_EQ(push.title, L"Spring storage gift");
  EXPECT_EQ(push.content, L"Spring storage gift!");
  EXPECT_EQ(push.url, L"https://market.orvane.example/push/p-100");
  EXPECT_EQ(push.terminal, L"0");
  EXPECT_EQ(push.endTime.size(), 14u);

  tagRptClickMsgRet clicked;
  EXPECT_EQ(CIMarket::rptClickMsg({DemoW(), L"p-100"}, clicked, nullptr, nullptr), 0);
  EXPECT_EQ(CIMarket::rptClickMsg({DemoW(), L"p-999"}, clicked, nullptr, nullptr), 200000404);
  EXPECT_EQ(clicked.strResultCode, L"200000404");
  tagGetPushMsgRet after;
  ASSERT_EQ(CIMarket::getPushMsg(DemoW(), after, nullptr, nullptr), 0);
  EXPECT_TRUE(after.vecPushMsg.empty());
}

// Missions: those for this client with finishes left are listed, counts compared as
// numbers (10 > 9); reports add finishes until the maximum.
TEST_F(Marketing, Missions) {
  tagRptMissonRet reported;
  ASSERT_EQ(CIMarket::rptMisson({DemoW(), L"m-1", L"9"}, reported, nullptr, nullptr), 0);
  EXPECT_EQ(reported.finishedTimes, L"9");
  tagGetMissonInfoRet missions;
  ASSERT_EQ(CIMarket::getMissonInfo(DemoW(), missions, nullptr, nullptr), 0);
  EXPECT_EQ(missions.inviteCode, L"INV" + DemoW());
  ASSERT_EQ(missions.vecMission.size(), 2u);
  EXPECT_EQ(missions.vecMission[0].missionId, L"m-1");
  EXPECT_EQ(missions.vecMission[0].maxTimes, L"10");
  EXPECT_EQ(missions.vecMission[0].finishTimes, L"9");
  EXPECT_EQ(missions.vecMission[0].freeSpace, L"1024");
  EXPECT_EQ(missions.vecMission[1].missionId, L"m-2");
  EXPECT_EQ(missions.vecMission[1].terminal, L"3");

  ASSERT_EQ(CIMarket::rptMisson({DemoW(), L"m-2", L"3"}, reported, nullptr, nullptr), 0);
  EXPECT_EQ(CIMarket::rptMisson({DemoW(), L"m-2", L"1"}, reported, nullptr, nullptr), 200000409);
  EXPECT_EQ(reported.finishedTimes, L"3");
  EXPECT_EQ(CIMarket::rptMisson({DemoW(), L"m-9", L"1"}, reported, nullptr, nullptr), 200000404);
  tagGetMissonInfoRet left;
  ASSERT_EQ(CIMarket::getMissonInfo(DemoW(), left, nullptr, nullptr), 0);
  ASSERT_EQ(left.vecMission.size(), 1u);
  EXPECT_EQ(left.vecMission[0].missionId, L"m-1");
}

// Asynchronously, with callbacks never filed (the request carries its code), each record
// reaches its callback holding the user data.
TEST_F(Marketing, AsyncCallbacks) {
  int tag = 0;
  tagGetPushMsgRet pushes;
  tagRptClickMsgRet clicked;
  tagGetMissonInfoRet missions;
  tagRptMissonRet reported;
  ASSERT_EQ(CIMarket::getPushMsg(DemoW(), pushes, &Pushes::On, &tag), 0);
  ASSERT_EQ(CIMarket::rptClickMsg({DemoW(), L"p-100"}, clicked, &Clicked::On, &tag), 0);
  ASSERT_EQ(CIMarket::getMissonInfo(DemoW(), missions, &Missions::On, &tag), 0);
  ASSERT_EQ(CIMarket::rptMisson({DemoW(), L"m-3", L"1"}, reported, &Reported::On, &tag), 0);
  ASSERT_TRUE(Pushes::Wait() && Clicked::Wait() && Missions::Wait() && Reported::Wait());
  EXPECT_EQ(Pushes::Result(), 0);
  EXPECT_EQ(Pushes::Last().pUserData, &tag);
  EXPECT_EQ(Clicked::Result(), 0);
  EXPECT_EQ(Clicked::Last().pUserData, &tag);
  EXPECT_EQ(Missions::Last().vecMission.size(), 2u);
  EXPECT_EQ(Missions::Last().pUserData, &tag);
  EXPECT_EQ(Reported::Last().finishedTimes, L"1");
  EXPECT_EQ(Reported::Last().pUserData, &tag);
  EXPECT_TRUE(pushes.vecPushMsg.empty());
}

// The failures: a stale token and another account give the service's codes, a refused
// asynchronous request -1 and no callback.
TEST_F(Marketing, Failures) {
  tagGetPushMsgRet pushes;
  EXPECT_EQ(CIMarket::getPushMsg(L"13900000009", pushes, nullptr, nullptr), 204009152);
  CHttpX::StopReq(1);
  EXPECT_EQ(CIMarket::getPushMsg(DemoW(), pushes, &Pushes::On, nullptr), -1);
  CHttpX::StopReq(0);
  SignIn("stale");
  EXPECT_EQ(CIMarket::getPushMsg(DemoW(), pushes, nullptr, nullptr), 9101);
  EXPECT_EQ(pushes.strResultCode, L"9101");
  EXPECT_EQ(Pushes::Calls(), 0);
}

// Replies reach the log as their size and code, never their text (it names the account's
// offers and missions).
TEST_F(Marketing, LogsNoReplyText) {
  tagGetMissonInfoRet missions;
  ASSERT_EQ(CIMarket::getMissonInfo(DemoW(), missions, nullptr, nullptr), 0);
  const std::string text = WaitForFileText(plat::JoinPath(plat::LogDir(), "VRXSDK.log"), "resultCode[0]");
  EXPECT_NE(text.find("reply of "), std::string::npos);
  EXPECT_EQ(text.find("INV" + Emu().DemoAccount()), std::string::npos);
  EXPECT_EQ(text.find("Invite a friend"), std::string::npos);
}

}  // namespace
