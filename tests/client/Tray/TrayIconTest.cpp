// The icon's life: adding and removing, the tip's length, retried image changes, the icon
// coming back with the tray host, the window's end, and Alt+F4 on the tray window.
#include <gtest/gtest.h>

#include "TrayFixture.h"
#include "Tray/TrayCodes.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/Folders.h"

using traytest::FakeBackend;
using traytest::TrayTest;
using K = TrayIconKind;

// The icon is added and removed only when the wanted visibility differs; a refused call
// leaves it as it was.
TEST_F(TrayTest, ShowAddsAndRemovesOnce) {
  EXPECT_EQ(tray->Show(false), 0);
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_EQ(tray->Show(true), 1);
  ASSERT_EQ(backend.calls.size(), 1u);
  EXPECT_EQ(backend.calls[0].op, TrayOp::Add);
  EXPECT_EQ(backend.calls[0].data.flags, kTrayFlagTip | kTrayFlagIcon | kTrayFlagMessage);
  EXPECT_EQ(backend.calls[0].data.window, CTray::Window());
  EXPECT_EQ(backend.calls[0].data.callback, tray::kMessageId);
  EXPECT_EQ(backend.calls[0].data.iconId, tray::kMessageId);
  EXPECT_EQ(tray->Show(true), 0);
  EXPECT_EQ(backend.calls.size(), 1u);

  backend.failing = true;
  EXPECT_EQ(tray->Show(false), 0);
  EXPECT_TRUE(tray->IsVisible());
  backend.failing = false;
  EXPECT_EQ(tray->Show(false), 1);
  EXPECT_FALSE(tray->IsVisible());
  EXPECT_EQ(backend.calls.back().op, TrayOp::Delete);
}

namespace {

struct TipCase {
  const char* name;
  std::wstring text;
  std::wstring kept;
};

}  // namespace

// A tip keeps at most 127 UTF-16 units, never half a character.
TEST_F(TrayTest, TipIsCut) {
  const std::wstring max(127, L'帐');
  const TipCase cases[] = {
      {"empty", L"", L""},
      {"short", L"Tessaly管家", L"Tessaly管家"},
      {"127 units", max, max},
      {"128 units", max + L"x", max},
      {"a pair across the end", std::wstring(126, L'a') + L"\U0001F600", std::wstring(126, L'a')},
      {"a pair that fits", std::wstring(125, L'a') + L"\U0001F600z", std::wstring(125, L'a') + L"\U0001F600"},
  };
  for (const TipCase& c : cases) {
    SCOPED_TRACE(c.name);
    tray->SetTip(c.text);
    EXPECT_EQ(backend.ShownTip(), c.kept);
  }
}

// A refused image change of a shown icon is tried six times, 50 ms of the clock apart;
// one that goes through stops the tries.
TEST_F(TrayTest, ImageChangeIsRetried) {
  ASSERT_EQ(tray->Show(true), 1);
  backend.calls.clear();
  backend.failing = true;
  const std::uint64_t start = clock.TickCount64();
  EXPECT_EQ(tray->SetImage({host.Icon(K::Normal)}), 0);
  EXPECT_EQ(backend.Count(TrayOp::Modify), 6);
  EXPECT_EQ(clock.TickCount64() - start, 250u);

  backend.failing = false;
  backend.calls.clear();
  EXPECT_EQ(tray->SetImage({host.Icon(K::Grey)}), 1);
  EXPECT_EQ(backend.Count(TrayOp::Modify), 1);

  ASSERT_EQ(tray->Show(false), 1);
  backend.calls.clear();
  EXPECT_EQ(tray->SetImage({host.Icon(K::Normal)}), 0);
  EXPECT_TRUE(backend.calls.empty()) << "a hidden icon only keeps the image";
}

// When the tray host comes back, the icon is added again with the last state's image and
// tip, and the host hears of it; a change that is no return changes nothing.
TEST_F(TrayTest, IconComesBackWithTheTrayHost) {
  ASSERT_EQ(tray->Show(true), 1);
  tray->SetState(6);
  backend.calls.clear();
  ASSERT_TRUE(backend.hostChanged);
  backend.hostChanged();
  Settle();
  EXPECT_TRUE(backend.calls.empty());
  backend.hostReturned = true;
  backend.hostChanged();
  Settle();
  ASSERT_EQ(backend.calls.size(), 1u);
  EXPECT_EQ(backend.calls[0].op, TrayOp::Add);
  EXPECT_EQ(backend.calls[0].data.icon, host.Icon(K::SyncPaused));
  EXPECT_EQ(backend.calls[0].data.tip, L"已登录成功，同步暂停");
  EXPECT_EQ(host.commands, std::vector<std::string>{"TrayHostRestarted"});
  EXPECT_TRUE(tray->IsVisible());
}

// Destroying the last tray removes the icon, ends the watcher and the window; a new tray
// makes a new window.
TEST_F(TrayTest, DestroyEndsTheWindow) {
  ASSERT_EQ(tray->Show(true), 1);
  tray->SetState(4);
  const plat::HWND window = CTray::Window();
  tray->Destroy();
  EXPECT_EQ(backend.calls.back().op, TrayOp::Delete);
  EXPECT_FALSE(tray->IsVisible());
  EXPECT_FALSE(plat::IsWindow(window));
  EXPECT_EQ(CTray::Window(), nullptr);
  EXPECT_FALSE(CTray::PostMenuRequest(true, 1, 1, 1));
  tray->Destroy();  // twice is harmless

  ASSERT_EQ(tray->Create(), 1);
  EXPECT_NE(CTray::Window(), nullptr);
  EXPECT_NE(CTray::Window(), window);
}

// Alt+F4 on the tray window closes the main window, and while locked hides the lock
// window; F4 without Alt and a close request do nothing.
TEST_F(TrayTest, AltF4OnTheTrayWindow) {
  constexpr plat::LPARAM kAlt = plat::LPARAM{1} << 29;
  constexpr plat::WPARAM kF4 = 0x73;
  plat::SendMessage(CTray::Window(), plat::WM_SYSKEYDOWN, kF4, 0);
  plat::SendMessage(CTray::Window(), plat::WM_CLOSE, 0, 0);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_TRUE(plat::IsWindow(CTray::Window()));
  plat::SendMessage(CTray::Window(), plat::WM_SYSKEYDOWN, kF4, kAlt);
  EXPECT_EQ(host.commands, std::vector<std::string>{"CloseMainWindow"});
  host.commands.clear();
  host.locked = true;
  plat::SendMessage(CTray::Window(), plat::WM_SYSKEYDOWN, kF4, kAlt);
  EXPECT_EQ(host.commands, (std::vector<std::string>{"CloseMainWindow", "HideLockWindow"}));
}

// The program folder holds all ten tray icons; a folder without
// them loads none.
TEST(TrayIconsTest, LoadsTheTenIcons) {
  CTrayIcons icons;
  ASSERT_TRUE(icons.Load(plat::ProgramDir()));
  for (int i = 0; i < kTrayIconCount; ++i) {
    const plat::ui::Image* image = icons.Get(static_cast<TrayIconKind>(i));
    ASSERT_NE(image, nullptr) << CTrayIcons::FileName(static_cast<TrayIconKind>(i));
    EXPECT_GT(image->GetWidth(), 0u);
  }
  CTrayIcons none;
  EXPECT_FALSE(none.Load(plat::ProgramDir() + "/no-such-folder"));
  EXPECT_EQ(none.Get(TrayIconKind::Normal), nullptr);
}
