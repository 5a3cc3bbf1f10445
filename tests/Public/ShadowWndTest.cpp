#include <gtest/gtest.h>

#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/ShadowWnd.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

using namespace plat::ui;

constexpr NineGrid kMargins{27, 23, 27, 31};

// A borderless window that lets its shadow see each of its messages first.
class ShadowedWindow : public Window {
 public:
  plat::BOOL Make() {
    if (!CreateEx(0, L"Shadowed", L"shadowed", WS_POPUP, RECT{100, 100, 500, 400}, nullptr)) return plat::FALSE;
    const std::wstring picture = plat::FromUtf8(plat::ProgramDir()) + L"/images/BkImage/Shadow.png";
    return shadow.Create(GetSafeHwnd(), picture, kMargins);
  }
  CShadowWnd shadow;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    shadow.OnOwnerMessage(message, wParam);
    return Window::WindowProc(message, wParam, lParam);
  }
};

class ShadowWndTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.Make());
    ASSERT_FALSE(IsWindowVisible(Shadow()));
    ShowWindow(owner.GetSafeHwnd(), SW_SHOW);
  }
  plat::HWND Shadow() const { return owner.shadow.GetSafeHwnd(); }
  RECT ShadowRect() const {
    RECT r;
    GetWindowRect(Shadow(), &r);
    return r;
  }

  ShadowedWindow owner;
};

// The owner at (100, 100)-(500, 400) with margins 27, 23, 27, 31 puts its shadow at
// (73, 77)-(527, 431), shown and click-through, never active.
TEST_F(ShadowWndTest, ShownAroundTheOwner) {
  owner.shadow.ShowAtOwner();
  EXPECT_TRUE(IsWindowVisible(Shadow()));
  EXPECT_EQ(ShadowRect(), (RECT{73, 77, 527, 431}));
  const plat::DWORD exStyle = GetWindowExStyle(Shadow());
  for (plat::DWORD bit : {WS_EX_LAYERED, WS_EX_TRANSPARENT, WS_EX_NOACTIVATE}) EXPECT_TRUE(exStyle & bit) << bit;
}

// Moves and sizes of the owner carry the shadow along; hiding the owner hides it and
// showing it again brings it back; the owner's close closes it.
TEST_F(ShadowWndTest, FollowsTheOwner) {
  MoveWindow(owner.GetSafeHwnd(), 200, 150, 400, 300, plat::TRUE);
  EXPECT_EQ(ShadowRect(), (RECT{173, 127, 627, 481}));
  MoveWindow(owner.GetSafeHwnd(), 200, 150, 300, 200, plat::TRUE);
  EXPECT_EQ(ShadowRect(), (RECT{173, 127, 527, 381}));
  plat::SendMessage(owner.GetSafeHwnd(), plat::WM_ACTIVATE, 1, 0);
  EXPECT_EQ(ShadowRect(), (RECT{173, 127, 527, 381}));

  ShowWindow(owner.GetSafeHwnd(), SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(Shadow()));
  ShowWindow(owner.GetSafeHwnd(), SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(Shadow()));

  plat::SendMessage(owner.GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
  EXPECT_TRUE(drawntest::PumpUntil([&] { return Shadow() == nullptr; }));
}

// The picture is drawn in nine pieces with the centre left out: the owner's area stays
// fully transparent, the margins carry the shadow.
TEST_F(ShadowWndTest, CentreStaysTransparent) {
  owner.shadow.ShowAtOwner();
  BufferDC shot(1, 1);
  ASSERT_TRUE(RenderWindow(Shadow(), shot));
  EXPECT_EQ(shot.GetPixel(227, 177).a, 0);
  EXPECT_GT(shot.GetPixel(20, 200).a, 0);
  SaveWindowPng(Shadow(), ScreenshotDir() + "/mfcctrl-shadow-window.png");
}

}  // namespace
