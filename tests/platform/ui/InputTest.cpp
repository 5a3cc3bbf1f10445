#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "UiFixture.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Application.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"

namespace uitest {
namespace {

class InputTest : public UiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.CreateEx(0, L"c", L"", WS_POPUP | WS_VISIBLE, {100, 100, 300, 250}, nullptr));
  }
  QWidget* W() { return window.Widget(); }
  HWND H() { return window.GetSafeHwnd(); }

  ProbeWindow window;
};

struct MouseCase {
  const char* name;
  Qt::MouseButton button;
  Qt::KeyboardModifiers modifiers;
  bool press;
  UINT message;
  WPARAM flags;
};

// Button presses and releases arrive with client points and the MK_ flags of the buttons
// still down and the modifier keys.
TEST_F(InputTest, MouseButtonsWithClientPointAndFlags) {
  const MouseCase cases[] = {
      {"left down", Qt::LeftButton, Qt::NoModifier, true, WM_LBUTTONDOWN, MK_LBUTTON},
      {"left up", Qt::LeftButton, Qt::NoModifier, false, WM_LBUTTONUP, 0},
      {"right down, shift", Qt::RightButton, Qt::ShiftModifier, true, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT},
      {"right up, ctrl", Qt::RightButton, Qt::ControlModifier, false, WM_RBUTTONUP, MK_CONTROL},
      {"middle down", Qt::MiddleButton, Qt::NoModifier, true, WM_MBUTTONDOWN, MK_MBUTTON},
      {"middle up", Qt::MiddleButton, Qt::NoModifier, false, WM_MBUTTONUP, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.seen.clear();
    if (c.press) QTest::mousePress(W(), c.button, c.modifiers, QPoint(37, 45));
    else QTest::mouseRelease(W(), c.button, c.modifiers, QPoint(37, 45));
    ASSERT_EQ(window.Count(c.message), 1);
    EXPECT_EQ(window.Of(c.message)[0].wParam, c.flags);
    EXPECT_EQ(window.Of(c.message)[0].lParam, MAKELPARAM(37, 45));
  }
}

// Moves report the point and buttons, preceded by WM_SETCURSOR with the hit-test code.
TEST_F(InputTest, MoveComesWithSetCursor) {
  SendMove(W(), QPoint(12, 13));
  ASSERT_EQ(window.Count(WM_MOUSEMOVE), 1);
  EXPECT_EQ(window.Of(WM_MOUSEMOVE).back().lParam, MAKELPARAM(12, 13));
  ASSERT_GT(window.Count(WM_SETCURSOR), 0);
  const Seen set = window.Of(WM_SETCURSOR).back();
  EXPECT_EQ(reinterpret_cast<HWND>(set.wParam), H());
  EXPECT_EQ(set.lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// A cursor set in WM_SETCURSOR becomes the widget's shape; unhandled, it is the arrow.
TEST_F(InputTest, SetCursorInHandler) {
  window.hook = [](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_SETCURSOR) return 0;
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    *handled = true;
    return TRUE;
  };
  SendMove(W(), QPoint(20, 20));
  ASSERT_EQ(window.Count(WM_SETCURSOR), 1);
  EXPECT_EQ(W()->cursor().shape(), Qt::PointingHandCursor);
  window.hook = nullptr;
  SendMove(W(), QPoint(30, 30));
  ASSERT_EQ(window.Count(WM_SETCURSOR), 2);
  EXPECT_EQ(W()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
}

// The second click of a double click is WM_LBUTTONDBLCLK with CS_DBLCLKS and a second
// WM_LBUTTONDOWN without (the events come through the window, as from the window system).
TEST_F(InputTest, DoubleClickFollowsClassStyle) {
  QTest::mouseDClick(W()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  EXPECT_EQ(window.Count(WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(window.Count(WM_LBUTTONDOWN), 2);

  ProbeWindow withStyle;
  withStyle.SetClassStyle(CS_DBLCLKS);
  ASSERT_TRUE(withStyle.CreateEx(0, L"c", L"", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr));
  QTest::mouseDClick(withStyle.Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  EXPECT_EQ(withStyle.Count(WM_LBUTTONDOWN), 1);
  ASSERT_EQ(withStyle.Count(WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(withStyle.Of(WM_LBUTTONDBLCLK)[0].lParam, MAKELPARAM(5, 6));
}

// WM_MOUSELEAVE comes once per TrackMouseEvent request, never without one, and not after
// a cancelled one.
TEST_F(InputTest, MouseLeaveOnlyAfterTrackingRequest) {
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(W(), &leave);
  ASSERT_TRUE(PumpPosted());
  EXPECT_EQ(window.Count(WM_MOUSELEAVE), 0);

  TRACKMOUSEEVENT request;
  request.dwFlags = TME_LEAVE;
  request.hwndTrack = H();
  ASSERT_TRUE(TrackMouseEvent(&request));
  QCoreApplication::sendEvent(W(), &leave);
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_MOUSELEAVE) == 1; }));
  QCoreApplication::sendEvent(W(), &leave);
  ASSERT_TRUE(PumpPosted());
  EXPECT_EQ(window.Count(WM_MOUSELEAVE), 1);

  ASSERT_TRUE(TrackMouseEvent(&request));
  request.dwFlags = TME_LEAVE | TME_CANCEL;
  ASSERT_TRUE(TrackMouseEvent(&request));
  QCoreApplication::sendEvent(W(), &leave);
  ASSERT_TRUE(PumpPosted());
  EXPECT_EQ(window.Count(WM_MOUSELEAVE), 1);
}

// TrackMouseLeave asks again only once its flag was cleared; a window that is gone is not
// tracked.
TEST_F(InputTest, TrackMouseLeaveAsksWhileNotTracking) {
  QEvent leave(QEvent::Leave);
  bool tracking = false;
  TrackMouseLeave(H(), tracking);
  EXPECT_TRUE(tracking);
  QCoreApplication::sendEvent(W(), &leave);
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_MOUSELEAVE) == 1; }));
  TrackMouseLeave(H(), tracking);
  QCoreApplication::sendEvent(W(), &leave);
  ASSERT_TRUE(PumpPosted());
  EXPECT_EQ(window.Count(WM_MOUSELEAVE), 1);

  tracking = false;
  TrackMouseLeave(H(), tracking);
  QCoreApplication::sendEvent(W(), &leave);
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_MOUSELEAVE) == 2; }));
  bool gone = false;
  TrackMouseLeave(nullptr, gone);
  EXPECT_FALSE(gone);
}

