/*
 * Takes the first lock password: OnOK checks both entries, hands the password to the manager and
 * has it lock, while cancelling unlocks. Both ways out hide the form and empty the edits, because
 * the window lives on. A rejected entry leaves them as typed.
 */
#include "UiLock/CSetLockPswDlg.h"

#include "SkinKit/DuiAccessors.h"
#include "UiLock/CLockManager.h"

using namespace plat::skin;

std::wstring NewPasswordError(const std::wstring& password, const std::wstring& confirm) {
  // The length text needs both lengths to be wrong: "abc" with "abcd" falls through to the
  // mismatch text. Equal texts share one length, so what passes has 4 to 10 characters.
  if (!IsValidPasswordLength(password) && !IsValidPasswordLength(confirm)) return L"密码长度需为4-10个字符";
  if (password.empty() || password != confirm) return L"两次密码不一致，请重新输入";
  return {};
}

CSetLockPswDlg::CSetLockPswDlg(ILockHost& host, CLockManager& manager)
    : CLockFormDlg(host, L"SetLockPswDUI", L"ErrorCodeTips", L"SetPwdEdit"), manager_(manager) {}

void CSetLockPswDlg::OnControlClick(CtrlBase* control) {
  if (control == nullptr) return;
  if (control == Control(L"OKBtn")) {
    OnOK();
  } else if (control == Control(L"CancelBtn") || control == Control(L"CloseBtn")) {
    OnCancel();
  }
}

void CSetLockPswDlg::OnOK() {
  CtrlBase* edit = Control(L"SetPwdEdit");
  CtrlBase* confirmEdit = Control(L"ConfirmPswEdit");
  if (edit == nullptr || confirmEdit == nullptr) return;
  const std::wstring password = DuiGetControlEditText(edit);
  const std::wstring error = NewPasswordError(password, DuiGetControlEditText(confirmEdit));
  if (!error.empty()) {
    ShowError(error);
    return;
  }
  // Must precede Lock, which picks its form by whether a password is set.
  manager_.SetPassword(password);
  HideForm();
  manager_.Lock();
  ClearEdits();
}

void CSetLockPswDlg::OnCancel() {
  HideForm();
  ClearEdits();
  manager_.Unlock();
}

void CSetLockPswDlg::ClearEdits() {
  for (const wchar_t* name : {L"SetPwdEdit", L"ConfirmPswEdit"}) {
    if (CtrlBase* edit = Control(name)) DuiSetControlEditText(edit, L"");
  }
}
