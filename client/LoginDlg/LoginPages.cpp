/*
 * Passes the dialog's clicks, edit changes, Enter keys and messages on to the code, registration
 * and reset objects. Clicks are matched by control name and Enter by page number, while edit
 * changes and messages are offered to one object after another until one takes them. A false
 * result tells the caller that the event is still open. Both pages are built on the same code
 * object.
 */
#include "LoginDlg/LoginPages.h"

#include <functional>
#include <map>

#include "LoginDlg/ILoginPages.h"

// codes_ must stay declared before the two pages in the class: members are built in that order,
// and both pages receive a reference or copy of it.
LoginPages::LoginPages(ILoginPages& pages) : codes_(pages), register_(pages, codes_), reset_(pages, codes_) {}

bool LoginPages::OnClick(const std::wstring& name) {
  using Action = std::function<void()>;
  // Several controls may share an action, as the verify button and the picture do. The lambdas
  // capture this, so the table belongs to one call and one object.
  const std::map<std::wstring, Action> actions{
      {L"GetSmsPwdBtn", [this] { codes_.RequestLoginSmsCode(); }},
      {L"GetVerifyBtn", [this] { codes_.RequestVerifyCode(); }},
      {L"VerifyLogo", [this] { codes_.RequestVerifyCode(); }},
      {L"RegGetSmsPwdBtn", [this] { codes_.RequestRegisterSmsCode(); }},
      {L"ResetGetSmsPwdBtn", [this] { codes_.RequestResetSmsCode(); }},
      {L"RegNowBtn", [this] { register_.OpenRegisterPage(); }},
      {L"RegBtn", [this] { register_.Register(); }},
      {L"RegLoginBtn", [this] { register_.LoginAfterRegister(); }},
      {L"RegLoginNowBtn", [this] { register_.BackToLoginFromRegister(); }},
      {L"ServerDealBtn", [this] { register_.OnBnServerDealBtn(); }},
      {L"ForgetPwdBtn", [this] { reset_.OpenResetPage(); }},
      {L"SmsForgetPwdBtn", [this] { reset_.OpenResetPage(); }},
      {L"ResetBtn", [this] { reset_.ResetPassword(); }},
      {L"ResetLoginBtn", [this] { reset_.LoginAfterReset(); }},
      {L"ResetOterwayBtn", [this] { reset_.BackToLoginFromReset(); }},
  };
  const auto found = actions.find(name);
  if (found == actions.end()) return false;
  found->second();
  return true;
}

bool LoginPages::OnEditChange(const std::wstring& name, bool atLimit) {
  // The || stops at the first taker, so the reset page sees only what registration declined.
  return register_.OnEditChange(name, atLimit) || reset_.OnEditChange(name, atLimit);
}

bool LoginPages::OnEnter(int page) {
  switch (page) {
    case ILoginPages::kPageRegister:
      register_.Register();
      return true;
    case ILoginPages::kPageRegistered:
      register_.LoginAfterRegister();
      return true;
    case ILoginPages::kPageReset:
      reset_.ResetPassword();
      return true;
    case ILoginPages::kPageResetDone:
      reset_.LoginAfterReset();
      return true;
    default:
      return false;
  }
}

bool LoginPages::OnMessage(plat::UINT message, plat::WPARAM w) {
  return codes_.OnMessage(message, w) || register_.OnMessage(message, w) || reset_.OnMessage(message, w);
}
