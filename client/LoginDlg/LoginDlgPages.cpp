// The pages of the log-in window and the small control helpers.
#include <array>
#include <utility>

#include "LoginDlg/CLoginDlg.h"
#include "LoginDlg/LoginRules.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/Clock.h"
#include "plat/Format.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

// ShowPage shows and hides just these forms, so a form that PageForms names must also stand here
// or it would never appear.
constexpr std::array kPageForms = {L"LoginMainForm", L"NormalLoginForm", L"SmsLoginForm", L"DelUserInfoForm",
                                   L"RegisMainForm", L"RegInfoForm", L"RegSuccessForm", L"ResetMainForm",
                                   L"ResetInfoForm", L"ResetSuccessForm", L"LoginLoadingForm", L"LoadingForm"};

// The forms a page shows; every other page form is hidden.
std::pair<const wchar_t*, const wchar_t*> PageForms(int page) {
  // A page is an outer form with one inner form. Registering and logging in share the loading
  // pair, told apart only by the texts ShowLoadingPage sets. Any value without a case, the account
  // page included, gives the account log-in forms.
  switch (page) {
    case ILoginPages::kPageSms:
      return {L"LoginMainForm", L"SmsLoginForm"};
    case CLoginDlg::kPageDelete:
      return {L"LoginMainForm", L"DelUserInfoForm"};
    case ILoginPages::kPageRegister:
      return {L"RegisMainForm", L"RegInfoForm"};
    case ILoginPages::kPageRegistered:
      return {L"RegisMainForm", L"RegSuccessForm"};
    case ILoginPages::kPageRegistering:
    case ILoginPages::kPageLoggingIn:
      return {L"LoginLoadingForm", L"LoadingForm"};
    case ILoginPages::kPageReset:
      return {L"ResetMainForm", L"ResetInfoForm"};
    case ILoginPages::kPageResetDone:
      return {L"ResetMainForm", L"ResetSuccessForm"};
    default:
      return {L"LoginMainForm", L"NormalLoginForm"};
  }
}

}  // namespace

// The greeting of the waiting page by the local hour.
std::wstring GetGreeting(int hour) {
  // The bounds rise, so each test covers the hours after the one before it: 6 and 7 give 早上好, 13
  // to 17 give 下午好, and 18 to 23 fall through to the last line.
  if (hour == 0) return L"午夜了";
  if (hour <= 5) return L"凌晨好";
  if (hour <= 7) return L"早上好";
  if (hour <= 10) return L"上午好";
  if (hour <= 12) return L"中午好";
  if (hour <= 17) return L"下午好";
  return L"晚上好";
}

void CLoginDlg::SetPage(int page) {
  page_ = page;
  ShowPage();
}

void CLoginDlg::ShowPage() {
  const auto [first, second] = PageForms(page_);
  for (const wchar_t* form : kPageForms) {
    // The view makes the comparisons below go by text; comparing the bare pointers would depend on
    // equal literals sharing one address.
    const std::wstring_view name(form);
    ShowControl(form, name == first || name == second);
  }
  Repaint();
}

// Carries currentAccount_ into the edit of the new type and labels the button with the type it
// would switch to next. It leaves page_ alone, so ClickChangeType calls SetPage afterwards;
// otherwise the next ShowPage would bring back the forms of the old page.
void CLoginDlg::SwitchLoginType(int type) {
  loginType_ = type;
  if (type == kSmsLogin) {
    SetEdit(L"SmsLoginUserEdit", currentAccount_);
    SetEdit(L"SmsLoginPwdEdit", L"");
    // An account password cannot serve as an SMS password, so the kept value goes together with
    // the edit's text.
    passwordCipher_.clear();
    ShowControl(L"NormalLoginForm", false);
    ShowControl(L"SmsLoginForm", true);
    SetText(L"ChangeLoginTypeBtn", L"帐号登录");
    return;
  }
  SetEdit(L"NormalLoginUserEdit", currentAccount_);
  ShowVerifyRow(CodePendingFor(currentAccount_));
  SelectAccount(currentAccount_);
  ShowControl(L"NormalLoginForm", true);
  ShowControl(L"SmsLoginForm", false);
  SetText(L"ChangeLoginTypeBtn", L"短信登录");
}

void CLoginDlg::ShowVerifyRow(bool show) { pages_.Codes().ShowVerifyRow(show); }

// LoginCodes compares with a trimmed account, so blanks around the typed text must go first.
bool CLoginDlg::CodePendingFor(const std::wstring& account) { return pages_.Codes().PendingFor(TrimText(account)); }

