#include "MainFixture.h"
#include "MainWindow/MainMessages.h"
#include "plat/Text.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

namespace mainwnd {
namespace {

std::vector<tagPushMsgInfo> OnePush() {
  tagPushMsgInfo info;
  info.pushMsgId = L"m1";
  info.title = L"新功能";
  return {info};
}

// Timer 303 fires once after a minute: it asks for push messages and starts 304 with the
// period of "AD"/"time", which keeps asking.
TEST_F(MainWindowTest, PushPollPeriodFromSettings) {
  WriteUserSetting(L"AD", L"time", L"5000");
  Create();
  timers_.Advance(59999);
  EXPECT_TRUE(service_.pushRequests.empty());
  timers_.Advance(1);
  EXPECT_EQ(service_.pushRequests, std::vector<std::wstring>{L"13800000000"});
  EXPECT_FALSE(timers_.Running(maintimer::kFirstPush));
  EXPECT_EQ(timers_.Period(maintimer::kPushPoll), 5000u);
  timers_.Advance(15000);
  EXPECT_EQ(service_.pushRequests.size(), 4u);
}

// Without a usable "AD"/"time" the poll runs every six hours; a period of 0 or less would
// ask the service as fast as the timers run.
TEST_F(MainWindowTest, PushPollDefaultPeriod) {
  for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), L"0", L"-5", L"x"}) {
    SCOPED_TRACE(value ? plat::ToUtf8(value) : "missing");
    Renew();
    if (value) WriteUserSetting(L"AD", L"time", value);
    Create();
    timers_.Advance(60000);
    EXPECT_EQ(timers_.Period(maintimer::kPushPoll), 21600000u);
    timers_.Advance(100000);
    EXPECT_EQ(service_.pushRequests.size(), 1u);
  }
}

// A push answer shows the pop-up only when unlocked, successful and not empty; 4951 closes it.
TEST_F(MainWindowTest, PushResults) {
  Create();
  const std::vector<tagPushMsgInfo> none;
  const std::vector<tagPushMsgInfo> one = OnePush();
  struct Case {
    bool locked;
    plat::WPARAM status;
    const std::vector<tagPushMsgInfo>* list;
    bool shown;
  } const cases[] = {{true, 0, &one, false}, {false, 1, &one, false},   {false, 0, &none, false},
                     {false, 0, nullptr, false}, {false, 0, &one, true}};
  for (const Case& c : cases) {
    host_.pushPopups.clear();
    host_.locked = c.locked;
    Send(mainmsg::kPushResult, c.status, reinterpret_cast<plat::LPARAM>(c.list));
    ASSERT_EQ(host_.pushPopups.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(host_.pushPopups[0][0].pushMsgId, L"m1");
    }
  }
  Send(mainmsg::kPushClosed);
  EXPECT_EQ(host_.pushCloses, 1);
}

// The first-run check: only "Already Scaned" = "0" shows the first guide (never on a web
// start) and marks it done; without a guide the floating window comes 3 s later.
TEST_F(MainWindowTest, FirstRunCheck) {
  struct Case {
    const wchar_t* scanned;  // nullptr: missing
    bool webStart;
    bool guide;
    const wchar_t* after;
  } const cases[] = {{nullptr, false, false, L""}, {L"1", false, false, L"1"}, {L"00", false, false, L"00"},
                     {L"0", true, false, L"1"},    {L"0", false, true, L"1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scanned ? plat::ToUtf8(c.scanned) : "missing");
    Renew();
    if (c.scanned) WriteConfig(L"Already Scaned", c.scanned);
    host_.webStart = c.webStart;
    Create();
    host_.floatingFlag = true;
    EXPECT_EQ(host_.guideCreations, c.guide ? 1 : 0);
    EXPECT_EQ(ReadConfig(L"Already Scaned"), c.after);
    EXPECT_EQ(timers_.Running(maintimer::kFloating), !c.guide);
    timers_.Advance(3000);
    EXPECT_EQ(host_.floatingShows, c.guide ? 0 : 1);
    EXPECT_FALSE(timers_.Running(maintimer::kFloating));
    // Once per process.
    Send(mainmsg::kFirstRunCheck);
    EXPECT_EQ(host_.guideCreations, c.guide ? 1 : 0);
  }
}

// 1299: the floating window is made on first use, shown by the flag, held by the lock while
// locked, and handed to the file-manager module.
TEST_F(MainWindowTest, FloatingWindow) {
  Create();
  host_.floatingFlag = true;
  Send(mainmsg::kFloatingWindow);
  ASSERT_TRUE(host_.floating);
  EXPECT_TRUE(host_.floatingShown);
  const auto given = host_.doc.Notified(2825);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(reinterpret_cast<plat::HWND>(given[0].l), host_.floating->GetSafeHwnd());
  host_.floatingFlag = false;
  Send(mainmsg::kFloatingWindow);
  EXPECT_FALSE(host_.floatingShown);
  host_.floatingFlag = true;
  host_.locked = true;
  Send(mainmsg::kFloatingWindow);
  EXPECT_FALSE(host_.floatingShown);
  EXPECT_EQ(host_.hiddenForLock, std::vector<plat::HWND>{host_.floating->GetSafeHwnd()});
}

// 1298: the second guide runs with the window and the floating window hidden, then both
// come back (the floating window by its flag).
TEST_F(MainWindowTest, SecondGuide) {
  Create();
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  host_.guideOpen = true;
  host_.floatingFlag = true;
  host_.log.clear();
  Send(mainmsg::kSecondGuide);
  EXPECT_EQ(host_.guideCloses, 1);
  EXPECT_EQ(host_.log, std::vector<std::wstring>{L"SecondGuide:main hidden"});
  EXPECT_TRUE(WindowVisible());
  EXPECT_TRUE(host_.floatingShown);
}

// The device scan pop-up request and the choose-folder requests are passed on.
TEST_F(MainWindowTest, PassedOn) {
  Create();
  Send(mainmsg::kDeviceScan, 7, 8);
  const auto scans = host_.backup.Notified(4888);
  ASSERT_EQ(scans.size(), 1u);
  EXPECT_EQ(scans[0].w, 7u);
  EXPECT_EQ(scans[0].l, 8);
  Send(mainmsg::kChooseFolder1, 1, 2);
  Send(mainmsg::kChooseFolder2, 1, 2);
  EXPECT_EQ(host_.chooseFolder, (std::vector<int>{2833, 2834}));
}

}  // namespace
}  // namespace mainwnd