// Capture belongs to one window at a time; the one losing it hears WM_CAPTURECHANGED.
TEST_F(InputTest, CaptureMovesBetweenWindows) {
  ProbeWindow other;
  ASSERT_TRUE(other.CreateEx(0, L"c", L"", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr));
  EXPECT_EQ(SetCapture(H()), nullptr);
  EXPECT_EQ(GetCapture(), H());
  EXPECT_EQ(QWidget::mouseGrabber(), W());
  EXPECT_EQ(SetCapture(other.GetSafeHwnd()), H());
  EXPECT_EQ(window.Count(WM_CAPTURECHANGED), 1);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(other.Count(WM_CAPTURECHANGED), 1);
}

// A press where WM_NCHITTEST answers HTCAPTION drags the window with the mouse instead
// of reaching the window as a button press.
TEST_F(InputTest, CaptionHitDragsWindow) {
  window.hook = [](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    *handled = m == WM_NCHITTEST;
    return HTCAPTION;
  };
  const QPoint start = W()->pos();
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(window.Count(WM_NCLBUTTONDOWN), 1);
  EXPECT_EQ(window.Count(WM_LBUTTONDOWN), 0);
  SendMove(W(), QPoint(40, 30), Qt::LeftButton);
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
  EXPECT_EQ(W()->pos(), start + QPoint(30, 20));
  EXPECT_EQ(window.Count(WM_LBUTTONUP), 0);
}

// A window may also start the drag itself by posting WM_NCLBUTTONDOWN with HTCAPTION from
// its button-down handler (the drag begins when the post is handled).
TEST_F(InputTest, PostedCaptionHitDragsWindow) {
  window.hook = [&](UINT m, WPARAM, LPARAM l, bool*) -> LRESULT {
    if (m == WM_LBUTTONDOWN) PostMessage(H(), WM_NCLBUTTONDOWN, HTCAPTION, l);
    return 0;
  };
  const QPoint start = W()->pos();
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_NCLBUTTONDOWN) == 1; }));
  SendMove(W(), QPoint(15, 35), Qt::LeftButton);
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 35));
  EXPECT_EQ(W()->pos(), start + QPoint(5, 25));
  window.hook = nullptr;
}

