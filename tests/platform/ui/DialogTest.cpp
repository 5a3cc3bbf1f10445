#include <QApplication>
#include <QTest>
#include <QWidget>

#include "UiFixture.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"

namespace uitest {
namespace {

class DialogTest : public UiTest {};

constexpr UINT kAct = WM_USER + 10;

struct EndCase {
  const char* name;
  std::function<void(ProbeDialog&)> act;  // runs inside the modal loop
  INT_PTR expected;
};

// A modal run ends with the code of what ended it: EndDialog, Enter (1), Esc (2), a close
// request (2), Alt+F4 (2), OK and cancel commands.
TEST_F(DialogTest, ModalEndCodes) {
  const EndCase cases[] = {
      {"EndDialog 1", [](ProbeDialog& d) { d.EndDialog(1); }, 1},
      {"EndDialog 7", [](ProbeDialog& d) { d.EndDialog(7); }, 7},
      {"Enter", [](ProbeDialog& d) { QTest::keyClick(d.Widget(), Qt::Key_Return); }, IDOK},
      {"Esc", [](ProbeDialog& d) { QTest::keyClick(d.Widget(), Qt::Key_Escape); }, IDCANCEL},
      {"close", [](ProbeDialog& d) { SendMessage(d.GetSafeHwnd(), WM_CLOSE, 0, 0); }, IDCANCEL},
      {"Alt+F4", [](ProbeDialog& d) { QTest::keyClick(d.Widget(), Qt::Key_F4, Qt::AltModifier); }, IDCANCEL},
      {"IDOK", [](ProbeDialog& d) { SendMessage(d.GetSafeHwnd(), WM_COMMAND, IDOK, 0); }, IDOK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeDialog dialog;
    dialog.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
      if (m == kAct) c.act(dialog);
      return 0;
    };
    ASSERT_TRUE(MakePopup(dialog));
    PostMessage(dialog.GetSafeHwnd(), kAct, 0, 0);
    EXPECT_EQ(dialog.RunModal(), c.expected);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dialog.Count(WM_DESTROY), 1);
    EXPECT_EQ(dialog.Count(WM_CHAR), 0);
  }
}

// Enter and Esc on a child of the dialog: a child that answers WM_GETDLGCODE with
// DLGC_WANTMESSAGE for the key gets it, and the dialog runs no command; otherwise the key
// becomes the dialog's IDOK or IDCANCEL and the child never sees it.
TEST_F(DialogTest, ChildThatWantsAKeyGetsIt) {
  struct KeyCase {
    const char* name;
    Qt::Key key;
    UINT wanted;  // the key the child claims, or 0
    bool childGetsIt;
  };
  const KeyCase cases[] = {
      {"Enter claimed", Qt::Key_Return, VK_RETURN, true},
      {"Esc while Enter is claimed", Qt::Key_Escape, VK_RETURN, false},
      {"Enter unclaimed", Qt::Key_Return, 0, false},
      {"Esc claimed", Qt::Key_Escape, VK_ESCAPE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeDialog dialog;
    dialog.hook = [](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
      *handled = m == WM_COMMAND;  // the command is counted, the dialog stays
      return 0;
    };
    ASSERT_TRUE(dialog.CreateEx(0, L"d", L"", WS_POPUP | WS_VISIBLE, {0, 0, 200, 200}, nullptr));
    ProbeWindow child;
    MSG asked{};
    child.hook = [&](UINT m, WPARAM key, LPARAM l, bool* handled) -> LRESULT {
      if (m != WM_GETDLGCODE) return 0;
      asked = *reinterpret_cast<const MSG*>(l);
      *handled = true;
      return key == c.wanted ? DLGC_WANTMESSAGE : 0;
    };
    ASSERT_TRUE(child.CreateEx(0, L"c", L"", WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, dialog.GetSafeHwnd()));
    QTest::keyClick(child.Widget(), c.key);
    EXPECT_EQ(child.Count(WM_KEYDOWN), c.childGetsIt ? 1 : 0);
    EXPECT_EQ(dialog.Count(WM_COMMAND), c.childGetsIt ? 0 : 1);
    EXPECT_EQ(asked.hwnd, child.GetSafeHwnd());
    EXPECT_EQ(asked.message, WM_KEYDOWN);
    EXPECT_EQ(asked.wParam, c.key == Qt::Key_Return ? VK_RETURN : VK_ESCAPE);
  }
}

// WM_INITDIALOG follows WM_CREATE; EndDialog there makes RunModal return at once.
TEST_F(DialogTest, EndDialogBeforeTheLoop) {
  ProbeDialog dialog;
  dialog.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == WM_INITDIALOG) dialog.EndDialog(IDCANCEL);
    return 0;
  };
  ASSERT_TRUE(MakePopup(dialog));
  const auto messages = dialog.Messages();
  EXPECT_EQ(messages.front(), WM_CREATE);
  EXPECT_EQ(dialog.Count(WM_INITDIALOG), 1);
  EXPECT_EQ(dialog.RunModal(), IDCANCEL);
}

