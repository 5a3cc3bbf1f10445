/*
 * Runs a password reset from the typed inputs to the return to the log-in page. ResetPassword
 * validates, fills the process-wide records, hands their addresses to the module and locks the
 * inputs. The answer arrives as a window message, and DealResetPasswdResult unlocks them and shows
 * either a warning or the done page. The account noted by BackToLoginFromReset decides whether
 * OpenResetPage keeps the earlier inputs.
 */
#include "LoginDlg/ResetPage.h"

#include "ErrorText/ErrorText.h"
#include "LoginDlg/ILoginPages.h"
#include "LoginDlg/LoginCodes.h"
#include "LoginDlg/PageControls.h"
#include "LoginDlg/RegisterPage.h"
#include "PlugInContract/AccountRecords.h"

using namespace loginpages;

namespace {

constexpr int kCodeResetPassword = 1062;
constexpr wchar_t kResetCaption[] = L"重置密码";
constexpr const wchar_t* kResetEdits[] = {L"ResetNumEdit", L"ResetSmsNumEdit", L"ResetPwdEdit", L"ResetPwdAgainEdit"};
// What is locked while a request is under way: the edits and also the buttons, so that the user
// cannot click to send twice, ask for another code or leave the page. ClearResetInputs uses the
// shorter list above, since emptying a button would remove its caption.
constexpr const wchar_t* kResetInputs[] = {L"ResetOterwayBtn", L"ResetNumEdit",      L"ResetSmsNumEdit",
                                           L"ResetBtn",        L"ResetGetSmsPwdBtn", L"ResetPwdEdit",
                                           L"ResetPwdAgainEdit"};

}  // namespace

struct ResetPage::Records {
  AccountRequestTexts request;
  tagAccountReply reply;
};

// Static because the module holds the addresses after Notify returns; the answer may come when the
// page object is gone.
ResetPage::Records& ResetPage::Kept() {
  static Records records;
  return records;
}

ResetPage::ResetPage(ILoginPages& pages, LoginCodes& codes) : pages_(pages), codes_(codes), records_(Kept()) {}

void ResetPage::OpenResetPage() {
  const std::wstring account = pages_.CurrentAccount();
  // resetAccount_ is the log-in name noted when the page was last left by its back button. If the
  // user left with account A and returns with A, the inputs and a running countdown stay; with B,
  // the edits are emptied, B is filled in and the countdown is reset.
  if (account != resetAccount_) {
    ClearResetInputs();
    SetEditText(pages_, L"ResetNumEdit", account);
    if (codes_.Countdown(LoginCodes::kReset).Running()) codes_.Countdown(LoginCodes::kReset).Reset();
  }
  pages_.SetResetWarning(L"");
  pages_.SetPage(ILoginPages::kPageReset);
  pages_.SendUsage(account, L"Term.Mgr.LoginForgetPassword", L"0", L"type:1");
}

void ResetPage::ResetPassword() {
  std::wstring number;
  std::wstring code;
  std::wstring password;
  if (!Validate(number, code, password)) return;
  // Kept because the answer carries no number that this page reads: the stored password to forget,
  // the success text and the next log-in all use it.
  number_ = number;
  records_.request = {number, L"0", code, password};
  records_.reply = tagAccountReply{};
  records_.reply.hWnd = pages_.Window();
  records_.reply.uMsg = kMsgResetPassword;
  if (!pages_.HasModule()) return;
  codes_.StopCountdowns();
  // The inputs are locked only when the module took the request, since only its answer unlocks
  // them. After a refusal they stay usable for another try.
  if (pages_.Notify(kCodeResetPassword, reinterpret_cast<plat::WPARAM>(&records_.request),
                    reinterpret_cast<plat::LPARAM>(&records_.reply))) {
    pages_.SetResetWarning(L"");
    SetButtonCaption(L"提交中...");
    EnableResetInputs(false);
  } else {
    pages_.SetResetWarning(L"系统异常，请重启客户端");
  }
  pages_.SendUsage(number, L"Term.Mgr.LoginResetPassword", L"0", L"type:1");
}

