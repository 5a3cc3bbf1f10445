#include <QWidget>
#include <QWindow>
#include <atomic>

#include "UiFixture.h"
#include "plat/Thread.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"

namespace uitest {
namespace {

class WindowTest : public UiTest {};

// A refusal (-1) in WM_CREATE aborts creation: WM_DESTROY follows, nothing is left.
TEST_F(WindowTest, CreateRefusalLeavesNothing) {
  ProbeWindow window;
  HWND during = nullptr;
  window.hook = [&](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m == WM_CREATE) during = window.GetSafeHwnd();
    *handled = m == WM_CREATE;
    return -1;
  };
  EXPECT_FALSE(MakePopup(window));
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  EXPECT_EQ(window.Widget(), nullptr);
  ASSERT_NE(during, nullptr);
  EXPECT_FALSE(IsWindow(during));
  EXPECT_EQ(window.Messages(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
}

// Creation sends WM_CREATE with the creation record, then WM_SIZE and WM_MOVE; WS_VISIBLE
// shows the window with WM_SHOWWINDOW.
TEST_F(WindowTest, CreationMessagesInOrder) {
  ProbeWindow window;
  CREATESTRUCT seen;
  window.hook = [&](UINT m, WPARAM, LPARAM l, bool*) -> LRESULT {
    if (m == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCT*>(l);
    return 0;
  };
  int param = 0;
  ASSERT_TRUE(window.CreateEx(0, L"Cls", L"标题", WS_POPUP | WS_VISIBLE, {10, 20, 210, 170}, nullptr, &param));
  const auto messages = window.Messages();
  ASSERT_GE(messages.size(), 4u);
  EXPECT_EQ((std::vector<UINT>(messages.begin(), messages.begin() + 3)), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(seen.lpCreateParams, &param);
  EXPECT_EQ(seen.cx, 200);
  EXPECT_EQ(seen.cy, 150);
  EXPECT_EQ(seen.x, 10);
  EXPECT_EQ(seen.y, 20);
  EXPECT_EQ(seen.lpszName, L"标题");
  EXPECT_EQ(window.Of(WM_SIZE)[0].lParam, MAKELPARAM(200, 150));
  EXPECT_EQ(window.Of(WM_MOVE)[0].lParam, MAKELPARAM(10, 20));
  ASSERT_EQ(window.Count(WM_SHOWWINDOW), 1);
  EXPECT_EQ(window.Of(WM_SHOWWINDOW)[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_TRUE(IsWindowVisible(window.GetSafeHwnd()));
  EXPECT_EQ(GetWindowText(window.GetSafeHwnd()), L"标题");
}

// Creation is refused off the GUI thread, for a second creation, and with a parent that is
// no window of this layer.
TEST_F(WindowTest, CreationRefusals) {
  ProbeWindow window;
  std::atomic<BOOL> offThread{TRUE};
  Thread worker("ui-create");
  worker.Start([&](StopSignal&) { offThread = MakePopup(window); });
  ASSERT_TRUE(worker.Join(kHangMs));
  EXPECT_FALSE(offThread.load());

  const HWND plain = CreateWindow(L"plain", L"", nullptr, [](HWND h, UINT m, WPARAM w, LPARAM l) {
    return plat::DefWindowProc(h, m, w, l);
  });
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(MakePopup(window, 0, {0, 0, 10, 10}, plain));
  EXPECT_FALSE(window.CreateEx(0, L"c", L"", WS_CHILD, {0, 0, 10, 10}, nullptr));
  plat::DestroyWindow(plain);

  ASSERT_TRUE(MakePopup(window));
  EXPECT_FALSE(MakePopup(window));
}

// Destroying a window sends WM_DESTROY to it first, then to its child and owned windows.
TEST_F(WindowTest, DestroyTakesChildAndOwnedWindowsAlong) {
  std::vector<std::pair<int, UINT>> order;
  ProbeWindow parent;
  ProbeWindow child;
  ProbeWindow owned;
  auto log = [&](int who) {
    return [&order, who](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
      if (m == WM_DESTROY) order.emplace_back(who, m);
      return 0;
    };
  };
  parent.hook = log(0);
  child.hook = log(1);
  owned.hook = log(2);
  ASSERT_TRUE(MakePopup(parent));
  ASSERT_TRUE(child.CreateEx(0, L"c", L"", WS_CHILD | WS_VISIBLE, {5, 5, 50, 50}, parent.GetSafeHwnd()));
  ASSERT_TRUE(MakePopup(owned, 0, {0, 0, 20, 20}, parent.GetSafeHwnd()));
  EXPECT_EQ(child.Widget()->parentWidget(), parent.Widget());
  EXPECT_EQ(GetParent(child.GetSafeHwnd()), parent.GetSafeHwnd());
  const HWND childHwnd = child.GetSafeHwnd();
  ASSERT_TRUE(parent.DestroyWindow());
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].first, 0);
  EXPECT_EQ(child.GetSafeHwnd(), nullptr);
  EXPECT_EQ(owned.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(IsWindow(childHwnd));
}

// The top-level windows are every live window but the children, owned pop-ups and hidden
// ones included, in the order they were made; a destroyed one is gone.
TEST_F(WindowTest, TopLevelWindowsLeaveChildrenOut) {
  ProbeWindow first;
  ProbeWindow child;
  ProbeWindow owned;
  ProbeWindow tool;
  ASSERT_TRUE(MakePopup(first));
  ASSERT_TRUE(child.CreateEx(0, L"c", L"", WS_CHILD | WS_VISIBLE, {5, 5, 50, 50}, first.GetSafeHwnd()));
  ASSERT_TRUE(MakePopup(owned, 0, {0, 0, 20, 20}, first.GetSafeHwnd()));
  ASSERT_TRUE(MakePopup(tool, WS_EX_TOOLWINDOW));
  const std::vector<HWND> before = TopLevelWindows();
  EXPECT_EQ(before, (std::vector<HWND>{first.GetSafeHwnd(), owned.GetSafeHwnd(), tool.GetSafeHwnd()}));
  ASSERT_TRUE(tool.DestroyWindow());
  EXPECT_EQ(TopLevelWindows(), (std::vector<HWND>{first.GetSafeHwnd(), owned.GetSafeHwnd()}));
}

// WM_CLOSE's default handling destroys the window, from a post as from the title's close.
TEST_F(WindowTest, CloseDestroysByDefault) {
  ProbeWindow window;
  ASSERT_TRUE(MakePopup(window));
  PostMessage(window.GetSafeHwnd(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return window.GetSafeHwnd() == nullptr; }));
  EXPECT_EQ(window.Count(WM_DESTROY), 1);

  ProbeWindow framed;
  ASSERT_TRUE(framed.CreateEx(0, L"c", L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 100, 100}, nullptr));
  framed.Widget()->close();
  EXPECT_EQ(framed.Count(WM_CLOSE), 1);
  EXPECT_EQ(framed.GetSafeHwnd(), nullptr);
}

// A window whose widget is deleted under it (its Qt parent went) is destroyed with WM_DESTROY.
TEST_F(WindowTest, WidgetDeletedByQtParentDestroysWindow) {
  ProbeWindow window;
  ASSERT_TRUE(MakePopup(window));
  auto* container = new QWidget;
  window.Widget()->setParent(container);
  delete container;
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  EXPECT_EQ(window.Count(WM_DESTROY), 1);
}

// Moving and sizing report WM_MOVE / WM_SIZE once per change; the rectangles follow.
TEST_F(WindowTest, PlacementAndCoordinates) {
  ProbeWindow window;
  ASSERT_TRUE(MakePopup(window));
  const HWND hwnd = window.GetSafeHwnd();
  ASSERT_TRUE(ShowWindow(hwnd, SW_SHOWNA) == FALSE);
  ASSERT_TRUE(MoveWindow(hwnd, 40, 50, 320, 200, TRUE));
  RECT client{};
  RECT outer{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  ASSERT_TRUE(GetWindowRect(hwnd, &outer));
  EXPECT_EQ(client, (RECT{0, 0, 320, 200}));
  EXPECT_EQ(outer, (RECT{40, 50, 360, 250}));
  EXPECT_EQ(window.Of(WM_SIZE).back().lParam, MAKELPARAM(320, 200));
  EXPECT_EQ(window.Of(WM_MOVE).back().lParam, MAKELPARAM(40, 50));
  const int sizes = window.Count(WM_SIZE);
  MoveWindow(hwnd, 40, 50, 320, 200, FALSE);
  EXPECT_EQ(window.Count(WM_SIZE), sizes);

  ProbeWindow child;
  ASSERT_TRUE(child.CreateEx(0, L"c", L"", WS_CHILD | WS_VISIBLE, {10, 20, 60, 70}, hwnd));
  POINT p{1, 2};
  ASSERT_TRUE(ClientToScreen(child.GetSafeHwnd(), &p));
  EXPECT_EQ(p.x, 51);
  EXPECT_EQ(p.y, 72);
  ASSERT_TRUE(ScreenToClient(hwnd, &p));
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);
}

// ShowWindow answers the previous visibility; a child shows only with its parent.
TEST_F(WindowTest, ShowHideAndVisibility) {
  ProbeWindow parent;
  ProbeWindow child;
  ProbeWindow hiddenChild;  // made without WS_VISIBLE: it stays hidden when its parent shows
  ASSERT_TRUE(MakePopup(parent));
  ASSERT_TRUE(child.CreateEx(0, L"c", L"", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent.GetSafeHwnd()));
  ASSERT_TRUE(hiddenChild.CreateEx(0, L"h", L"", WS_CHILD, {0, 0, 10, 10}, parent.GetSafeHwnd()));
  EXPECT_FALSE(IsWindowVisible(child.GetSafeHwnd()));
  EXPECT_FALSE(ShowWindow(parent.GetSafeHwnd(), SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child.GetSafeHwnd()));
  EXPECT_FALSE(IsWindowVisible(hiddenChild.GetSafeHwnd()));
  EXPECT_FALSE(GetWindowStyle(hiddenChild.GetSafeHwnd()) & WS_VISIBLE);
  ShowWindow(hiddenChild.GetSafeHwnd(), SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(hiddenChild.GetSafeHwnd()));
  EXPECT_TRUE(ShowWindow(parent.GetSafeHwnd(), SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(parent.GetSafeHwnd()));
  EXPECT_EQ(parent.Of(WM_SHOWWINDOW).back().wParam, static_cast<WPARAM>(FALSE));
}

struct StyleCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  Qt::WindowType type;
  Qt::WindowFlags hints;
  Qt::WidgetAttribute attribute;
};

// Window styles become the Qt window type, hints and attributes.
TEST_F(WindowTest, StylesMapToQtWindowFlags) {
  const StyleCase cases[] = {
      {"frameless popup", WS_POPUP, 0, Qt::Window, Qt::FramelessWindowHint, Qt::WA_NoSystemBackground},
      {"tool window", WS_POPUP, WS_EX_TOOLWINDOW, Qt::Tool, Qt::FramelessWindowHint, Qt::WA_NoSystemBackground},
      {"always on top", WS_POPUP, WS_EX_TOPMOST, Qt::Window, Qt::WindowStaysOnTopHint, Qt::WA_NoSystemBackground},
      {"layered", WS_POPUP, WS_EX_LAYERED, Qt::Window, Qt::FramelessWindowHint, Qt::WA_TranslucentBackground},
      {"mouse through, unframed by a window manager", WS_POPUP, WS_EX_TRANSPARENT, Qt::Window,
       Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint, Qt::WA_TransparentForMouseEvents},
      {"no activation", WS_POPUP, WS_EX_NOACTIVATE, Qt::Window, Qt::WindowDoesNotAcceptFocus,
       Qt::WA_ShowWithoutActivating},
      {"caption", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, Qt::Window, Qt::WindowCloseButtonHint,
       Qt::WA_NoSystemBackground},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(c.exStyle, L"c", L"", c.style, {0, 0, 50, 50}, nullptr));
    QWidget* w = window.Widget();
    EXPECT_EQ(w->windowType(), c.type);
    EXPECT_EQ(w->windowFlags() & c.hints, c.hints);
    EXPECT_TRUE(w->testAttribute(c.attribute));
    EXPECT_EQ(GetWindowExStyle(window.GetSafeHwnd()), c.exStyle);
    EXPECT_EQ(bool(w->windowFlags() & Qt::FramelessWindowHint), !(c.style & WS_CAPTION));
  }
}

// Always-on-top and the tool style change after creation; a visible window stays visible.
TEST_F(WindowTest, StylesChangeAfterCreation) {
  ProbeWindow window;
  ASSERT_TRUE(window.CreateEx(0, L"c", L"", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr));
  const HWND hwnd = window.GetSafeHwnd();
  ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_TRUE(window.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(GetWindowExStyle(hwnd) & WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ASSERT_TRUE(SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_FALSE(window.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(ModifyStyleEx(hwnd, 0, WS_EX_TOOLWINDOW));
  EXPECT_FALSE(ModifyStyleEx(hwnd, 0, WS_EX_TOOLWINDOW));
  EXPECT_EQ(window.Widget()->windowType(), Qt::Tool);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(GetWindowStyle(hwnd) & WS_VISIBLE);
}

// Going on top and coming off it keep a shown window's native window: it is neither hidden
// nor made again (a button held on it would lose its release), and the native window
// carries the flag.
TEST_F(WindowTest, TopmostKeepsTheShownNativeWindow) {
  ProbeWindow window;
  ASSERT_TRUE(window.CreateEx(0, L"c", L"", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr));
  const HWND hwnd = window.GetSafeHwnd();
  QWindow* native = window.Widget()->windowHandle();
  ASSERT_NE(native, nullptr);
  const WId id = window.Widget()->winId();
  for (const HWND after : {HWND_TOPMOST, HWND_NOTOPMOST}) {
    window.seen.clear();
    ASSERT_TRUE(SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    const bool top = after == HWND_TOPMOST;
    EXPECT_EQ(bool(GetWindowExStyle(hwnd) & WS_EX_TOPMOST), top);
    EXPECT_EQ(bool(window.Widget()->windowFlags() & Qt::WindowStaysOnTopHint), top);
    EXPECT_EQ(bool(native->flags() & Qt::WindowStaysOnTopHint), top);
    EXPECT_EQ(window.Widget()->windowHandle(), native);
    EXPECT_EQ(window.Widget()->winId(), id);
    EXPECT_TRUE(native->isVisible());
    EXPECT_EQ(window.Count(WM_SHOWWINDOW), 0) << "hidden and shown again";
  }
}

// A child window put into a placeholder of another window sits there as its child.
TEST_F(WindowTest, AttachToPlaceholder) {
  ProbeWindow host;
  ProbeWindow view;
  ASSERT_TRUE(MakePopup(host, 0, {0, 0, 400, 300}));
  ASSERT_TRUE(view.CreateEx(0, L"view", L"", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr));
  ASSERT_TRUE(AttachToPlaceholder(host.GetSafeHwnd(), view.GetSafeHwnd(), {30, 40, 230, 190}));
  EXPECT_EQ(view.Widget()->parentWidget(), host.Widget());
  EXPECT_FALSE(view.Widget()->isWindow());
  EXPECT_EQ(view.Widget()->geometry(), QRect(30, 40, 200, 150));
  EXPECT_TRUE(GetWindowStyle(view.GetSafeHwnd()) & WS_CHILD);
  EXPECT_FALSE(view.Widget()->isHidden());
  EXPECT_FALSE(AttachToPlaceholder(view.GetSafeHwnd(), host.GetSafeHwnd(), {0, 0, 5, 5}));
  EXPECT_FALSE(AttachToPlaceholder(host.GetSafeHwnd(), host.GetSafeHwnd(), {0, 0, 5, 5}));
  host.DestroyWindow();
  EXPECT_EQ(view.GetSafeHwnd(), nullptr);
}

// The window functions work from another thread (run on the GUI thread) and fail cleanly
// on a dead handle.
TEST_F(WindowTest, FunctionsFromWorkerAndOnDeadHandles) {
  ProbeWindow window;
  ASSERT_TRUE(MakePopup(window));
  const HWND hwnd = window.GetSafeHwnd();
  std::atomic<BOOL> moved{FALSE};
  RECT client{};
  Thread worker("ui-api");
  worker.Start([&](StopSignal&) {
    moved = MoveWindow(hwnd, 0, 0, 77, 66, FALSE);
    GetClientRect(hwnd, &client);
  });
  ASSERT_TRUE(PumpUntil([&] { return !worker.Running(); }));
  ASSERT_TRUE(worker.Join(kHangMs));
  EXPECT_TRUE(moved.load());
  EXPECT_EQ(client, (RECT{0, 0, 77, 66}));

  ASSERT_TRUE(window.DestroyWindow());
  RECT r{};
  POINT p{};
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_FALSE(GetClientRect(hwnd, &r));
  EXPECT_FALSE(GetWindowRect(hwnd, &r));
  EXPECT_FALSE(MoveWindow(hwnd, 0, 0, 1, 1, TRUE));
  EXPECT_FALSE(ClientToScreen(hwnd, &p));
  EXPECT_FALSE(InvalidateRect(hwnd, nullptr, FALSE));
  EXPECT_FALSE(EnableWindow(hwnd, FALSE));
  EXPECT_FALSE(SetWindowText(hwnd, L"x"));
  EXPECT_EQ(SetCapture(hwnd), nullptr);
  EXPECT_EQ(Window::FromHandle(hwnd), nullptr);
}

// EnableWindow answers whether the window was disabled and sends WM_ENABLE on a change.
TEST_F(WindowTest, EnableWindowAnswersPreviousState) {
  ProbeWindow window;
  ASSERT_TRUE(window.CreateEx(0, L"c", L"", WS_POPUP | WS_DISABLED, {0, 0, 20, 20}, nullptr));
  const HWND hwnd = window.GetSafeHwnd();
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  EXPECT_TRUE(GetWindowStyle(hwnd) & WS_DISABLED);
  EXPECT_TRUE(EnableWindow(hwnd, TRUE));
  EXPECT_FALSE(EnableWindow(hwnd, TRUE));
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  EXPECT_EQ(window.Of(WM_ENABLE).back().wParam, static_cast<WPARAM>(TRUE));
}

// A window disabled while it has the keyboard focus gets it back when it is enabled again,
// unless the focus was put elsewhere meanwhile (Qt moves the focus off a disabled widget,
// Windows keeps it there).
TEST_F(WindowTest, EnablingGivesTheFocusBack) {
  ProbeWindow top;
  ProbeWindow view;
  ProbeWindow other;
  ASSERT_TRUE(top.CreateEx(0, L"t", L"", WS_POPUP | WS_VISIBLE, {0, 0, 200, 100}, nullptr));
  ASSERT_TRUE(view.CreateEx(0, L"v", L"", WS_CHILD | WS_VISIBLE, {0, 0, 90, 90}, top.GetSafeHwnd()));
  ASSERT_TRUE(other.CreateEx(0, L"o", L"", WS_CHILD | WS_VISIBLE, {100, 0, 190, 90}, top.GetSafeHwnd()));
  ASSERT_TRUE(SetForegroundWindow(top.GetSafeHwnd()));
  for (const bool movedOn : {false, true}) {
    SCOPED_TRACE(movedOn);
    SetFocus(view.GetSafeHwnd());
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == view.GetSafeHwnd(); }));
    EnableWindow(view.GetSafeHwnd(), FALSE);
    EXPECT_NE(GetFocus(), view.GetSafeHwnd());
    if (movedOn) SetFocus(other.GetSafeHwnd());
    EnableWindow(view.GetSafeHwnd(), TRUE);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == (movedOn ? other : view).GetSafeHwnd(); }));
  }
}

// Activation and keyboard focus move between windows with WM_ACTIVATE, WM_SETFOCUS and
// WM_KILLFOCUS.
TEST_F(WindowTest, ActivationAndFocusMessages) {
  ProbeWindow first;
  ProbeWindow second;
  ASSERT_TRUE(first.CreateEx(0, L"a", L"", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr));
  ASSERT_TRUE(second.CreateEx(0, L"b", L"", WS_POPUP | WS_VISIBLE, {60, 0, 110, 50}, nullptr));
  ASSERT_TRUE(SetForegroundWindow(first.GetSafeHwnd()));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == first.GetSafeHwnd(); }));
  first.seen.clear();
  ASSERT_TRUE(SetForegroundWindow(second.GetSafeHwnd()));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == second.GetSafeHwnd(); }));
  ASSERT_TRUE(PumpUntil([&] { return first.Count(WM_ACTIVATE) > 0 && second.Count(WM_ACTIVATE) > 0; }));
  EXPECT_EQ(first.Of(WM_ACTIVATE).back().wParam, WA_INACTIVE);
  EXPECT_EQ(second.Of(WM_ACTIVATE).back().wParam, WA_ACTIVE);
  EXPECT_EQ(first.Count(WM_KILLFOCUS), 1);
  EXPECT_GE(second.Count(WM_SETFOCUS), 1);
}

// The user-data word of plat::msg is there for windows of this layer.
TEST_F(WindowTest, UserDataWord) {
  ProbeWindow window;
  ASSERT_TRUE(MakePopup(window));
  EXPECT_EQ(SetWindowLongPtr(window.GetSafeHwnd(), GWLP_USERDATA, 20150202), 0);
  EXPECT_EQ(GetWindowLongPtr(window.GetSafeHwnd(), GWLP_USERDATA), 20150202);
}

}  // namespace
}  // namespace uitest
