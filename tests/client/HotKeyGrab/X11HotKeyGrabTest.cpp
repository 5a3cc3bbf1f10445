// The lock hot key on an X display: which displays count, key codes, presses reaching the
// window with either lock key on, and keys that another program holds.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "HotKeyGrab/X11HotKeyGrab.h"
#include "UiLock/HotKey.h"
#include "plat/msg/Window.h"
#include "support/TempHome.h"
#include "support/UiPump.h"
#include "support/Xvfb.h"

namespace {

constexpr int kHangMs = 10000;

struct DisplayCase {
  const char* display;
  const char* session;
  const char* expected;
};

}  // namespace

// A session has an X display when DISPLAY names one and it is no Wayland session.
TEST(X11SessionTest, DisplayOfTheSession) {
  const DisplayCase cases[] = {
      {nullptr, nullptr, ""}, {"", "x11", ""},          {":0", nullptr, ":0"},
      {":1", "x11", ":1"},    {":0", "wayland", ""},    {":0", "tty", ":0"},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(X11DisplayOf(c.display, c.session), c.expected)
        << (c.display ? c.display : "null") << " " << (c.session ? c.session : "null");
  }
}

// Hot key codes map to the X key symbols of the same keys (97, the pad 1, is no letter);
// other codes to none.
TEST(X11SessionTest, KeySymbols) {
  const std::pair<unsigned, unsigned> cases[] = {
      {'0', 0x30}, {'9', 0x39}, {'A', 0x61}, {'K', 0x6b}, {'Z', 0x7a},
      {96, 0xffb0}, {'a', 0xffb1}, {105, 0xffb9}, {95, 0}, {106, 0}, {0x70, 0},
  };
  for (auto [key, sym] : cases) EXPECT_EQ(KeySymOfHotKey(key), sym) << key;
}

// Without an X display nothing can be grabbed.
TEST(X11SessionTest, NoDisplayNoGrab) {
  CX11HotKeyGrab grab("");
  EXPECT_FALSE(grab.Register(nullptr, kLockHotKeyId, kDefaultHotKeyModifiers, 'K'));
  grab.Unregister(nullptr, kLockHotKeyId);
}

namespace {

// A plain message window that keeps the WM_HOTKEY messages it gets.
class HotKeyWindow {
 public:
  HotKeyWindow() {
    hwnd = plat::CreateWindow(L"HotKeyTest", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m == plat::WM_HOTKEY) got.push_back({w, l});
      return plat::DefWindowProc(h, m, w, l);
    });
  }
  ~HotKeyWindow() { plat::DestroyWindow(hwnd); }

  plat::HWND hwnd = nullptr;
  std::vector<std::pair<plat::WPARAM, plat::LPARAM>> got;
};

// Another X client on the display.
class OtherClient {
 public:
  explicit OtherClient(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~OtherClient() { xcb_disconnect(c_); }

  // True when the grab of the key code with the X modifier mask holds.
  bool Grab(unsigned char keycode, unsigned short mask) {
    const xcb_void_cookie_t cookie =
        xcb_grab_key_checked(c_, 1, root_, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(c_, cookie);
    std::free(error);
    return error == nullptr;
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
};

class X11HotKeyGrabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!support::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    xvfb = std::make_unique<support::Xvfb>();
    if (!xvfb->Up()) GTEST_SKIP() << "Xvfb is not available";
    grab = std::make_unique<CX11HotKeyGrab>(xvfb->Display());
  }
  void TearDown() override { grab.reset(); }

  void Press(const std::string& keys) { ASSERT_TRUE(xvfb->XdoTool({"key", keys}, dir.File("xdotool.log"))); }
  bool AwaitHotKeys(std::size_t count) {
    return support::PumpUntil([&] { return window.got.size() >= count; }, kHangMs);
  }

  support::TempDir dir;
  std::unique_ptr<support::Xvfb> xvfb;
  std::unique_ptr<CX11HotKeyGrab> grab;
  HotKeyWindow window;
};

constexpr unsigned short kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Key codes of Xvfb's default keymap.
constexpr unsigned char kKeycodeK = 45;
constexpr unsigned char kKeycodeL = 46;

}  // namespace

// A registered key reaches its window as WM_HOTKEY with its id, modifiers and key, also
// with Caps Lock or Num Lock on; presses of other keys and of an unregistered one do not.
TEST_F(X11HotKeyGrabTest, PressesReachTheWindow) {
  ASSERT_TRUE(grab->Register(window.hwnd, kLockHotKeyId, kModCtrl | kModAlt, 'K'));
  const plat::LPARAM expected = ('K' << 16) | (kModCtrl | kModAlt);
  const char* const sequences[][3] = {
      {"ctrl+alt+k", nullptr, nullptr},
      {"Caps_Lock", "ctrl+alt+k", "Caps_Lock"},
      {"Num_Lock", "ctrl+alt+k", "Num_Lock"},
  };
  std::size_t count = 0;
  for (const auto& keys : sequences) {
    SCOPED_TRACE(keys[0]);
    Press("ctrl+alt+j");  // not grabbed
    for (const char* k : keys) {
      if (k != nullptr) Press(k);
    }
    ASSERT_TRUE(AwaitHotKeys(++count));
    EXPECT_EQ(window.got.back(), std::make_pair(plat::WPARAM{kLockHotKeyId}, expected));
  }
  grab->Unregister(window.hwnd, kLockHotKeyId);
  ASSERT_TRUE(grab->Register(window.hwnd, 7, kModCtrl, '5'));
  Press("ctrl+alt+k");
  Press("ctrl+5");
  ASSERT_TRUE(AwaitHotKeys(count + 1));
  EXPECT_EQ(window.got.size(), count + 1) << "the unregistered key came through";
  EXPECT_EQ(window.got.back().first, 7u);
}

// A key that another program holds is refused, leaves no variant grabbed and keeps the
// key registered before; a key given up is free for others.
TEST_F(X11HotKeyGrabTest, KeyHeldElsewhereIsRefused) {
  OtherClient other(xvfb->Display());
  ASSERT_TRUE(other.Grab(kKeycodeL, kCtrlAlt | XCB_MOD_MASK_LOCK));
  ASSERT_TRUE(grab->Register(window.hwnd, kLockHotKeyId, kModCtrl | kModAlt, 'K'));
  EXPECT_FALSE(grab->Register(window.hwnd, kLockHotKeyId, kModCtrl | kModAlt, 'L'));
  OtherClient third(xvfb->Display());
  EXPECT_TRUE(third.Grab(kKeycodeL, kCtrlAlt)) << "the refused grab left a variant held";

  Press("ctrl+alt+k");
  ASSERT_TRUE(AwaitHotKeys(1)) << "the earlier key stays";

  grab->Unregister(window.hwnd, kLockHotKeyId);
  EXPECT_TRUE(third.Grab(kKeycodeK, kCtrlAlt)) << "ctrl+alt+k is free again";
}