bool ResetPage::Validate(std::wstring& number, std::wstring& code, std::wstring& password) {
  std::wstring warning = ReadNewPasswordInputs(pages_, L"Reset", number, code, password);
  // The repeated password is compared only when the shared checks gave no warning, so an
  // unacceptable password is reported before a mismatch.
  const std::wstring again = EditText(pages_, L"ResetPwdAgainEdit");
  if (warning.empty() && again.empty()) {
    warning = L"请输入确认密码";
  } else if (warning.empty() && again != password) {
    warning = L"两次输入的密码不一致";
  }
  if (!warning.empty()) pages_.SetResetWarning(warning);
  return warning.empty();
}

bool ResetPage::OnMessage(plat::UINT message, plat::WPARAM w) {
  // The number alone is not enough: w must also be the address of this page's reply record.
  if (message != kMsgResetPassword || w != reinterpret_cast<plat::WPARAM>(&records_.reply)) return false;
  DealResetPasswdResult(records_.reply.nResult);
  return true;
}

void ResetPage::DealResetPasswdResult(int result) {
  // Undone before the result is looked at, so that success and failure both leave a usable page.
  SetButtonCaption(kResetCaption);
  EnableResetInputs(true);
  // On failure the typed texts stay, so the user can correct one field and send again.
  if (result != 0) {
    pages_.SetResetWarning(result == RegisterPage::kCodeExpired ? L"验证码已失效，请重新获取"
                                                                : GetLoginErrorText(result));
    return;
  }
  // The password stored for this number no longer matches the account after the reset.
  pages_.ForgetStoredPassword(number_);
  ClearResetInputs();
  pages_.SetResetWarning(L"");
  SetText(pages_, L"ResetNumSucStatic", number_ + L"重置密码成功!");
  pages_.SetPage(ILoginPages::kPageResetDone);
}

void ResetPage::LoginAfterReset() {
  SetEditText(pages_, L"NormalLoginUserEdit", number_);
  SetEditText(pages_, L"NormalLoginPwdEdit", L"");
  pages_.SetCurrentAccount(number_);
  // The old ciphertext is dropped along with the edit's text, so that the next log-in needs the
  // new password typed in.
  pages_.SetPasswordCipher(L"");
  codes_.ShowVerifyRow(true);
  pages_.SetPage(ILoginPages::kPageAccount);
  // Focus comes after the page change, when the edit's page has been selected.
  FocusControl(pages_, L"NormalLoginPwdEdit");
}

void ResetPage::BackToLoginFromReset() {
  if (pages_.LoginType() == ILoginPages::kSmsLogin) pages_.SwitchLoginType(ILoginPages::kAccountLogin);
  resetAccount_ = TrimmedEditText(pages_, L"NormalLoginUserEdit");
  pages_.SetPage(ILoginPages::kPageAccount);
}

void ResetPage::EnableResetInputs(bool enable) {
  for (const wchar_t* name : kResetInputs) EnableControl(pages_, name, enable);
}

void ResetPage::ClearResetInputs() {
  for (const wchar_t* name : kResetEdits) SetEditText(pages_, name, L"");
}

bool ResetPage::OnEditChange(const std::wstring& name, bool atLimit) {
  if (name == L"ResetNumEdit" || name == L"ResetSmsNumEdit") {
    pages_.SetResetWarning(L"");
    return true;
  }
  if (name != L"ResetPwdEdit" && name != L"ResetPwdAgainEdit") return false;
  pages_.SetResetWarning(atLimit ? L"密码不能超过16个字符" : L"");
  return true;
}

void ResetPage::SetButtonCaption(const std::wstring& caption) { SetText(pages_, L"ResetBtn", caption); }
