/*
 * Runs the tip windows with a real staged skin but with a fake host, fake timers and a fake power
 * switch. Timers move only when a test advances them, and the switch-off shows up in the host's
 * call list, where its order can be checked. The count-down test drives the dialog from a callback
 * queued beforehand.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "TipFakes.h"
#include "Transport/TransferWindow/CShutDownTipsDlg.h"
#include "Transport/TransferWindow/CTransferTipWindows.h"
#include "Transport/TransportManager/TransferDoneNotice.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "support/StagedSkin.h"

using Calls = std::vector<std::string>;
using tipfakes::FakePowerOff;
using tipfakes::FakeTimers;
using tipfakes::FakeTipHost;

namespace {

class TransferTipWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
  }
  // Objects queued for deferred deletion go now, while the skin and the fakes still exist.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::unique_ptr<plat::skin::Skin> skin_;
  FakeTipHost host_;
  FakePowerOff power_{host_};
  support::ManualClock clock_;
  FakeTimers timers_{clock_};
  // Declared last because it takes references to the members above and so must be destroyed before
  // them.
  CTransferTipWindows windows_{host_, timers_, power_};
};

}  // namespace

// The tip is made once, hidden, and shows the manager's notices.
TEST_F(TransferTipWindowsTest, TrayTipMadeOnce) {
  const plat::HWND tip = windows_.CreateTrayTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(windows_.CreateTrayTip(), tip);
  EXPECT_FALSE(plat::ui::IsWindowVisible(tip));
  plat::SendMessage(tip, WM_TMGR_TRANSFER_DONE, 0, reinterpret_cast<plat::LPARAM>(new TransferDoneNotice{L"a.pdf", 0}));
  EXPECT_TRUE(plat::ui::IsWindowVisible(tip));
}

// The count-down runs from the seconds given and switches off at 0; without a skin it
// does not run and nothing is switched off.
TEST_F(TransferTipWindowsTest, CountDownFromTheGivenSeconds) {
  windows_.RunShutDownCountDown(nullptr, 5, nullptr);
  EXPECT_EQ(host_.calls, Calls{});

  Calls atFour;
  // Queued before the run, since the callback has to fire inside the call: 4000 ms leaves one of
  // the 5 seconds, and the next 1000 ms reaches 0.
  QTimer::singleShot(0, [&] {
    timers_.Advance(4000);
    atFour = host_.calls;
    timers_.Advance(1000);
  });
  windows_.RunShutDownCountDown(nullptr, 5, skin_.get());
  EXPECT_EQ(atFour, Calls{});
  EXPECT_EQ(host_.calls, (Calls{"Open", "PowerOff"}));
  EXPECT_FALSE(timers_.Running(CShutDownTipsDlg::kCountTimer));
}
