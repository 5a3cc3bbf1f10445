#include <gtest/gtest.h>

#include "DlgMsgBox.h"
#include "DrawnTestSupport.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"

namespace {

// A box that counts how it is ended; the test sends its ticks.
class CountingBox : public CDlgMsgBox {
 public:
  using CDlgMsgBox::CDlgMsgBox;
  int oks = 0;
  int cancels = 0;

 protected:
  void OnOK() override {
    ++oks;
    CDlgMsgBox::OnOK();
  }
  void OnCancel() override {
    ++cancels;
    CDlgMsgBox::OnCancel();
  }
};

MsgBoxSettings AutoClose(plat::UINT ms, plat::UINT buttons = 1) {
  MsgBoxSettings s;
  s.text = L"设备已拔出，请重新插入！";
  s.caption = L"提示";
  s.buttonFlags = buttons;
  s.autoCloseMs = ms;
  return s;
}

class BoxTimerTest : public drawntest::DrawnTest {};

// Each tick of timer 1 adds 100 ms; the box closes as OK on the first tick that passes the
// time: 100 ms on the second tick, 5000 ms on the 51st; 0 never closes.
TEST_F(BoxTimerTest, ClosesOnTheTickThatPassesTheTime) {
  const struct {
    plat::UINT ms;
    int closingTick;  // 0: none within 60 ticks
  } cases[] = {{100, 2}, {250, 3}, {5000, 51}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    CountingBox box(AutoClose(c.ms));
    ASSERT_TRUE(box.Create(nullptr));
    plat::KillTimer(box.GetSafeHwnd(), 1);
    int tick = 1;
    for (; tick <= 60 && box.oks == 0; ++tick) plat::SendMessage(box.GetSafeHwnd(), plat::WM_TIMER, 1, 0);
    EXPECT_EQ(box.oks == 0 ? 0 : tick - 1, c.closingTick);
  }
}

// Only timer 1 counts.
TEST_F(BoxTimerTest, OtherTimersDoNotCount) {
  CountingBox box(AutoClose(100));
  ASSERT_TRUE(box.Create(nullptr));
  plat::KillTimer(box.GetSafeHwnd(), 1);
  for (int i = 0; i < 5; ++i) plat::SendMessage(box.GetSafeHwnd(), plat::WM_TIMER, 2, 0);
  EXPECT_EQ(box.oks, 0);
}

// The controls' clicks: 1 toggles the check box, 2 is OK, 3 is cancel.
TEST_F(BoxTimerTest, ControlClicks) {
  CountingBox box(AutoClose(0, 0x1002));
  ASSERT_TRUE(box.Create(nullptr));
  EXPECT_EQ(box.GetCheckState(), 1);
  plat::SendMessage(box.GetSafeHwnd(), UM_DUI_CLICK, 1, 0);
  EXPECT_EQ(box.GetCheckState(), 0);
  plat::SendMessage(box.GetSafeHwnd(), UM_DUI_CLICK, 1, 0);
  EXPECT_EQ(box.GetCheckState(), 1);
  plat::SendMessage(box.GetSafeHwnd(), UM_DUI_CLICK, 3, 0);
  EXPECT_EQ(box.cancels, 1);
  plat::SendMessage(box.GetSafeHwnd(), UM_DUI_CLICK, 2, 0);
  EXPECT_EQ(box.oks, 1);
}

}  // namespace
