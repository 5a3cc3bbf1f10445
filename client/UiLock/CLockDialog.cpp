/*
 * Drives the unlock prompt: a button click arrives in OnControlClick, and OnOK passes the typed
 * text to the manager, which checks it and undoes the lock. A wrong entry raises wrongCount_,
 * which picks the error text; only a right one resets it. Closing hides the form and leaves the
 * lock in place.
 */
#include "UiLock/CLockDialog.h"

#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "UiLock/CLockManager.h"
#include "UiLock/HotKey.h"

using namespace plat::skin;

namespace {

constexpr int kWrongBeforeHint = 5;

}  // namespace

std::wstring WrongPasswordText(int count) {
  // The fifth wrong entry still gets the plain text; the sixth is the first to mention the
  // forgotten-password way.
  return count <= kWrongBeforeHint ? L"密码错误，请重新输入" : L"密码错误，可通过忘记密码重新设置";
}

CLockDialog::CLockDialog(ILockHost& host, CLockManager& manager)
    : CLockFormDlg(host, L"LockDlgDUI", L"ErrorLockCodeTips", L"LockPwdEdit"), manager_(manager) {}

int CLockDialog::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (CLockFormDlg::OnCreate(cs) == -1) return -1;
  if (CtrlBase* account = Control(L"PhoneNumStatic")) DuiSetControlText(account, host_.Account());
  return 0;
}

void CLockDialog::BeforeShow() {
  if (CtrlBase* shortcut = Control(L"ShortcutStatic")) {
    DuiSetControlText(shortcut, L" 锁定/解锁 快捷键：" + manager_.HotKeyText());
  }
}

void CLockDialog::OnControlClick(CtrlBase* control) {
  if (control == nullptr) return;
  if (control == Control(L"ReleaseLockBtn")) {
    OnOK();
  } else if (control == Control(L"CloseBtn")) {
    OnCancel();
  } else if (control == Control(L"ForgetPswBtn")) {
    ForgetPassword();
  }
}

void CLockDialog::OnOK() {
  CtrlBase* edit = Control(L"LockPwdEdit");
  if (edit == nullptr) return;
  if (manager_.CheckPassword(DuiGetControlEditText(edit))) {
    wrongCount_ = 0;
    // The window is only hidden, so the password would otherwise still be in the edit at the next
    // lock.
    DuiSetControlEditText(edit, L"");
    HideForm();
    manager_.Unlock();
    return;
  }
  ++wrongCount_;
  ShowError(WrongPasswordText(wrongCount_));
  DuiSelect(edit)->SetFocus();
}

void CLockDialog::OnCancel() { HideForm(); }

void CLockDialog::ForgetPassword() {
  host_.RecordForgetPassword();
  if (manager_.ForgetPassword()) HideError();
}
