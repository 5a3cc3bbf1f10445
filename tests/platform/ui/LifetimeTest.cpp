#include <QPointer>
#include <QTest>
#include <QWidget>

#include "UiFixture.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"

// Window objects deleted or destroyed while their own handler runs. The faults these show
// are uses after free: run them in the sanitizer build to see them.
namespace uitest {
namespace lifetime {

class LifetimeTest : public UiTest {};

constexpr UINT kAct = WM_USER + 20;
constexpr UINT kEnd = WM_USER + 21;

// Pumps until the deferred deletion of the widget has happened.
bool WidgetGone(const QPointer<QWidget>& widget) {
  return PumpUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return widget.isNull();
  });
}

struct DeleteCase {
  const char* name;
  UINT message;                        // the handler of this message deletes the window
  std::function<void(Window&)> input;  // what makes the window handle it
};

// A window deleted by its own handler is left alone afterwards: its handle dies, its
// widget goes, and nothing of it is touched once the handler returns.
TEST_F(LifetimeTest, HandlerDeletesItsWindow) {
  const auto press = [](Window& w) { QTest::mousePress(w.Widget(), Qt::LeftButton, {}, {5, 5}); };
  const DeleteCase cases[] = {
      {"sent message", kAct, [](Window& w) { SendMessage(w.GetSafeHwnd(), kAct, 0, 0); }},
      {"mouse press", WM_LBUTTONDOWN, press},
      {"hit test of a press", WM_NCHITTEST, press},
      {"hit test of a move", WM_NCHITTEST,
       [](Window& w) {
         SendMove(w.Widget(), {5, 5});
       }},
      {"key with a character", WM_KEYDOWN, [](Window& w) { QTest::keyClick(w.Widget(), Qt::Key_A); }},
      {"close button", WM_CLOSE, [](Window& w) { w.Widget()->close(); }},
      {"its own WM_DESTROY", WM_DESTROY, [](Window& w) { w.DestroyWindow(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = new ProbeWindow;
    ASSERT_TRUE(MakePopup(*window));
    ShowWindow(window->GetSafeHwnd(), SW_SHOW);
    const HWND hwnd = window->GetSafeHwnd();
    const QPointer<QWidget> widget = window->Widget();
    bool deleted = false;
    window->hook = [&, window](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
      if (m != c.message) return 0;
      *handled = true;
      deleted = true;
      delete window;  // with this closure: nothing of it is touched below
      return 0;
    };
    c.input(*window);
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(WidgetGone(widget));
  }
}

// A window deleted by a handler while it is being created: CreateEx answers FALSE and
// touches nothing of it afterwards.
TEST_F(LifetimeTest, HandlerDeletesItsWindowDuringCreation) {
  for (const UINT message : {UINT(WM_CREATE), UINT(WM_SIZE), UINT(WM_MOVE), UINT(WM_INITDIALOG), UINT(WM_SHOWWINDOW)}) {
    SCOPED_TRACE(message);
    auto* dialog = new ProbeDialog;
    HWND hwnd = nullptr;
    bool deleted = false;
    dialog->hook = [&, dialog](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
      hwnd = dialog->GetSafeHwnd();
      if (m != message) return 0;
      *handled = true;
      deleted = true;
      delete dialog;
      return 0;
    };
    EXPECT_FALSE(dialog->CreateEx(0, L"ProbeDialog", L"", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr));
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

struct ModalCase {
  const char* name;
  UINT message;                         // the handler of this message runs the dialog
  std::function<void(QWidget*)> input;  // what makes the window handle it
  bool deleteObject;                    // the dialog's handler deletes the window, else destroys it
};

// A window whose handler runs a modal dialog survives the dialog's handler destroying or
// deleting it: the run ends with the dialog's code, nothing of the window or its widget is
// touched afterwards, and the widget goes once the input has been dispatched.
TEST_F(LifetimeTest, ModalRunFromHandlerEndsWithItsWindowGone) {
  const auto press = [](QWidget* w) { QTest::mousePress(w, Qt::LeftButton, {}, {5, 5}); };
  const auto key = [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); };
  const ModalCase cases[] = {
      {"press, destroyed", WM_LBUTTONDOWN, press, false},
      {"key, destroyed", WM_KEYDOWN, key, false},
      {"press, deleted", WM_LBUTTONDOWN, press, true},
      {"key, deleted", WM_KEYDOWN, key, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = new ProbeWindow;
    ASSERT_TRUE(MakePopup(*window));
    ShowWindow(window->GetSafeHwnd(), SW_SHOW);
    const HWND hwnd = window->GetSafeHwnd();
    const QPointer<QWidget> widget = window->Widget();
    ProbeDialog dialog;
    INT_PTR modal = 0;
    window->hook = [&, window](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
      if (m != c.message) return 0;
      *handled = true;
      EXPECT_TRUE(MakePopup(dialog, 0, {10, 10, 60, 60}));
      PostMessage(dialog.GetSafeHwnd(), kAct, 0, 0);
      modal = dialog.RunModal();
      return 0;
    };
    // The run goes on for a while after the window went: its loop may delete widgets.
    dialog.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
      if (m == kAct && c.deleteObject) delete std::exchange(window, nullptr);
      if (m == kAct && !c.deleteObject) window->DestroyWindow();
      if (m == kAct) PostMessage(dialog.GetSafeHwnd(), kEnd, 0, 0);
      if (m == kEnd) dialog.EndDialog(IDOK);
      return 0;
    };
    c.input(widget.data());
    EXPECT_EQ(modal, IDOK);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(WidgetGone(widget));
    delete window;
  }
}

// A dialog object deleted inside its own modal run ends the run with -1, whether it was
// ended first or not, and RunModal touches nothing of it afterwards.
TEST_F(LifetimeTest, DialogDeletedInsideItsModalRun) {
  for (const bool endFirst : {true, false}) {
    SCOPED_TRACE(endFirst ? "ended, then deleted" : "deleted");
    auto* dialog = new ProbeDialog;
    ASSERT_TRUE(MakePopup(*dialog));
    const HWND hwnd = dialog->GetSafeHwnd();
    const QPointer<QWidget> widget = dialog->Widget();
    dialog->hook = [&, dialog](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
      if (m != kAct) return 0;
      *handled = true;
      if (endFirst) dialog->EndDialog(IDOK);
      delete dialog;
      return 0;
    };
    PostMessage(hwnd, kAct, 0, 0);
    EXPECT_EQ(dialog->RunModal(), -1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(WidgetGone(widget));
  }
}

}  // namespace lifetime
}  // namespace uitest
