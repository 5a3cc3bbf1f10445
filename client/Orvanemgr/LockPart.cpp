/*
 * Links the process's CLockManager with the application in both directions. The application's lock
 * calls go down to the manager, and the manager's requests come back through the host methods,
 * answered by the application or by the module in kSlotDoc. Release sets manager_ to null; from
 * then on the interface counts as unlocked, exit is allowed and the other lock calls do nothing.
 */
#include "LockPart.h"

#include "App/COrvaneMgrApp.h"
#include "MainWindow/Usage.h"
#include "OrvaneMsgBox.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/LockRecord.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInHost/ModuleSlots.h"
#include "UiLock/CLockDialog.h"
#include "UiLock/CSetLockPswDlg.h"
#include "UsageService.h"

namespace {

constexpr int kTrayReapply = 65538;
constexpr plat::UINT kAskButtons = 0;  // OK and "关闭"
constexpr plat::UINT kQuestionIcon = 0x20;
constexpr int kIdOk = 1;

}  // namespace

// grab_ is declared before manager_, so it is already built when the manager receives a reference
// to it.
CLockPart::CLockPart(COrvaneMgrApp& app)
    : app_(app), grab_(X11DisplayOfSession()), manager_(&CLockManager::GetInstance(*this, grab_)) {}

CLockPart::~CLockPart() { Release(); }

void CLockPart::Lock() {
  if (manager_ != nullptr) manager_->Lock();
}

// Locking again only shows the lock or set-password window.
void CLockPart::ShowLockWindow() {
  // IsLocked is false for a null manager, which also guards the call that follows.
  if (IsLocked()) manager_->Lock();
}

void CLockPart::HideLockWindow() {
  if (manager_ == nullptr) return;
  // With a password set the lock dialog is the one to hide, otherwise the set-password dialog. The
  // casts give both branches the common base type; either pointer may be null.
  CLockFormDlg* form = manager_->PasswordSet() ? static_cast<CLockFormDlg*>(manager_->LockDialog())
                                               : static_cast<CLockFormDlg*>(manager_->SetPasswordDialog());
  if (form != nullptr) form->HideForm();
}

void CLockPart::HideForLock(plat::HWND window) {
  if (manager_ != nullptr) manager_->HideForLock(window);
}

void CLockPart::BindHotKeyWindow(plat::HWND window) {
  if (manager_ == nullptr) return;
  manager_->BindHotKeyWindow(window);
  // The settings include the hot key, so the window is bound before they are loaded.
  manager_->LoadSettings();
}

void CLockPart::Release() {
  if (manager_ == nullptr) return;
  // Cleared before the instance is destroyed, so a call back into this part during destruction
  // finds no manager. The destructor's own Release then returns at once if the main window has
  // already released it.
  manager_ = nullptr;
  CLockManager::DestroyInstance();
}

plat::skin::Skin* CLockPart::SkinObject() { return app_.SkinObject(); }

// Tests the same slot that SendModule and LoadLockSettings look up again for themselves.
bool CLockPart::ModuleLoaded() { return app_.Host().Module(kSlotDoc) != nullptr; }

// The code decides what the module gets: the text's address for the password codes, the address of
// value for the hot key and option, nothing for the rest. A missing module gives 0.
int CLockPart::SendModule(int code, const std::wstring& text, int value) {
  IModule* doc = app_.Host().Module(kSlotDoc);
  if (doc == nullptr) return 0;
  switch (code) {
    case modcode::kLockCheckPassword:
    case modcode::kLockSetPassword:
      return doc->Sync(code, reinterpret_cast<plat::WPARAM>(text.c_str()), 0);
    case modcode::kLockSaveHotKey:
    case modcode::kLockOption:
      // The module gets a pointer to the parameter, not the number itself, and it is valid only
      // during this call.
      return doc->Sync(code, reinterpret_cast<plat::WPARAM>(&value), 0);
    default:
      return doc->Sync(code, 0, 0);
  }
}

// On failure, which is a missing module or a 0 answer, both outputs are left as the caller had
// them.
bool CLockPart::LoadLockSettings(int* hotKey, int* lockOption) {
  IModule* doc = app_.Host().Module(kSlotDoc);
  tagLockRecord record;
  if (doc == nullptr || doc->Sync(modcode::kLockSettings, reinterpret_cast<plat::WPARAM>(&record), 0) == 0) return false;
  *hotKey = record.hotKey;
  *lockOption = record.lockOption;
  return true;
}

std::vector<plat::HWND> CLockPart::TopLevelWindows() { return app_.TopLevelWindows(); }

plat::HWND CLockPart::FloatWindow() { return app_.FloatingWindow(); }

// The main window keeps the floating window hidden while its flag is off.
bool CLockPart::FloatHeldHidden() { return !app_.IsSuspensionWndShown(); }

void CLockPart::RefreshTray() { app_.SetTrayState(kTrayReapply); }

void CLockPart::CloseTrayMenu() { app_.HideTrayMenu(); }

std::wstring CLockPart::Account() { return app_.GetAccount(); }

void CLockPart::RecordForgetPassword() { SendUsage(UsageService(), L"Mgr.Lock.ForgetMima", app_.GetAccount(), L""); }

bool CLockPart::AskOk(plat::HWND parent, const std::wstring& text, const std::wstring& caption) {
  // Only the OK button gives true; closing the box counts as no.
  return UMessageBox(parent, text.c_str(), caption.c_str(), kAskButtons, kQuestionIcon, 0, 0, nullptr, nullptr) ==
         kIdOk;
}

// Code 0 is a restart without a re-log-in code, the value ReLoginCodeOf gives when the switch is
// absent.
void CLockPart::Restart() { app_.Restart(0); }
