/*
 * Sends synthetic Qt key input to a probe window and checks the Win32-style messages it records.
 * Each test starts with a newly created popup, drives it through QTest::keyClick or hand-built
 * QKeyEvents, then reads back message counts, wParam codes and lParam bits. Messages pile up in
 * the window's record within a test, so counts and positions depend on the order of the input. The
 * last test instead looks at the key state from a hook that runs while a message is being handled.
 */
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "UiFixture.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"

namespace uitest {
namespace keys {

class KeyTest : public UiTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test sends keys to a
    // window that was not created.
    ASSERT_TRUE(window.CreateEx(0, L"c", L"", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100}, nullptr));
  }
  ProbeWindow window;
};

// One key click and the single code expected in both its down and its up message.
struct KeyCase {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  UINT vk;
};

// Qt keys arrive as the virtual-key codes the client stores and compares.
TEST_F(KeyTest, VirtualKeyCodes) {
  // The modifier is part of the input: Key_Minus gives 0x6D with KeypadModifier but 0xBD without.
  // Shifted symbols map back to their physical key, so Key_Colon shares 0xBA with Key_Semicolon,
  // and Key_Exclam gives '1'.
  const KeyCase cases[] = {
      {Qt::Key_Return, Qt::NoModifier, 0x0D},    {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
      {Qt::Key_Escape, Qt::NoModifier, 0x1B},    {Qt::Key_Tab, Qt::NoModifier, 0x09},
      {Qt::Key_Backtab, Qt::ShiftModifier, 0x09}, {Qt::Key_Backspace, Qt::NoModifier, 0x08},
      {Qt::Key_Space, Qt::NoModifier, 0x20},     {Qt::Key_PageUp, Qt::NoModifier, 0x21},
      {Qt::Key_PageDown, Qt::NoModifier, 0x22},  {Qt::Key_End, Qt::NoModifier, 0x23},
      {Qt::Key_Home, Qt::NoModifier, 0x24},      {Qt::Key_Left, Qt::NoModifier, 0x25},
      {Qt::Key_Up, Qt::NoModifier, 0x26},        {Qt::Key_Right, Qt::NoModifier, 0x27},
      {Qt::Key_Down, Qt::NoModifier, 0x28},      {Qt::Key_Insert, Qt::NoModifier, 0x2D},
      {Qt::Key_Delete, Qt::NoModifier, 0x2E},    {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z'},       {Qt::Key_0, Qt::NoModifier, '0'},
      {Qt::Key_9, Qt::NoModifier, '9'},          {Qt::Key_5, Qt::KeypadModifier, 0x65},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A}, {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
      {Qt::Key_Minus, Qt::KeypadModifier, 0x6D}, {Qt::Key_Slash, Qt::KeypadModifier, 0x6F},
      {Qt::Key_F1, Qt::NoModifier, 0x70},        {Qt::Key_F5, Qt::NoModifier, 0x74},
      {Qt::Key_F12, Qt::NoModifier, 0x7B},       {Qt::Key_Semicolon, Qt::NoModifier, 0xBA},
      {Qt::Key_Colon, Qt::ShiftModifier, 0xBA},  {Qt::Key_Comma, Qt::NoModifier, 0xBC},
      {Qt::Key_Minus, Qt::NoModifier, 0xBD},     {Qt::Key_Period, Qt::NoModifier, 0xBE},
      {Qt::Key_Slash, Qt::NoModifier, 0xBF},     {Qt::Key_BracketLeft, Qt::NoModifier, 0xDB},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},  {Qt::Key_Shift, Qt::ShiftModifier, 0x10},
      {Qt::Key_Control, Qt::ControlModifier, 0x11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    // Drops the previous case's messages, which could otherwise satisfy the checks below.
    window.seen.clear();
    QTest::keyClick(window.Widget(), c.key, c.modifiers);  // modifier keys come first, as typed
    // The count may exceed one because modifiers send messages too. Shift+Z goes down as 0x10, 'Z'
    // and up as 'Z', 0x10, so the key itself is the last down and the first up. The assertion also
    // keeps back() off an empty list.
    ASSERT_GE(window.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(window.Of(WM_KEYDOWN).back().wParam, c.vk);
    ASSERT_GE(window.Count(WM_KEYUP), 1);
    EXPECT_EQ(window.Of(WM_KEYUP).front().wParam, c.vk);
    EXPECT_TRUE(window.Of(WM_KEYUP).front().lParam & KF_UP_BIT);
  }
}

// Typed text follows the key as WM_CHAR, one per character; keys without text give none.
TEST_F(KeyTest, CharactersFollowKeyDown) {
  QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
  QCoreApplication::sendEvent(window.Widget(), &shifted);
  // Key code 0 with text stands for a character that no key identifies; it must still arrive, as
  // the UTF-16 unit 0x4E2D.
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("中"));
  QCoreApplication::sendEvent(window.Widget(), &typed);
  QTest::keyClick(window.Widget(), Qt::Key_Left);
  QTest::keyClick(window.Widget(), Qt::Key_Return);
  std::vector<WPARAM> chars;
  for (const auto& s : window.Of(WM_CHAR)) chars.push_back(s.wParam);
  // Left adds no entry between the typed character and the '\r' from Return.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 0x4E2D, '\r'}));
}

// With Alt held keys are system keys; Alt+F4 closes the window by default.
TEST_F(KeyTest, AltKeysAreSystemKeysAndAltF4Closes) {
  QTest::keyClick(window.Widget(), Qt::Key_Left, Qt::AltModifier);  // Alt itself first
  // Exactly two, Alt and then Left, which also makes the indexing below valid.
  ASSERT_EQ(window.Count(WM_SYSKEYDOWN), 2);
  EXPECT_EQ(window.Of(WM_SYSKEYDOWN)[0].wParam, VK_MENU);
  EXPECT_EQ(window.Of(WM_SYSKEYDOWN)[1].wParam, VK_LEFT);
  EXPECT_TRUE(window.Of(WM_SYSKEYDOWN)[1].lParam & KF_ALTDOWN_BIT);
  EXPECT_EQ(window.Count(WM_KEYDOWN), 0);
  EXPECT_EQ(window.Count(WM_CHAR), 0);
  // Comes last because closing leaves the window without a handle.
  QTest::keyClick(window.Widget(), Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(window.Count(WM_CLOSE), 1);
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
}

// A held key repeats as WM_KEYDOWN with the previous-state bit, without WM_KEYUP between.
TEST_F(KeyTest, AutoRepeatKeepsKeyDown) {
  QKeyEvent first(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), false);
  // Qt reports a held key as release and press pairs flagged as auto-repeat; the flag is what
  // tells this release from a real one.
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
  QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(window.Widget(), &first);
  QCoreApplication::sendEvent(window.Widget(), &repeatUp);
  QCoreApplication::sendEvent(window.Widget(), &repeatDown);
  ASSERT_EQ(window.Count(WM_KEYDOWN), 2);
  EXPECT_EQ(window.Count(WM_KEYUP), 0);
  EXPECT_FALSE(window.Of(WM_KEYDOWN)[0].lParam & KF_REPEAT_BIT);
  EXPECT_TRUE(window.Of(WM_KEYDOWN)[1].lParam & KF_REPEAT_BIT);
}

// GetKeyState reports the modifiers of the input being handled.
TEST_F(KeyTest, KeyStateDuringHandler) {
  short control = 0;
  short shift = 0;
  // Runs for Control's own key-down and again for S, so the values left over are those seen while
  // S is handled.
  window.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == WM_KEYDOWN) {
      control = GetKeyState(VK_CONTROL);
      shift = GetKeyState(VK_SHIFT);
    }
    return 0;
  };
  QTest::keyClick(window.Widget(), Qt::Key_S, Qt::ControlModifier);
  // GetKeyState sets the high bit of the short for a held key, which makes it negative.
  EXPECT_LT(control, 0);
  EXPECT_EQ(shift, 0);
}

}  // namespace keys
}  // namespace uitest
