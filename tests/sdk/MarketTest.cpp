#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "CalDav/CalDav.h"
#include "QuorelSdk/SdkMarket.h"
#include "QuorelSdk/SdkSetup.h"
#include "plat/Text.h"
#include "sdk/CallbackProbe.h"
#include "sdk/SdkFixture.h"
#include "support/ThreadNames.h"
#include "server/src/aas/Aas.h"
#include "support/Emulator.h"
#include "support/Radicale.h"
#include "support/TempHome.h"

namespace {

constexpr char kMarketingPath[] = "/wvkk/api/IMarketing";
constexpr wchar_t kCalendarAccount[] = L"13800000000";
constexpr wchar_t kCalendarToken[] = L"tok-1";
constexpr char kCalendarPath[] = "/cal/dav/user/8613800000000/calendar/";

std::wstring DemoW() { return plat::FromUtf8(ServiceTest::Emu().DemoAccount()); }

class MarketTest : public SdkTest {
 protected:
  static void TearDownTestSuite() { radicale_.reset(); }

  // The marketing service knows the emulator's demo account.
  static void SignInAsDemo() {
    SignInAs(Emu().DemoAccount(), "tok-market");
    CAas::SetTokenInfo(DemoW(), L"tok-market", L"dev-mk");
  }

  // The calendar class on a Radicale (made once for the program) with an empty calendar.
  static support::Radicale& Calendar() {
    if (!radicale_) {
      radicale_ = std::make_unique<support::Radicale>();
      radicale_->AddAccount("pc", plat::ToUtf8(std::wstring(kCalendarAccount) + L":" + kCalendarToken));
    }
    radicale_->AddCalendar(kCalendarPath);
    CCalDav::InitCalDav(kCalendarAccount, plat::FromUtf8(radicale_->Url("")), kCalendarToken, L"dev-1");
    return *radicale_;
  }

  static tagCreateNewCalendarEventPara Event(const std::wstring& uid) {
    tagCreateNewCalendarEventPara para;
    para.ifNoneMatch = L"*";
    para.uid = uid;
    para.created = para.lastModified = para.dtStamp = L"20150201T080000Z";
    para.dtStart = L"20150301T090000";
    para.dtEnd = L"20150301T100000";
    para.summary = L"Meeting";
    return para;
  }

 private:
  static inline std::unique_ptr<support::Radicale> radicale_;
};

// With a callback the export returns before the service has answered; the push messages
// arrive on an engine thread in the record of their operation, with the user data.
TEST_F(MarketTest, PushMessagesArriveThroughTheCallback) {
  SignInAsDemo();
  using Pushes = Delivered<tagGetPushMsgRet>;
  Pushes::Reset();
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kMarketingPath, 1000)));
  int tag = 0;
  tagGetPushMsgRet untouched;
  ASSERT_EQ(GetPushMsg(DemoW(), untouched, &Pushes::On, &tag), 0);
  EXPECT_EQ(Pushes::Calls(), 0);
  ASSERT_TRUE(Pushes::Wait());
  EXPECT_EQ(Pushes::Result(), 0);
  EXPECT_NE(Pushes::Thread(), std::this_thread::get_id());
  const tagGetPushMsgRet pushes = Pushes::Last();
  EXPECT_EQ(pushes.pUserData, &tag);
  ASSERT_EQ(pushes.vecPushMsg.size(), 1u);
  EXPECT_EQ(pushes.vecPushMsg[0].pushMsgId, L"p-100");
  EXPECT_TRUE(untouched.vecPushMsg.empty());
  tagRptClickMsgRet clicked;
  EXPECT_EQ(RptClickMsg({DemoW(), L"p-100"}, clicked, nullptr, nullptr), 0);
  tagGetPushMsgRet after;
  ASSERT_EQ(GetPushMsg(DemoW(), after, nullptr, nullptr), 0);
  EXPECT_TRUE(after.vecPushMsg.empty());
}

// An event made without a callback gives the calendar request's status and nothing else:
// created, then refused as existing (412); a uid the class refuses sends nothing. With a callback
// the outcome and user data come through it.
TEST_F(MarketTest, CalendarEventsGiveTheStatusOrTheCallback) {
  const support::Radicale& server = Calendar();
  ASSERT_TRUE(server.Running()) << server.Error();
  EXPECT_EQ(CreateNewCalendarEvent(Event(L"sdk-1"), nullptr, nullptr), 0);
  EXPECT_EQ(CreateNewCalendarEvent(Event(L"sdk-1"), nullptr, nullptr), 412);
  EXPECT_EQ(CreateNewCalendarEvent(Event(L"a/b"), nullptr, nullptr), -1);

  using Created = Delivered<tagCreateNewCalendarEventRet>;
  Created::Reset();
  int tag = 0;
  ASSERT_EQ(CreateNewCalendarEvent(Event(L"sdk-2"), &Created::On, &tag), 0);
  ASSERT_TRUE(Created::Wait());
  EXPECT_EQ(Created::Result(), 0);
  EXPECT_EQ(Created::Last().userData, &tag);

  tagMultigetQueryRet stored;
  ASSERT_EQ(MultigetQuery({L"", L"1", L"", L"", {L"sdk-1", L"sdk-2"}}, stored, nullptr, nullptr), 0);
  ASSERT_EQ(stored.items.size(), 2u);
  const tagDeleteCalendarEventPara gone{stored.items[0].uid, stored.items[0].etag};
  EXPECT_EQ(DeleteCalendarEvent(gone, nullptr, nullptr), 0);
  EXPECT_EQ(DeleteCalendarEvent(gone, nullptr, nullptr), 404);
}