// PreTranslateMessage of the window or a parent can consume input before dispatch.
TEST_F(InputTest, PreTranslateOfParentConsumes) {
  class Eater : public ProbeWindow {
   public:
    UINT eat = 0;
    int eaten = 0;

   protected:
    BOOL PreTranslateMessage(MSG* msg) override {
      if (msg->message != eat) return FALSE;
      ++eaten;
      return TRUE;
    }
  };
  Eater parent;
  ASSERT_TRUE(parent.CreateEx(0, L"p", L"", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100}, nullptr));
  ProbeWindow child;
  ASSERT_TRUE(child.CreateEx(0, L"c", L"", WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, parent.GetSafeHwnd()));
  parent.eat = WM_KEYDOWN;
  QTest::keyClick(child.Widget(), Qt::Key_F5);
  EXPECT_EQ(parent.eaten, 1);
  EXPECT_EQ(child.Count(WM_KEYDOWN), 0);
  EXPECT_EQ(child.Count(WM_KEYUP), 1);
  parent.eat = WM_LBUTTONDOWN;
  QTest::mouseClick(child.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(parent.eaten, 2);
  EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(child.Count(WM_LBUTTONUP), 1);
}

// The wheel reports 120 per notch with the flags in the low word and the screen point.
TEST_F(InputTest, WheelDeltaAndScreenPoint) {
  const QPoint local(20, 30);
  const QPoint global = W()->mapToGlobal(local);
  QWheelEvent wheel(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(W(), &wheel);
  ASSERT_EQ(window.Count(WM_MOUSEWHEEL), 1);
  const Seen s = window.Of(WM_MOUSEWHEEL)[0];
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(s.wParam), -120);
  EXPECT_EQ(LOWORD(s.wParam), MK_CONTROL);
  EXPECT_EQ(s.lParam, MAKELPARAM(global.x(), global.y()));
}

// Pop-up menus: the shown one takes what the pointer does outside it (as the server hands a
// grabbing window everything); over another shown pop-up menu it goes to that one, at its
// own client point, and a press outside all of them sends the top one WM_CLOSE.
TEST_F(InputTest, PopupMenusShareThePointer) {
  ProbeWindow first;
  ProbeWindow second;
  ASSERT_TRUE(MakePopup(first, WS_EX_POPUPMENU, {100, 100, 200, 200}));
  ASSERT_TRUE(MakePopup(second, WS_EX_POPUPMENU, {200, 100, 300, 200}));
  for (ProbeWindow* popup : {&first, &second}) {
    popup->hook = [popup](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
      if (m != WM_CLOSE) return 0;
      ShowWindow(popup->GetSafeHwnd(), SW_HIDE);
      *handled = true;
      return 0;
    };
    ShowWindow(popup->GetSafeHwnd(), SW_SHOW);
    ASSERT_EQ(popup->Widget()->windowType(), Qt::Popup);
  }
  QWindow* top = second.Widget()->windowHandle();
  ASSERT_NE(top, nullptr);
  QTest::mouseMove(top, QPoint(-50, 20));
  ASSERT_TRUE(PumpUntil([&] { return first.Count(WM_MOUSEMOVE) > 0; }));
  EXPECT_EQ(first.Of(WM_MOUSEMOVE).back().lParam, MAKELPARAM(50, 20));
  QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, QPoint(-60, 30));
  ASSERT_EQ(first.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(first.Of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(40, 30));
  EXPECT_EQ(first.Count(WM_LBUTTONUP), 1);
  EXPECT_EQ(second.Count(WM_CLOSE), 0);
  EXPECT_TRUE(IsWindowVisible(second.GetSafeHwnd()));

  QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
  EXPECT_EQ(second.Count(WM_CLOSE), 1) << "a press on the desktop closes the top menu";
  EXPECT_EQ(second.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(first.Count(WM_CLOSE), 0);
}

// The caret of a focused field blinks for a while after the last input, then stays shown
// without blinking (a flash time of 0, which the field takes at once); a key lets it blink
// again.
TEST_F(InputTest, CaretStopsBlinkingWhileNoInputComes) {
  QStyleHints* hints = QGuiApplication::styleHints();
  QLineEdit edit;
  edit.show();
  edit.setFocus();
  plat::ui::Application::SetCaretBlinkMs(50);
  QTest::keyClick(&edit, Qt::Key_A);
  const int blinking = hints->cursorFlashTime();
  if (blinking == 0) GTEST_SKIP() << "the desktop does not blink carets";
  EXPECT_TRUE(PumpUntil([&] { return hints->cursorFlashTime() == 0; }));
  QTest::keyClick(&edit, Qt::Key_B);
  EXPECT_EQ(hints->cursorFlashTime(), blinking);
  plat::ui::Application::SetCaretBlinkMs(10000);
}

}  // namespace
}  // namespace uitest
