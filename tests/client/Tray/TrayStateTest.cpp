// The tray states: image, tip and flash per state, the lock's looks, and the rules of a
// change.
#include <gtest/gtest.h>

#include "TrayFixture.h"
#include "Tray/TrayCodes.h"

using traytest::TrayTest;
using K = TrayIconKind;

namespace {

struct StateCase {
  int state;
  K still;
  const wchar_t* tip;
  bool flashes;
};

}  // namespace

// Each state shows its still image and tip; the logging-in and transfer states flash.
TEST_F(TrayTest, EachStateShowsItsImageAndTip) {
  const StateCase cases[] = {
      {1, K::Grey, L"等待登录", false},
      {2, K::Grey, L"正在重试登录...", false},
      {3, K::Grey, L"登录失败", false},
      {4, K::LoggingIn, L"正在登录...", true},
      {5, K::Normal, L"Tessaly管家", false},
      {6, K::SyncPaused, L"已登录成功，同步暂停", false},
      {7, K::Grey, L"网络断开", false},
      {65536, K::Transfer1, L"", true},
  };
  ASSERT_EQ(tray->Show(true), 1);
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.state);
    tray->SetState(0);  // unknown: clears the stored state, so every case is a change
    tray->SetState(c.state);
    EXPECT_EQ(tray->State(), c.state);
    EXPECT_EQ(backend.ShownIcon(), host.Icon(c.still));
    EXPECT_EQ(backend.ShownTip(), c.tip);
    EXPECT_EQ(tray->IsFlashing(), c.flashes);
  }
}

// The same state again changes nothing (no call, a running flash is not restarted);
// 65538 applies the stored state again; an unknown value clears it and shows nothing new.
TEST_F(TrayTest, RepeatedReappliedAndUnknownStates) {
  ASSERT_EQ(tray->Show(true), 1);
  tray->SetState(4);
  clock.Advance(800);
  FlashTick();
  ASSERT_EQ(tray->FrameIndex(), 1);
  const std::size_t calls = backend.calls.size();
  tray->SetState(4);
  EXPECT_EQ(backend.calls.size(), calls);
  EXPECT_EQ(tray->FrameIndex(), 1);

  tray->SetState(tray::kStateReapply);
  EXPECT_EQ(tray->State(), 4);
  EXPECT_EQ(tray->FrameIndex(), 0);
  EXPECT_TRUE(tray->IsFlashing());
  EXPECT_EQ(backend.ShownIcon(), host.Icon(K::LoggingIn));

  const std::size_t before = backend.calls.size();
  tray->SetState(42);
  EXPECT_EQ(tray->State(), 0);
  EXPECT_FALSE(tray->IsFlashing());
  EXPECT_EQ(backend.ShownTip(), L"正在登录...");
  EXPECT_EQ(backend.calls.size(), before);
}

namespace {

struct LockedCase {
  int from;
  int to;
  K icon;
  const wchar_t* tip;
};

}  // namespace

// While locked the new state is stored, but the tray shows the lock: network-down when the
// state goes to 7 or stays down, the plain lock otherwise (7 to 5 included).
TEST_F(TrayTest, LockedStatesShowTheLock) {
  const LockedCase cases[] = {
      {5, 7, K::LockedNetDown, L"网络断开"},
      {7, 1, K::LockedNetDown, L"网络断开"},
      {7, 65536, K::LockedNetDown, L"网络断开"},
      {7, 65538, K::LockedNetDown, L"网络断开"},
      {7, 5, K::Locked, L"Tessaly管家已锁定"},
      {5, 65536, K::Locked, L"Tessaly管家已锁定"},
      {1, 4, K::Locked, L"Tessaly管家已锁定"},
      {5, 65538, K::Locked, L"Tessaly管家已锁定"},
  };
  ASSERT_EQ(tray->Show(true), 1);
  for (const LockedCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    host.locked = false;
    tray->SetState(0);
    tray->SetState(c.from);
    host.locked = true;
    tray->SetState(c.to);
    EXPECT_EQ(tray->State(), c.to == tray::kStateReapply ? c.from : c.to);
    EXPECT_EQ(backend.ShownIcon(), host.Icon(c.icon));
    EXPECT_EQ(backend.ShownTip(), c.tip);
    EXPECT_FALSE(tray->IsFlashing());
  }
}