// Timers and posted messages run inside the modal loop; a timer ends it.
TEST_F(DialogTest, TimerEndsModalLoop) {
  ProbeDialog dialog;
  int ticks = 0;
  dialog.hook = [&](UINT m, WPARAM id, LPARAM, bool*) -> LRESULT {
    if (m == WM_TIMER && id == 1 && ++ticks == 2) dialog.EndDialog(IDOK);
    return 0;
  };
  ASSERT_TRUE(MakePopup(dialog));
  SetTimer(dialog.GetSafeHwnd(), 1, 20);
  EXPECT_EQ(dialog.RunModal(), IDOK);
  EXPECT_EQ(ticks, 2);
}

// A modal dialog over an owner blocks the owner's input while it runs; a modal run nested
// in another one ends first.
TEST_F(DialogTest, OwnerIsBlockedAndNestedRunsUnwind) {
  ProbeWindow owner;
  ASSERT_TRUE(owner.CreateEx(0, L"o", L"", WS_POPUP | WS_VISIBLE, {0, 0, 300, 300}, nullptr));
  ProbeDialog outer;
  ProbeDialog inner;
  bool blocked = false;
  INT_PTR innerResult = 0;
  outer.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m != kAct) return 0;
    blocked = outer.Widget()->isModal() && outer.Widget()->windowModality() == Qt::WindowModal;
    EXPECT_TRUE(MakePopup(inner, 0, {10, 10, 60, 60}, outer.GetSafeHwnd()));
    PostMessage(inner.GetSafeHwnd(), kAct, 0, 0);
    innerResult = inner.RunModal();
    outer.EndDialog(3);
    return 0;
  };
  inner.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == kAct) inner.EndDialog(4);
    return 0;
  };
  ASSERT_TRUE(MakePopup(outer, 0, {20, 20, 120, 120}, owner.GetSafeHwnd()));
  PostMessage(outer.GetSafeHwnd(), kAct, 0, 0);
  EXPECT_EQ(outer.RunModal(), 3);
  EXPECT_EQ(innerResult, 4);
  EXPECT_TRUE(blocked);
}

// A dialog destroyed during its modal run ends the run with -1; a modeless dialog's
// EndDialog only hides it.
TEST_F(DialogTest, DestroyedDuringRunAndModelessEnd) {
  ProbeDialog dialog;
  dialog.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == kAct) dialog.DestroyWindow();
    return 0;
  };
  ASSERT_TRUE(MakePopup(dialog));
  PostMessage(dialog.GetSafeHwnd(), kAct, 0, 0);
  EXPECT_EQ(dialog.RunModal(), -1);

  ProbeDialog modeless;
  ASSERT_TRUE(modeless.CreateEx(0, L"d", L"", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr));
  SendMessage(modeless.GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_NE(modeless.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(IsWindowVisible(modeless.GetSafeHwnd()));
  ProbeDialog never;
  EXPECT_EQ(never.RunModal(), -1);
}

// WM_QUIT during a modal run ends the run with -1 and then the main loop with its code.
TEST_F(DialogTest, QuitDuringModalRunReachesMainLoop) {
  ProbeWindow main;
  ProbeDialog dialog;
  INT_PTR modalResult = 0;
  main.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m != kAct) return 0;
    EXPECT_TRUE(MakePopup(dialog, 0, {0, 0, 50, 50}, main.GetSafeHwnd()));
    PostQuitMessage(5);
    modalResult = dialog.RunModal();
    return 0;
  };
  ASSERT_TRUE(MakePopup(main));
  PostMessage(main.GetSafeHwnd(), kAct, 0, 0);
  EXPECT_EQ(QApplication::exec(), 5);
  EXPECT_EQ(modalResult, -1);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

}  // namespace
}  // namespace uitest
