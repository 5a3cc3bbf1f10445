#include <gtest/gtest.h>

#include "LockFixture.h"
#include "UiLock/CLockDialog.h"
#include "UiLock/CSetLockPswDlg.h"
#include "plat/ui/WindowApi.h"

using namespace uilock;

namespace {

using Codes = std::vector<int>;

}  // namespace

// Loading registers the stored hot key on the host window and keeps the lock option; a
// taken key leaves no hot key and the text "无".
TEST_F(LockTest, SettingsLoadRegistersTheStoredHotKey) {
  host_.storedHotKey = 'L' * 16 + 2;
  host_.lockOption = 1;
  host_.password = L"1234";
  CLockManager& manager = Manager();
  EXPECT_TRUE(manager.HotKeyRegistered());
  EXPECT_TRUE(manager.PasswordSet());
  EXPECT_EQ(manager.LockOption(), 1);
  ASSERT_EQ(grab_.held.count(mainWnd_->Hwnd()), 1u);
  EXPECT_EQ(grab_.held[mainWnd_->Hwnd()].key, unsigned('L'));
  EXPECT_EQ(manager.HotKeyText(), L"Ctrl+L");

  manager_.reset();
  grab_.held.clear();
  grab_.refused.insert('L');
  CLockManager& refused = Manager();
  EXPECT_FALSE(refused.HotKeyRegistered());
  EXPECT_EQ(refused.HotKeyText(), L"无");
  EXPECT_TRUE(grab_.held.empty());
}

// Without the module nothing is loaded: the defaults Ctrl+Alt+K stay registered.
TEST_F(LockTest, WithoutTheModuleTheDefaultsStay) {
  host_.moduleLoaded = false;
  host_.storedHotKey = 'L' * 16 + 2;
  CLockManager& manager = Manager();
  EXPECT_EQ(manager.HotKeyText(), L"Ctrl+Alt+K");
  EXPECT_TRUE(host_.calls.empty());
}

// A new hot key: refused for an invalid key or without a host window; a key another program
// holds keeps the old hot key registered; a free one is kept and stored by the module.
TEST_F(LockTest, RegisteringANewHotKey) {
  CLockManager unbound(host_, grab_);
  EXPECT_FALSE(unbound.RegisterLockHotKey(kModCtrl, 'J'));

  CLockManager& manager = Manager();
  host_.calls.clear();
  EXPECT_FALSE(manager.RegisterLockHotKey(kModCtrl, 'z'));
  grab_.refused.insert('J');
  EXPECT_FALSE(manager.RegisterLockHotKey(kModCtrl, 'J'));
  EXPECT_TRUE(manager.HotKeyRegistered());
  EXPECT_EQ(grab_.held[mainWnd_->Hwnd()].key, unsigned('K'));
  EXPECT_TRUE(host_.calls.empty());

  EXPECT_TRUE(manager.RegisterLockHotKey(kModAlt, 97));
  EXPECT_EQ(grab_.held[mainWnd_->Hwnd()].key, 97u);
  EXPECT_EQ(manager.HotKeyText(), L"Alt+Num 1");
  ASSERT_EQ(host_.calls.size(), 1u);
  EXPECT_EQ(host_.calls[0].code, 1252);
  EXPECT_EQ(host_.calls[0].value, 97 * 16 + 1);
}

// Binding another window moves the hot key; after a failed grab no bare key is taken.
TEST_F(LockTest, BindingMovesTheHotKey) {
  CLockManager& manager = Manager();
  AppWindow& other = AddWindow(L"Other");
  manager.BindHotKeyWindow(other.Hwnd());
  EXPECT_EQ(grab_.held.count(mainWnd_->Hwnd()), 0u);
  EXPECT_EQ(grab_.held.count(other.Hwnd()), 1u);

  grab_.held.clear();
  grab_.refused.insert('K');
  manager_.reset();
  CLockManager& failed = Manager();
  grab_.refused.clear();
  failed.BindHotKeyWindow(other.Hwnd());
  EXPECT_TRUE(grab_.held.empty());
  EXPECT_FALSE(failed.HotKeyRegistered());
}

// A password of the wrong length is refused without asking the module.
TEST_F(LockTest, PasswordLengthIsCheckedFirst) {
  host_.password = L"abc";
  CLockManager& manager = Manager();
  host_.calls.clear();
  EXPECT_FALSE(manager.CheckPassword(L"abc"));
  EXPECT_FALSE(manager.CheckPassword(L"abcdefghijk"));
  EXPECT_TRUE(host_.calls.empty());
  host_.password = L"abcdefghij";
  EXPECT_TRUE(manager.CheckPassword(L"abcdefghij"));
  EXPECT_FALSE(manager.CheckPassword(L"abcdefghix"));
  EXPECT_EQ(host_.Codes(), (Codes{1250, 1250}));
}

