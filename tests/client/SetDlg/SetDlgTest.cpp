/*
 * Runs the whole settings dialog, CSetDlg, on the program's skin with fakes for the file-manager
 * module, the backup module, the host and the folder chooser. The fakes keep their values in
 * memory, so a test changes controls with real clicks and keys, ends the dialog, and then looks at
 * what reached each fake. Opening reads the stored settings and also asks for service answers,
 * which arrive as posted messages; Open therefore pumps before it returns. The same dialog object
 * is opened more than once in a test, with DestroyWindow in between, to see whether saved values
 * come back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "PlugInContract/IModule.h"
#include "PlugInContract/ModuleRecords.h"
#include "PlugInContract/SettingsRecords.h"
#include "SetDlg/CSetDlg.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/PermissionsApply.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

using plat::LPARAM;
using plat::WPARAM;

// The file-manager module's settings codes over values kept in memory; the service answers
// are posted as the module posts them.
class FakeDoc final : public IModule {
 public:
  bool Init(IApplication*) override { return true; }
  int GetModule(plat::HWND, wchar_t*, wchar_t*, plat::HWND*) override { return 0; }
  int Notify(int code, WPARAM w, LPARAM l) override {
    // Noted before the code is looked at, so tests can also find codes that this fake does not
    // handle.
    codes.push_back(code);
    if (code == 1091) {
      auto* reply = reinterpret_cast<tagSvcSettingReply*>(l);
      reply->loginNotify = loginNotify;
      reply->usedSpace = L"1.5G";
      reply->totalSpace = L"10G";
      // The caller's own record is filled in and its address posted to the window named in it, so
      // the record has to live until that message is handled.
      plat::PostMessage(reply->hWnd, reply->uMsg, reinterpret_cast<WPARAM>(reply), 0);
    } else if (code == 1094) {
      auto* reply = reinterpret_cast<tagRankReply*>(l);
      // The level is read from index 1; a serviceLevel of 0 plays an answer without a usable
      // level.
      reply->values[1] = serviceLevel;
      plat::PostMessage(reply->hWnd, reply->uMsg, reinterpret_cast<WPARAM>(reply), 0);
    } else if (code == 1092) {
      Apply(*reinterpret_cast<const tagChangedSettings*>(w));
    } else if (code == 1232) {
      usage.push_back(reinterpret_cast<const UsageRecord*>(w)->key);
    }
    return 1;
  }
  // Unlike Notify, these calls answer through the caller's memory before they return: 1090 copies
  // the stored settings out, 1256 takes the lock's state in.
  int Sync(int code, WPARAM w, LPARAM l) override {
    if (code == 1090) *reinterpret_cast<tagUserSettingsRecord*>(l) = stored;
    if (code == 1256) lockEnabled = *reinterpret_cast<const int*>(w);
    return 1;
  }
  bool CanQuit() override { return true; }
  void Stop() override {}

  // Takes over only the fields whose changed flag is set, so a value sent without its flag does
  // not reach the stored settings and the test would see the old one.
  void Apply(const tagChangedSettings& c) {
    ++changes;
    if (c.autoRunChanged) stored.autoRun = c.autoRun;
    if (c.suspensionChanged) stored.showSuspension = c.showSuspension;
    // The two values run opposite ways: a non-zero svcSetting is kept as loginNotify 0, and zero
    // as 1.
    if (c.svcSettingChanged) loginNotify = c.svcSetting ? 0 : 1;
    if (c.downloadPathChanged) stored.downloadPath = c.downloadPath;
    if (c.transferTipsChanged) stored.transferTips = c.transferTips;
    if (c.backupPhotoChanged) stored.backupPhoto = c.backupPhoto;
  }

  tagUserSettingsRecord stored;
  // 0 goes with the LoginMsgTipRadioBox choice, 1 with LoginNoMsgTipRadioBox.
  int loginNotify = 0;
  // Differs from the level 3 in the stored settings, so the button's text tells which source was
  // used.
  int serviceLevel = 5;
  // Counts calls of Apply; 0 proves that the dialog sent no changes at all.
  int changes = 0;
  // -1 means the module was never told, which differs from both on and off.
  int lockEnabled = -1;
  std::vector<int> codes;
  std::vector<std::wstring> usage;
};

// Stands in for the backup module and records only the values sent with code 4868 and a zero first
// argument.
class FakeBackup final : public IModule {
 public:
  bool Init(IApplication*) override { return true; }
  int GetModule(plat::HWND, wchar_t*, wchar_t*, plat::HWND*) override { return 0; }
  int Notify(int code, WPARAM w, LPARAM l) override {
    if (code == 4868 && w == 0) deviceBackup.push_back(static_cast<int>(l));
    return 1;
  }
  int Sync(int, WPARAM, LPARAM) override { return 1; }
  bool CanQuit() override { return true; }
  void Stop() override {}
  std::vector<int> deviceBackup;
};

// The program's side of the dialog: it hands out the fakes and keeps the floating window, the lock
// and its hot key as plain values.
class FakeHost final : public ISetDlgHost {
 public:
  plat::skin::Skin* SkinObject() override { return skin.get(); }
  void SetAppIcon(plat::HWND) override {}
  std::wstring Account() override { return L"13800000000"; }
  IModule* DocModule() override { return &doc; }
  IModule* BackupModule() override { return &backup; }
  bool FloatingShown() override { return floating; }
  void ShowFloating(bool show) override { floating = show; }
  void CloseTrayMenu() override { ++trayCloses; }
  plat::HWND MainWindow() override { return nullptr; }
  // Never shows a box, which would block the test; it records the text and returns the prepared
  // answer.
  int MessageBox(plat::HWND, const std::wstring& text, const std::wstring&, unsigned, unsigned) override {
    questions.push_back(text);
    return answer;
  }
  bool HasLockManager() override { return true; }
  HotKey LockHotKey() override { return hotKey; }
  bool LockEnabled() override { return lockOn; }
  void RegisterLockHotKey(unsigned modifiers, unsigned key) override { hotKey = HotKey{modifiers, key}; }
  void SetLockEnabled(bool on) override { lockOn = on; }

  std::unique_ptr<plat::skin::Skin> skin = clienttest::OpenProgramSkin();
  FakeDoc doc;
  FakeBackup backup;
  bool floating = true;
  int trayCloses = 0;
  // 2 is the cancel answer, so by default the question on closing discards the changes; a test
  // sets 1 to save them.
  int answer = 2;
  std::vector<std::wstring> questions;
  HotKey hotKey{3, 'K'};
  bool lockOn = false;
};

// Answers at once with a prepared folder, or as cancelled when pick is empty.
class FakeChooser final : public IFolderChooser {
 public:
  bool ChooseFolder(plat::HWND, const std::wstring& title, std::wstring& folder) override {
    titles.push_back(title);
    // The folder argument works both ways: it brings the folder to start from and takes the chosen
    // one back, so the start is noted before it is overwritten.
    started = folder;
    if (pick.empty()) return false;
    folder = pick;
    return true;
  }
  std::wstring pick;
  std::wstring started;
  std::vector<std::wstring> titles;
};

// Fills the fake module with known settings before each test and drives the dialog by control
// names.
class SetDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(host_.skin, nullptr);
    host_.doc.stored.passId = L"pass01";
    host_.doc.stored.unifiedId = L"13800000000";
    host_.doc.stored.showSuspension = 1;
    host_.doc.stored.transferTips = 1;
    host_.doc.stored.userLevel = 3;
    host_.doc.stored.downloadPath = L"/home/user/Tessaly下载";
    host_.doc.stored.usedBrz = L"1G";
    host_.doc.stored.totalBrz = L"10G";
    // The name holds a space, a percent sign and characters outside ASCII, so the path has to pass
    // through the dialog and the module without being changed. It must exist because the dialog
    // checks whether the folder can be written to.
    std::filesystem::create_directories(picks_.File("下载 100%_a"));
    chooser_.pick = Picked();
  }
  // The folder the chooser picks unless a test says otherwise: one that exists.
  std::wstring Picked() const { return plat::FromUtf8(picks_.File("下载 100%_a")); }
  // The window goes while the host and chooser still exist, and the pump then delivers what was
  // still posted.
  void TearDown() override {
    dlg_.DestroyWindow();
    support::PumpPosted();
  }

  void Open() {
    ASSERT_TRUE(dlg_.Create());
    plat::ui::ShowWindow(dlg_.GetSafeHwnd(), plat::ui::SW_SHOW);
    // The window is made active because keys are later typed into QApplication::focusWidget(),
    // which needs an active window.
    QWidget* top = dlg_.Widget()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(support::PumpPosted());
  }
  plat::skin::CtrlBase* C(const wchar_t* name) {
    plat::skin::CtrlBase* control = dlg_.Control(name);
    EXPECT_NE(control, nullptr) << plat::ToUtf8(name);
    return control;
  }
  void Click(const wchar_t* name) {
    plat::skin::CtrlBase* control = C(name);
    // Selects the element that belongs to this name first, so that the rectangle read next is
    // meant for it.
    control->ctrl->SelectElement(control->id);
    const plat::skin::DuiRect r = control->ctrl->GetRect();
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QWidget* host = dlg_.Widget();
    // A control may have a child widget of its own at that point. The click goes to that child if
    // there is one, with the point mapped into its coordinates, and otherwise to the host widget.
    QWidget* target = host->childAt(at);
    if (target == nullptr) target = host;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, at));
    ASSERT_TRUE(support::PumpPosted());
  }
  bool Checked(const wchar_t* name) { return DuiGetControlCheck(C(name)) != 0; }
  bool Radio(const wchar_t* name) { return DuiSelect(C(name))->IsRadioSelected() != plat::skin::DUI_FALSE; }
  bool Visible(const wchar_t* name) { return DuiSelect(C(name))->IsVisible() != plat::skin::DUI_FALSE; }
  std::wstring Text(const wchar_t* name) { return DuiGetControlText(C(name)); }
  std::wstring EditText(const wchar_t* name) { return DuiGetControlEditText(C(name)); }
  void Shot(const char* file) { plat::ui::SaveWindowPng(dlg_.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/" + file); }
  // Ended means hidden, not destroyed, so a test calls DestroyWindow before it opens the dialog
  // again.
  bool Ended() { return !dlg_.Widget()->isVisible(); }

  // Types a key with modifiers into the focused hot-key box.
  void TypeHotKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The focus is set through the control and pumped, and only then is the focused Qt widget
    // asked for; the key goes to that widget.
    DuiSelect(C(L"HotkeyEdit"))->SetFocus();
    ASSERT_TRUE(support::PumpPosted());
    QWidget* edit = QApplication::focusWidget();
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, key, modifiers);
    ASSERT_TRUE(support::PumpPosted());
  }

  support::TempDir picks_;
  FakeHost host_;
  FakeChooser chooser_;
  // Declared last because it is built on host_ and chooser_, and so it is destroyed before them.
  CSetDlg dlg_{host_, chooser_};
};

// Opening shows the module's settings, the service's answers and the lock's hot key.
TEST_F(SetDlgTest, OpensOnTheStoredSettings) {
  Open();
  EXPECT_TRUE(Visible(L"CommonSetForm"));
  EXPECT_FALSE(Visible(L"NotifySetForm"));
  EXPECT_FALSE(Visible(L"SafeSetForm"));
  // The number shown is unifiedId; passId, here "pass01", only has to be non-empty.
  EXPECT_EQ(L"通行证号: 13800000000", Text(L"AccountTypeStatic"));
  EXPECT_FALSE(Visible(L"UpdateAccountStatic"));
  // 1.5G comes from the service's answer and has replaced the stored 1G.
  EXPECT_EQ(L"已使用1.5G，共10G", Text(L"SpaceUsedStatic"));
  // The service's level 5 wins over the stored level 3.
  EXPECT_EQ(L"LV5", Text(L"UserLevelBtn"));
  EXPECT_TRUE(Visible(L"UserLevelBtn"));
  EXPECT_FALSE(Checked(L"AutoRunCheckBox"));
  EXPECT_TRUE(Checked(L"SuspensionCheckBox"));
  EXPECT_TRUE(Checked(L"TransferTipsCheckBox"));
  EXPECT_FALSE(Checked(L"BackupPhotoCheckBox"));
  EXPECT_TRUE(Radio(L"LoginMsgTipRadioBox"));
  EXPECT_EQ(L"/home/user/Tessaly下载", EditText(L"CacheFilePathEdit"));
  // Modifier value 3 and K, as the host's lock reports them.
  EXPECT_EQ(L"Ctrl+Alt+K", EditText(L"HotkeyEdit"));
  Shot("SetDlgCommon.png");
  Click(L"TabRadioBox2");
  EXPECT_TRUE(Visible(L"NotifySetForm"));
  EXPECT_FALSE(Visible(L"CommonSetForm"));
  Shot("SetDlgNotify.png");
  Click(L"TabRadioBox3");
  EXPECT_TRUE(Visible(L"SafeSetForm"));
  Shot("SetDlgSafe.png");
}

// Every tab's values changed and saved with OK reach the modules, the lock and the floating
// window, and the next opening shows them.
TEST_F(SetDlgTest, SavedChangesRoundTrip) {
  Open();
  Click(L"AutoRunCheckBox");
  Click(L"SuspensionCheckBox");
  Click(L"ChangPathBtn");
  EXPECT_EQ(Picked(), EditText(L"CacheFilePathEdit"));
  // The chooser was started in the folder stored so far.
  EXPECT_EQ(L"/home/user/Tessaly下载", chooser_.started);
  Click(L"TabRadioBox2");
  Click(L"LoginNoMsgTipRadioBox");
  Click(L"TransferTipsCheckBox");
  Click(L"BackupPhotoCheckBox");
  Click(L"TabRadioBox3");
  Click(L"SafeCheckBox");
  // Shift alone stands for Ctrl+Alt, so Shift+L is shown and saved as modifiers 3 with L.
  TypeHotKey(Qt::Key_L, Qt::ShiftModifier);
  EXPECT_EQ(L"Ctrl+Alt+L", EditText(L"HotkeyEdit"));
  Click(L"OKBtn");
  EXPECT_TRUE(Ended());

  const tagUserSettingsRecord& stored = host_.doc.stored;
  EXPECT_EQ(1, stored.autoRun);
  EXPECT_EQ(0, stored.showSuspension);
  EXPECT_EQ(Picked(), stored.downloadPath);
  EXPECT_EQ(0, stored.transferTips);
  EXPECT_EQ(1, stored.backupPhoto);
  EXPECT_EQ(1, host_.doc.loginNotify);
  EXPECT_FALSE(host_.floating);
  // The backup module hears of the change as well, once and with the value 1.
  EXPECT_EQ(std::vector<int>{1}, host_.backup.deviceBackup);
  EXPECT_EQ(3u, host_.hotKey.modifiers);
  EXPECT_EQ(static_cast<unsigned>('L'), host_.hotKey.key);
  EXPECT_TRUE(host_.lockOn);
  // The lock's state goes to two places: the host's lock and the file-manager module, through code
  // 1256.
  EXPECT_EQ(1, host_.doc.lockEnabled);
  // The whole list is compared, so among all the changes made here only the new download folder
  // may be counted as usage.
  EXPECT_EQ(std::vector<std::wstring>{L"Term.Mgr.SetChangeDownloadPath"}, host_.doc.usage);

  dlg_.DestroyWindow();
  Open();
  EXPECT_TRUE(Checked(L"AutoRunCheckBox"));
  EXPECT_FALSE(Checked(L"SuspensionCheckBox"));
  EXPECT_EQ(Picked(), EditText(L"CacheFilePathEdit"));
  EXPECT_TRUE(Radio(L"LoginNoMsgTipRadioBox"));
  EXPECT_FALSE(Checked(L"TransferTipsCheckBox"));
  EXPECT_TRUE(Checked(L"BackupPhotoCheckBox"));
  EXPECT_TRUE(Checked(L"SafeCheckBox"));
  EXPECT_EQ(L"Ctrl+Alt+L", EditText(L"HotkeyEdit"));
}

// The download folder changes only through the chooser: the box takes no typing, so
// nothing typed can be thrown away by OK. A picked folder this user may not write in is
// refused at once, saying so, and the box and the stored folder stay.
TEST_F(SetDlgTest, DownloadFolderOnlyFromTheChooserAndWritable) {
  // A user such as root can write despite the mode bits, and then the refusal below cannot be
  // provoked.
  const support::PermissionsApply permissions;
  if (!permissions.Holds()) GTEST_SKIP() << "permissions are passed over here";
  Open();
  DuiSelect(C(L"CacheFilePathEdit"))->SetFocus();
  ASSERT_TRUE(support::PumpPosted());
  // The box may or may not take the focus; if some widget has it, that widget gets the keys, and
  // the text must stay the same in either case.
  if (QWidget* edit = QApplication::focusWidget()) {
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "/tmp/typed");
  }
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(L"/home/user/Tessaly下载", EditText(L"CacheFilePathEdit"));

  const std::string readOnly = picks_.File("只读 ro");
  std::filesystem::create_directories(readOnly);
  // Readable and searchable but not writable, not even for the owner.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
  chooser_.pick = plat::FromUtf8(readOnly);
  Click(L"ChangPathBtn");
  // The refusal comes straight after the choice and names the folder; it is the only message so
  // far.
  EXPECT_EQ(host_.questions, std::vector<std::wstring>{L"无权写入下载目录“" + chooser_.pick + L"”，请选择其他目录"});
  EXPECT_EQ(L"/home/user/Tessaly下载", EditText(L"CacheFilePathEdit"));
  Shot("SetDlgReadOnlyFolder.png");
  Click(L"OKBtn");
  // OK after a refused choice leaves the earlier folder in place.
  EXPECT_EQ(L"/home/user/Tessaly下载", host_.doc.stored.downloadPath);
  ::chmod(readOnly.c_str(), 0755);
}

// Cancel changes nothing; the close button asks once, and "关闭" discards the changes.
TEST_F(SetDlgTest, CancelAndCloseKeepTheSettings) {
  Open();
  Click(L"AutoRunCheckBox");
  Click(L"CancelBtn");
  EXPECT_TRUE(Ended());
  // Not a single change record was sent, although a box had been clicked.
  EXPECT_EQ(0, host_.doc.changes);
  EXPECT_TRUE(host_.questions.empty());

  dlg_.DestroyWindow();
  Open();
  EXPECT_FALSE(Checked(L"AutoRunCheckBox"));
  Click(L"AutoRunCheckBox");
  Click(L"CloseBtn");
  // The fake answers 2 here, so the question is asked once and the changes are dropped.
  EXPECT_EQ(std::vector<std::wstring>{L"是否要保存设置？"}, host_.questions);
  EXPECT_EQ(0, host_.doc.changes);
  EXPECT_EQ(0, host_.doc.stored.autoRun);

  dlg_.DestroyWindow();
  Open();
  Click(L"CloseBtn");
  // The list still holds the question from the round before, so 1 means that no new one was added.
  EXPECT_EQ(1u, host_.questions.size()) << "nothing changed: no question";

  dlg_.DestroyWindow();
  Open();
  // From here on the question is answered with OK.
  host_.answer = 1;
  Click(L"AutoRunCheckBox");
  Click(L"CloseBtn");
  EXPECT_EQ(1, host_.doc.stored.autoRun) << "OK on the question saves";
}

// The hot-key box takes a key only with Ctrl or Alt held; the floating-window box follows
// the host while open.
TEST_F(SetDlgTest, HotKeyNeedsAModifierAndTheBoxFollowsTheHost) {
  Open();
  Click(L"TabRadioBox3");
  // Without a modifier the press is ignored and the stored key stays in the box.
  TypeHotKey(Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(L"Ctrl+Alt+K", EditText(L"HotkeyEdit"));
  // Ctrl is held, but F2 cannot be a hot key, so OK has nothing to register and the host keeps K.
  TypeHotKey(Qt::Key_F2, Qt::ControlModifier);
  Click(L"OKBtn");
  EXPECT_EQ(static_cast<unsigned>('K'), host_.hotKey.key) << "nothing captured";

  dlg_.DestroyWindow();
  Open();
  // Plays the host reporting that the floating window was hidden and then shown again while the
  // dialog is open.
  dlg_.SyncCheckBox(false);
  EXPECT_FALSE(Checked(L"SuspensionCheckBox"));
  dlg_.SyncCheckBox(true);
  EXPECT_TRUE(Checked(L"SuspensionCheckBox"));
}

// A level of 0 or a failed answer leaves the stored level; no pass identifier shows the
// account link and hides the password button.
TEST_F(SetDlgTest, AccountWithoutPassAndUnusableLevel) {
  // An empty passId switches the account line to the link; unifiedId is still set but is not
  // shown.
  host_.doc.stored.passId.clear();
  host_.doc.serviceLevel = 0;
  Open();
  EXPECT_EQ(L"通行证号:", Text(L"AccountTypeStatic"));
  EXPECT_TRUE(Visible(L"UpdateAccountStatic"));
  EXPECT_FALSE(Visible(L"ChangePwdBtn"));
  // The service's 0 is ignored, so the stored level 3 remains.
  EXPECT_EQ(L"LV3", Text(L"UserLevelBtn"));
  Click(L"UpdateAccountStatic");
  // The click on the link reaches the module as code 2816, which the fake only records.
  EXPECT_NE(std::find(host_.doc.codes.begin(), host_.doc.codes.end(), 2816), host_.doc.codes.end());
}

}  // namespace
