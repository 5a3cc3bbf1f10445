/*
 * Checks the rules behind the settings dialog that need no window: the space and level texts, the
 * place of the level button, and how key presses become a hot key. HotKeyCapture takes a key, the
 * modifiers held and whether a lock manager exists; it then holds a pending key until Reset.
 * CHotKeyEditFilter turns Qt keys into the key codes that the capture works with.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "SetDlg/CHotKeyEditFilter.h"
#include "SetDlg/HotKeyCapture.h"
#include "SetDlg/SettingsTexts.h"

namespace {

// A missing used value reads as 0G. A missing total makes both 0G, even when a used value such as
// 3G is given.
TEST(SettingsTexts, SpaceText) {
  EXPECT_EQ(L"已使用1.5G，共10G", SpaceText(L"1.5G", L"10G"));
  EXPECT_EQ(L"已使用0G，共10G", SpaceText(L"", L"10G"));
  EXPECT_EQ(L"已使用0G，共0G", SpaceText(L"3G", L""));
  EXPECT_EQ(L"已使用0G，共0G", SpaceText(L"", L""));
}

// The level button's text, width and place after the pass number or the account link.
TEST(SettingsTexts, UserLevelButton) {
  // Only top and bottom survive from this rectangle; left and width are worked out anew for each
  // level.
  const plat::skin::DuiRect button{0, 32, 42, 48};
  struct Case {
    int level;
    const wchar_t* passId;
    const wchar_t* text;
    // Start, text width and a gap of 5. With a pass number the start is 10 and the width 125, or
    // 131 for eleven digits; without one it is the link's start, 60, with width 66.
    int left;
    // Follows the digits of the level: 28 for one, 36 for two, 42 for three. Level 1500 is shown
    // as 999 and so gets 42.
    int width;
  } const cases[] = {
      {5, L"1234567890", L"LV5", 10 + 125 + 5, 28},
      {12, L"12345678901", L"LV12", 10 + 131 + 5, 36},
      {99, L"", L"LV99", 60 + 66 + 5, 36},
      {100, L"1", L"LV100", 10 + 125 + 5, 42},
      {1500, L"1", L"LV999", 10 + 125 + 5, 42},
  };
  for (const Case& c : cases) {
    const plat::skin::DuiRect r = UserLevelRect(c.level, c.passId, 10, 60, button);
    EXPECT_EQ(c.text, UserLevelText(c.level)) << c.level;
    EXPECT_EQ(c.left, r.left) << c.level;
    EXPECT_EQ(c.width, r.Width()) << c.level;
    EXPECT_EQ(32, r.top);
    EXPECT_EQ(48, r.bottom);
  }
}

// Ctrl counts 2 and Alt 1, and they add up. Shift alone already gives 3, so Ctrl with Shift is 3
// as well and not more.
TEST(HotKeyCapture, ModifierValues) {
  EXPECT_EQ(0u, HotKeyCapture::Modifiers(false, false, false));
  EXPECT_EQ(2u, HotKeyCapture::Modifiers(true, false, false));
  EXPECT_EQ(1u, HotKeyCapture::Modifiers(false, true, false));
  EXPECT_EQ(3u, HotKeyCapture::Modifiers(true, true, false));
  EXPECT_EQ(3u, HotKeyCapture::Modifiers(false, false, true));  // Shift: Ctrl+Alt
  EXPECT_EQ(3u, HotKeyCapture::Modifiers(true, false, true));
}

// Which presses capture a hot key, and the text the box shows meanwhile.
TEST(HotKeyCapture, CapturesOnlyValidKeysWithModifiers) {
  const HotKey stored{3, 'K'};
  struct Case {
    unsigned key;
    // The modifier value as above: 2 is Ctrl, 1 is Alt, 3 is both.
    unsigned held;
    bool lock;
    bool captured;
    const wchar_t* text;  // while still held
  } const cases[] = {
      {'A', 0, true, false, L"Ctrl+Alt+K"},       // no modifier: the stored key stays shown
      {'A', 2, true, true, L"Ctrl+A"},
      {'7', 1, true, true, L"Alt+7"},
      {0x63, 3, true, true, L"Ctrl+Alt+Num 3"},
      {0x70, 2, true, false, L"Ctrl+"},             // F1 is no hot key
      {'Z', 3, false, false, L"Ctrl+Alt+"},         // no lock manager
  };
  for (const Case& c : cases) {
    // A fresh object for each row, as a capture stays until it is reset.
    HotKeyCapture capture;
    EXPECT_EQ(c.captured, capture.KeyDown(c.key, c.held, c.lock)) << c.key;
    EXPECT_EQ(c.captured, capture.Captured()) << c.key;
    EXPECT_EQ(c.text, capture.Text(stored)) << c.key;
  }
}

TEST(HotKeyCapture, ReleaseKeepsACaptureAndShowsIt) {
  HotKeyCapture capture;
  capture.KeyDown('L', 3, true);
  // All modifiers are released here too, yet the captured key stays and is shown in place of the
  // stored one passed to Text.
  capture.KeyUp('L', 0);
  EXPECT_TRUE(capture.Captured());
  EXPECT_EQ(L"Ctrl+Alt+L", capture.Text(HotKey{2, 'K'}));
  EXPECT_EQ(3u, capture.Pending().modifiers);
  EXPECT_EQ(static_cast<unsigned>('L'), capture.Pending().key);
  capture.Reset();
  EXPECT_FALSE(capture.Captured());
  // After Reset nothing is pending, so the text comes from the argument again: 2 and K give
  // Ctrl+K.
  EXPECT_EQ(L"Ctrl+K", capture.Text(HotKey{2, 'K'}));
}

TEST(HotKeyEditFilter, VirtualKeys) {
  EXPECT_EQ(static_cast<unsigned>('A'), CHotKeyEditFilter::VirtualKey(Qt::Key_A, false));
  EXPECT_EQ(static_cast<unsigned>('5'), CHotKeyEditFilter::VirtualKey(Qt::Key_5, false));
  // The second argument marks the number pad, whose digits start at 0x60: 0x60 + 5 = 0x65.
  EXPECT_EQ(0x65u, CHotKeyEditFilter::VirtualKey(Qt::Key_5, true));
  // With Shift held Qt reports the sign above the digit, so "!" has to be led back to 1 and ")" to
  // 0, or Shift with a digit could not be captured.
  EXPECT_EQ(static_cast<unsigned>('1'), CHotKeyEditFilter::VirtualKey(Qt::Key_Exclam, false));
  EXPECT_EQ(static_cast<unsigned>('0'), CHotKeyEditFilter::VirtualKey(Qt::Key_ParenRight, false));
  // 0 means the key cannot be part of a hot key.
  EXPECT_EQ(0u, CHotKeyEditFilter::VirtualKey(Qt::Key_F1, false));
  EXPECT_EQ(0u, CHotKeyEditFilter::VirtualKey(Qt::Key_Space, false));
}

}  // namespace