// Shut-down stops the advert worker with the rest: its thread is gone by the time
// StopAllInstance returns.
TEST_F(MarketTest, ShutDownStopsTheAdvertWorker) {
  EXPECT_IN_FRESH_PROCESS([] {
    SignInAsDemo();
    support::TempDir pictures;
    using Got = Delivered<tagAdvertRet>;
    Got::Reset();
    tagAdvertRet ret;
    tagAdvertParam param;
    param.advertPos = L"2007";
    param.startNumber = param.endNumber = L"-1";
    param.strFolder = plat::FromUtf8(pictures.Path() + "/");
    if (GetAdvert(param, ret, &Got::On, nullptr) != 0 || !Got::Wait()) return false;
    const bool started = support::HasThreadNamed("AdvertPictures");
    StopAllInstance();
    return started && support::NoThreadNamedWithin("AdvertPictures");
  }());
}

struct FilingCase {
  const char* name;
  void* callback;
  std::function<void()> call;
  bool sends = true;  // the call sends a request, whose reply comes to the callback too
};

template <int I, class Record>
RequestCallback<Record> Probe() {
  return CallbackProbe::As<I, RequestCallback<Record>>();
}

// Every export files the callback it is given under its operation's code, so that a reply
// without a code of its own still reaches it. The replies of the requests sent come before
// the test ends, so that none reaches the emulator during the next test (and uses up a fault
// that test scripted).
TEST_F(MarketTest, GivenCallbacksAreFiled) {
  CallbackProbe::Forget();
  const FilingCase cases[] = {
      {"GetCommConfig", CallbackProbe::Make<200>(),
       [] {
         tagConfigInfoRet ret;
         GetCommConfig(L"1.0", ret, Probe<200, tagConfigInfoRet>(), nullptr);
       }},
      {"GetPushMsg", CallbackProbe::Make<201>(),
       [] {
         tagGetPushMsgRet ret;
         GetPushMsg(L"", ret, Probe<201, tagGetPushMsgRet>(), nullptr);
       }},
      {"RptClickMsg", CallbackProbe::Make<202>(),
       [] {
         tagRptClickMsgRet ret;
         RptClickMsg({}, ret, Probe<202, tagRptClickMsgRet>(), nullptr);
       }},
      {"GetMissonInfo", CallbackProbe::Make<203>(),
       [] {
         tagGetMissonInfoRet ret;
         GetMissonInfo(L"", ret, Probe<203, tagGetMissonInfoRet>(), nullptr);
       }},
      {"RptMisson", CallbackProbe::Make<204>(),
       [] {
         tagRptMissonRet ret;
         RptMisson({}, ret, Probe<204, tagRptMissonRet>(), nullptr);
       }},
      {"GetAdvert", CallbackProbe::Make<205>(),
       [] {
         tagAdvertRet ret;
         GetAdvert({}, ret, Probe<205, tagAdvertRet>(), nullptr);
       }},
      {"DetectOptionsAndDAV", CallbackProbe::Make<206>(),
       [] {
         tagDetectOptionsAndDAVRet ret;
         DetectOptionsAndDAV({}, ret, Probe<206, tagDetectOptionsAndDAVRet>(), nullptr);
       }},
      {"DetectResourcetypeSupported", CallbackProbe::Make<207>(),
       [] {
         tagDetectResourcetypeSupportedRet ret;
         DetectResourcetypeSupported({}, ret, Probe<207, tagDetectResourcetypeSupportedRet>(), nullptr);
       }},
      {"DetectHomeSetInBoxOutBox", CallbackProbe::Make<208>(),
       [] {
         tagDetectHomeSetInBoxOutBoxRet ret;
         DetectHomeSetInBoxOutBox({}, ret, Probe<208, tagDetectHomeSetInBoxOutBoxRet>(), nullptr);
       }},
      {"CreateNewCalendarEvent", CallbackProbe::Make<209>(),
       [] { CreateNewCalendarEvent(Event(L"probe"), Probe<209, tagCreateNewCalendarEventRet>(), nullptr); }},
      {"UpdateCalendarEvent", CallbackProbe::Make<210>(),
       [] { UpdateCalendarEvent({}, Probe<210, tagUpdateCalendarEventRet>(), nullptr); }, false},
      {"DeleteCalendarEvent", CallbackProbe::Make<211>(),
       [] {
         DeleteCalendarEvent({L"probe", L""}, Probe<211, tagDeleteCalendarEventRet>(), nullptr);
       }},
      {"PushNotification", CallbackProbe::Make<212>(),
       [] { PushNotification({}, Probe<212, tagPushNotificationRet>(), nullptr); }},
      {"RemindNotification", CallbackProbe::Make<213>(),
       [] { RemindNotification({}, Probe<213, tagRemindNotificationRet>(), nullptr); }},
      {"IncrementalSyncRequest", CallbackProbe::Make<214>(),
       [] {
         tagIncrementalSyncRequestRet ret;
         IncrementalSyncRequest({}, ret, Probe<214, tagIncrementalSyncRequestRet>(), nullptr);
       }},
      {"MultigetQuery", CallbackProbe::Make<215>(),
       [] {
         tagMultigetQueryRet ret;
         MultigetQuery({}, ret, Probe<215, tagMultigetQueryRet>(), nullptr);
       }},
      {"ConditionQuery", CallbackProbe::Make<216>(),
       [] {
         tagConditionQueryRet ret;
         ConditionQuery({}, ret, Probe<216, tagConditionQueryRet>(), nullptr);
       }},
  };
  for (const FilingCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_TRUE(CallbackProbe::Filed(c.callback));
  }
  for (const FilingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(CallbackProbe::WaitForCalls(c.callback, c.sends ? 2 : 1));
  }
}

}  // namespace
