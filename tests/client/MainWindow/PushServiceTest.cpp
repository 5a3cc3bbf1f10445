#include <QCoreApplication>

#include "MainFixture.h"
#include "MainWindow/SdkMainService.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "support/Emulator.h"
#include "support/UiPump.h"

namespace mainwnd {
namespace {

// The main window's push poll through the service library against the emulator, whose demo
// account has one push message.
class PushServiceTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    SignInAs(Emu().DemoAccount(), "tok-main");
    host_.account = plat::FromUtf8(Emu().DemoAccount());
    CAas::SetTokenInfo(host_.account, L"tok-main", L"dev-main");
    skin_ = OpenProgramSkin();
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
    dlg_ = std::make_unique<COrvaneMgrUIDlg>(host_, service_, timers_);
    host_.dialog = dlg_.get();
    ASSERT_TRUE(dlg_->Create());
    ASSERT_TRUE(support::PumpPosted());
  }
  void TearDown() override {
    dlg_.reset();
    for (auto& view : host_.views) view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    skin_.reset();
    SdkTest::TearDown();
  }

  support::ManualClock clock_;
  std::unique_ptr<plat::skin::Skin> skin_;
  FakeHost host_;
  CSdkMainService service_;
  FakeTimers timers_{clock_};
  std::unique_ptr<COrvaneMgrUIDlg> dlg_;
};

// A minute after the start the window asks the service; the answer, sent from the service's
// thread, opens the pop-up with the account's message.
TEST_F(PushServiceTest, FirstPollShowsThePopup) {
  timers_.Advance(60000);
  ASSERT_TRUE(support::PumpUntil([&] { return !host_.pushPopups.empty(); }, 10000));
  ASSERT_EQ(host_.pushPopups[0].size(), 1u);
  EXPECT_EQ(host_.pushPopups[0][0].pushMsgId, L"p-100");
}

// An answer that arrives while the interface is locked is dropped.
TEST_F(PushServiceTest, LockedAnswerIsDropped) {
  host_.locked = true;
  timers_.Advance(60000);
  // The window asks the lock state first thing when the answer comes (nothing else asks
  // once the timers stand still).
  const int queries = host_.lockQueries;
  ASSERT_TRUE(support::PumpUntil([&] { return host_.lockQueries > queries; }, 10000));
  EXPECT_TRUE(host_.pushPopups.empty());
}

}  // namespace
}  // namespace mainwnd