// Windows come back last hidden first: a module window handed over while locked returns
// before the windows the lock hid; the floating window stays hidden while the main window
// holds it so; the module gets its log-in back once.
TEST_F(LockTest, UnlockRestoresLastHiddenFirst) {
  host_.password = L"1234";
  AppWindow& first = AddWindow(L"First");
  AppWindow& floating = AddWindow(L"Float");
  host_.floatWindow = floating.Hwnd();
  host_.floatHeldHidden = true;
  CLockManager& manager = Manager();
  host_.calls.clear();
  EXPECT_TRUE(manager.Lock());
  EXPECT_FALSE(Visible(*mainWnd_));
  EXPECT_FALSE(Visible(first));
  EXPECT_FALSE(Visible(floating));
  AppWindow& module = AddWindow(L"Module");
  manager.HideForLock(module.Hwnd());
  EXPECT_FALSE(Visible(module));
  manager.Lock();
  EXPECT_EQ(host_.Codes(), (Codes{1255})) << "told once";

  shows_.clear();
  manager.Unlock();
  EXPECT_FALSE(manager.IsLocked());
  EXPECT_EQ(shows_, (std::vector<std::wstring>{L"Module", L"First", L"Tessaly管家"}));
  EXPECT_FALSE(Visible(floating));
  EXPECT_EQ(host_.Codes(), (Codes{1255, 1258}));
  manager.Unlock();
  EXPECT_EQ(host_.Codes(), (Codes{1255, 1258})) << "nothing more when unlocked";
}

// Exiting while locked asks first: declining keeps the lock; agreeing unlocks without
// showing the windows again and has the module forget the log-in.
TEST_F(LockTest, ExitWhileLockedAsksFirst) {
  host_.password = L"1234";
  CLockManager& manager = Manager();
  manager.Lock();
  host_.agree = false;
  host_.calls.clear();
  EXPECT_FALSE(manager.ConfirmExit());
  EXPECT_TRUE(manager.IsLocked());
  EXPECT_TRUE(host_.promptSeenOpen);
  EXPECT_FALSE(manager.PromptOpen());
  EXPECT_TRUE(host_.calls.empty());

  host_.agree = true;
  EXPECT_TRUE(manager.ConfirmExit());
  EXPECT_EQ(host_.asked.back(), L"Tessaly管家已经锁定，可能有任务在传输，确定要退出Tessaly管家？");
  EXPECT_FALSE(manager.IsLocked());
  EXPECT_FALSE(Visible(*mainWnd_));
  EXPECT_FALSE(plat::ui::IsWindowVisible(manager.LockDialog()->GetSafeHwnd()));
  EXPECT_EQ(host_.Codes(), (Codes{1255}));
}

// A forgotten password: on OK the password is given up with the module and the client
// restarts; declined, nothing changes.
TEST_F(LockTest, ForgottenPasswordRestarts) {
  host_.password = L"1234";
  CLockManager& manager = Manager();
  manager.Lock();
  host_.agree = false;
  EXPECT_FALSE(manager.ForgetPassword());
  EXPECT_TRUE(manager.PasswordSet());
  EXPECT_EQ(host_.restarts, 0);

  host_.agree = true;
  host_.calls.clear();
  EXPECT_TRUE(manager.ForgetPassword());
  EXPECT_EQ(host_.asked.back(), L"Tessaly管家将重新登录，登录后请重新设置解锁密码");
  EXPECT_FALSE(manager.PasswordSet());
  EXPECT_FALSE(manager.IsLocked());
  EXPECT_EQ(host_.Codes(), (Codes{1255, 1251}));
  EXPECT_EQ(host_.calls[1].text, L"");
  EXPECT_EQ(host_.restarts, 1);
  EXPECT_FALSE(Visible(*mainWnd_));
}

// The process's instance loads the settings once a host window is bound, and is dropped
// with the main window, releasing the hot key.
TEST_F(LockTest, InstanceLoadsOnceBound) {
  host_.password = L"1234";
  CLockManager& instance = CLockManager::GetInstance(host_, grab_);
  EXPECT_FALSE(instance.PasswordSet());
  EXPECT_TRUE(host_.calls.empty());
  instance.BindHotKeyWindow(mainWnd_->Hwnd());
  EXPECT_EQ(&CLockManager::GetInstance(host_, grab_), &instance);
  EXPECT_TRUE(instance.PasswordSet());
  EXPECT_TRUE(instance.HotKeyRegistered());
  host_.calls.clear();
  CLockManager::GetInstance(host_, grab_);
  EXPECT_TRUE(host_.calls.empty()) << "loaded once";
  CLockManager::DestroyInstance();
  EXPECT_TRUE(grab_.held.empty());
}
