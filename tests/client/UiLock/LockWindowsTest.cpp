#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "LockFixture.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "UiLock/CLockDialog.h"
#include "UiLock/CSetLockPswDlg.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

using namespace uilock;

namespace {

bool Shown(const plat::ui::Window* window) {
  return window != nullptr && plat::ui::IsWindowVisible(window->GetSafeHwnd()) != 0;
}

}  // namespace

// The hot key without a password hides the client and asks for one; cancelling brings
// everything back unlocked.
TEST_F(LockTest, FirstLockAsksForAPasswordAndCancelUnlocks) {
  AppWindow& first = AddWindow(L"First");
  CLockManager& manager = Manager();
  EXPECT_TRUE(manager.Lock());
  CSetLockPswDlg* dialog = manager.SetPasswordDialog();
  ASSERT_TRUE(Shown(dialog));
  EXPECT_EQ(manager.LockDialog(), nullptr);
  EXPECT_EQ(plat::ui::GetWindowText(dialog->GetSafeHwnd()), L"界面锁");
  EXPECT_FALSE(Visible(first));
  EXPECT_EQ(host_.trayRefreshes, 1);

  Type(dialog->Control(L"SetPwdEdit"), L"abcd");
  Click(*dialog, dialog->Control(L"CancelBtn"));
  EXPECT_FALSE(manager.IsLocked());
  EXPECT_FALSE(Shown(dialog));
  EXPECT_TRUE(Visible(first));
  EXPECT_TRUE(Visible(*mainWnd_));
  EXPECT_EQ(DuiGetControlEditText(dialog->Control(L"SetPwdEdit")), L"");
  EXPECT_EQ(host_.trayCloses, 1);
  EXPECT_EQ(host_.trayRefreshes, 2);
}

// A refused new password shows why and keeps the window; an accepted one is set with the
// module and the lock window takes over.
TEST_F(LockTest, SettingThePasswordLocks) {
  CLockManager& manager = Manager();
  manager.Lock();
  CSetLockPswDlg* dialog = manager.SetPasswordDialog();
  ASSERT_NE(dialog, nullptr);
  Type(dialog->Control(L"SetPwdEdit"), L"abcd");
  Type(dialog->Control(L"ConfirmPswEdit"), L"abce");
  Click(*dialog, dialog->Control(L"OKBtn"));
  EXPECT_EQ(dialog->ErrorText(), L"两次密码不一致，请重新输入");
  EXPECT_TRUE(Shown(dialog));
  EXPECT_FALSE(manager.PasswordSet());

  Type(dialog->Control(L"ConfirmPswEdit"), L"abcd");
  Click(*dialog, dialog->Control(L"OKBtn"));
  EXPECT_TRUE(manager.PasswordSet());
  EXPECT_EQ(host_.password, L"abcd");
  EXPECT_FALSE(Shown(dialog));
  EXPECT_TRUE(manager.IsLocked());
  EXPECT_TRUE(Shown(manager.LockDialog()));
  EXPECT_EQ(DuiGetControlEditText(dialog->Control(L"SetPwdEdit")), L"");
  EXPECT_EQ(DuiGetControlEditText(dialog->Control(L"ConfirmPswEdit")), L"");
}

// The lock window: the account and the hot key written in, the error hidden. Wrong
// passwords are counted, the sixth points at the forgotten password; the right one unlocks,
// clears the edit and resets the count. A screenshot goes to the screens folder.
TEST_F(LockTest, LockWindowUnlocksWithThePassword) {
  host_.password = L"secret1";
  AppWindow& first = AddWindow(L"First");
  CLockManager& manager = Manager();
  manager.Lock();
  CLockDialog* dialog = manager.LockDialog();
  ASSERT_TRUE(Shown(dialog));
  EXPECT_EQ(DuiGetControlText(dialog->Control(L"PhoneNumStatic")), L"13800000000");
  EXPECT_EQ(DuiGetControlText(dialog->Control(L"ShortcutStatic")), L" 锁定/解锁 快捷键：Ctrl+Alt+K");
  EXPECT_EQ(dialog->ErrorText(), L"");
  plat::skin::CtrlBase* edit = dialog->Control(L"LockPwdEdit");

  for (int wrong = 1; wrong <= 6; ++wrong) {
    Type(edit, wrong % 2 ? L"wrong12" : L"abc");
    Click(*dialog, dialog->Control(L"ReleaseLockBtn"));
    EXPECT_EQ(dialog->WrongCount(), wrong);
    EXPECT_EQ(dialog->ErrorText(), WrongPasswordText(wrong)) << wrong;
  }
  EXPECT_TRUE(manager.IsLocked());
  Type(edit, L"wrong12");
  Click(*dialog, dialog->Control(L"ReleaseLockBtn"));
  plat::ui::SaveWindowPng(dialog->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/lock_window.png");

  Type(edit, L"secret1");
  Click(*dialog, dialog->Control(L"ReleaseLockBtn"));
  EXPECT_FALSE(manager.IsLocked());
  EXPECT_FALSE(Shown(dialog));
  EXPECT_TRUE(Visible(first));
  EXPECT_EQ(dialog->WrongCount(), 0);
  EXPECT_EQ(DuiGetControlEditText(edit), L"");
}

// Closing the lock window (button or window close) hides it and keeps the interface locked;
// locking again shows it without the old error.
TEST_F(LockTest, ClosingTheLockWindowStaysLocked) {
  host_.password = L"secret1";
  CLockManager& manager = Manager();
  manager.Lock();
  CLockDialog* dialog = manager.LockDialog();
  ASSERT_NE(dialog, nullptr);
  Type(dialog->Control(L"LockPwdEdit"), L"nope1");
  Click(*dialog, dialog->Control(L"ReleaseLockBtn"));
  Click(*dialog, dialog->Control(L"CloseBtn"));
  EXPECT_FALSE(Shown(dialog));
  EXPECT_TRUE(manager.IsLocked());

  manager.Lock();
  EXPECT_TRUE(Shown(dialog));
  EXPECT_EQ(dialog->ErrorText(), L"");
  plat::SendMessage(dialog->GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
  EXPECT_FALSE(Shown(dialog));
  EXPECT_NE(dialog->GetSafeHwnd(), nullptr) << "kept for the next lock";
  EXPECT_TRUE(manager.IsLocked());
  EXPECT_FALSE(Visible(*mainWnd_));
}

// The forgotten-password button records its event and, agreed, restarts for a new log-in.
TEST_F(LockTest, ForgetButtonRestarts) {
  host_.password = L"secret1";
  CLockManager& manager = Manager();
  manager.Lock();
  CLockDialog* dialog = manager.LockDialog();
  ASSERT_NE(dialog, nullptr);
  Click(*dialog, dialog->Control(L"ForgetPswBtn"));
  EXPECT_EQ(host_.forgetEvents, 1);
  EXPECT_EQ(host_.restarts, 1);
  EXPECT_FALSE(Shown(dialog));
  EXPECT_FALSE(manager.PasswordSet());
}

// Enter in the password edit tries the password as the unlock button does.
TEST_F(LockTest, EnterTriesThePassword) {
  host_.password = L"secret1";
  CLockManager& manager = Manager();
  manager.Lock();
  CLockDialog* dialog = manager.LockDialog();
  ASSERT_NE(dialog, nullptr);
  QLineEdit* edit = dialog->Widget()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "wrong12");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(dialog->WrongCount(), 1);
  edit->clear();
  QTest::keyClicks(edit, "secret1");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(manager.IsLocked());
}
