// Flashing: frames step once per interval of the tray's clock, a single frame blinks, and
// stopping shows the still image again.
#include <gtest/gtest.h>

#include "TrayFixture.h"

using traytest::TrayTest;
using K = TrayIconKind;

// The four transfer frames follow each other every 500 ms of the clock and wrap around;
// timer messages that come early show nothing new.
TEST_F(TrayTest, FramesStepOncePerInterval) {
  ASSERT_EQ(tray->Show(true), 1);
  tray->SetState(65536);
  const K expected[] = {K::Transfer2, K::Transfer3, K::Transfer4, K::Transfer1, K::Transfer2};
  for (K frame : expected) {
    const std::size_t calls = backend.calls.size();
    clock.Advance(499);
    FlashTick();
    EXPECT_EQ(backend.calls.size(), calls) << "a frame before its time";
    clock.Advance(1);
    FlashTick();
    EXPECT_EQ(backend.ShownIcon(), host.Icon(frame));
  }
  EXPECT_EQ(tray->FrameIndex(), 1);
}

// With one frame the icon blinks: empty on every other interval.
TEST_F(TrayTest, OneFrameBlinks) {
  ASSERT_EQ(tray->Show(true), 1);
  const plat::ui::Image* only = host.Icon(K::Normal);
  tray->SetImage({only});
  tray->StartFlash(300);
  const plat::ui::Image* expected[] = {nullptr, only, nullptr, only};
  for (const plat::ui::Image* shown : expected) {
    clock.Advance(300);
    FlashTick();
    EXPECT_EQ(backend.ShownIcon(), shown);
    EXPECT_EQ(backend.calls.back().data.flags, kTrayFlagIcon);
  }
}

// Stopping on a later frame brings the still image back; a new state stops the flash
// first, so its timer steps nothing.
TEST_F(TrayTest, StopShowsTheStillImage) {
  ASSERT_EQ(tray->Show(true), 1);
  tray->SetState(4);
  clock.Advance(800);
  FlashTick();
  ASSERT_EQ(backend.ShownIcon(), host.Icon(K::Grey));
  tray->StopFlash();
  EXPECT_FALSE(tray->IsFlashing());
  EXPECT_EQ(tray->FrameIndex(), 0);
  EXPECT_EQ(backend.ShownIcon(), host.Icon(K::LoggingIn));

  tray->SetState(5);
  const std::size_t calls = backend.calls.size();
  clock.Advance(800);
  FlashTick();
  EXPECT_EQ(backend.calls.size(), calls);
  EXPECT_EQ(backend.ShownIcon(), host.Icon(K::Normal));
}