// Fills the texts of the waiting page but does not switch to it; page only picks the button's
// wording. At hour 9 the line reads 上午好~ followed by the account. The disabled button serves as a
// status label.
void CLoginDlg::ShowLoadingPage(const std::wstring& account, int page) {
  const int hour = plat::ProcessClock().LocalTime().wHour;
  SetText(L"LoadingInfoStatic", plat::Format(L"%s~%s", GetGreeting(hour).c_str(), account.c_str()));
  SetText(L"CancelLoginBtn", page == kPageRegistering ? L"正在注册..." : L"正在登录...");
  EnableControl(L"CancelLoginBtn", false);
}

void CLoginDlg::SetWarningText(const std::wstring& text) {
  SetText(L"WarningTextStatic", text);
  // An empty text hides the static, so SetWarningText(L"") is the way to clear a warning. The
  // registration and reset variants work alike.
  ShowControl(L"WarningTextStatic", !text.empty());
}

void CLoginDlg::SetRegisterWarning(const std::wstring& text) {
  SetText(L"RegWarningTextStatic", text);
  ShowControl(L"RegWarningTextStatic", !text.empty());
}

void CLoginDlg::SetResetWarning(const std::wstring& text) {
  SetText(L"ResetWarningTextStatic", text);
  ShowControl(L"ResetWarningTextStatic", !text.empty());
}

void CLoginDlg::Repaint() {
  // Page and control changes can come before the window is created; there is nothing to draw then.
  if (GetSafeHwnd() != nullptr) RedrawNow(GetSafeHwnd());
}

void CLoginDlg::EnableControl(const wchar_t* name, bool on) {
  // A name without a control is skipped silently, here and in the setters below, so a misspelt
  // name shows up only as a missing effect.
  if (CtrlBase* control = Control(name)) DuiSelect(control)->SetEnabled(ToDuiBool(on));
}

void CLoginDlg::ShowControl(const wchar_t* name, bool on) {
  if (CtrlBase* control = Control(name)) DuiSelect(control)->SetVisible(ToDuiBool(on));
}

void CLoginDlg::SetText(const wchar_t* name, const std::wstring& text) {
  if (CtrlBase* control = Control(name)) DuiSetControlText(control, text);
}

void CLoginDlg::SetEdit(const wchar_t* name, const std::wstring& text) {
  if (CtrlBase* control = Control(name)) DuiSetControlEditText(control, text);
}

std::wstring CLoginDlg::EditText(const wchar_t* name) {
  CtrlBase* control = Control(name);
  // A missing control and an empty edit both give an empty string; callers cannot tell them apart.
  return control == nullptr ? std::wstring() : DuiGetControlEditText(control);
}

bool CLoginDlg::Checked(const wchar_t* name) {
  CtrlBase* control = Control(name);
  return control != nullptr && DuiGetControlCheck(control) != 0;
}

void CLoginDlg::SetChecked(const wchar_t* name, bool on) {
  if (CtrlBase* control = Control(name)) DuiSetControlCheck(control, on ? 1 : 0);
}

void CLoginDlg::FocusEdit(const wchar_t* name) {
  if (CtrlBase* control = Control(name)) DuiSelect(control)->SetFocus();
}

void CLoginDlg::FocusFirstEmptyEdit() {
  const bool sms = loginType_ == kSmsLogin;
  const wchar_t* account = sms ? L"SmsLoginUserEdit" : L"NormalLoginUserEdit";
  // Only the account edit is tested: once it has text, the password edit gets the focus even if it
  // is filled already.
  FocusEdit(EditText(account).empty() ? account : (sms ? L"SmsLoginPwdEdit" : L"NormalLoginPwdEdit"));
}

void CLoginDlg::SetTimer(plat::UINT_PTR id, plat::UINT elapseMs) { plat::SetTimer(GetSafeHwnd(), id, elapseMs); }

void CLoginDlg::KillTimer(plat::UINT_PTR id) { plat::KillTimer(GetSafeHwnd(), id); }

// The leading :: picks the free function; without it the member would call itself without end. The
// same holds for CheckPasswordRules below.
bool CLoginDlg::IsOperatorPhoneNumber(const std::wstring& number) { return ::IsOperatorPhoneNumber(number); }

std::wstring CLoginDlg::CheckPasswordRules(const std::wstring& password) { return ::CheckPasswordRules(password); }

std::wstring CLoginDlg::EncryptLoginPassword(const std::wstring& password) {
  // The free function changes its argument in place, so it works on a copy and the caller's
  // password stays as it was.
  std::wstring cipher = password;
  ::EncryptLoginPassword(cipher);
  return cipher;
}
