#pragma once

#include <string>

#include "LoginDlg/LoginCodes.h"
#include "LoginDlg/RegisterPage.h"
#include "LoginDlg/ResetPage.h"
#include "plat/WinTypes.h"

class ILoginPages;

// The log-in dialog's codes, countdowns, registration and reset pages behind one door:
// CLoginDlg owns one and forwards its clicks (after its own handling of the log-in page),
// edit changes, Enter keys, reply messages and timers. Each On... returns true when it
// took the event. GUI thread only.
class LoginPages {
 public:
  explicit LoginPages(ILoginPages& pages);
  LoginPages(const LoginPages&) = delete;
  LoginPages& operator=(const LoginPages&) = delete;

  // Skin click (1028) on the named control: "GetSmsPwdBtn", "GetVerifyBtn", "VerifyLogo",
  // "ForgetPwdBtn", "SmsForgetPwdBtn", "RegNowBtn" and the registration and reset pages'.
  bool OnClick(const std::wstring& name);
  // Skin edit change (9507) of the named edit; atLimit: the edit reached its length limit.
  bool OnEditChange(const std::wstring& name, bool atLimit);
  // Enter on pages 4, 6, 8 and 9.
  bool OnEnter(int page);
  // Reply messages 1047, 1048, 1049, 1061, 1062.
  bool OnMessage(plat::UINT message, plat::WPARAM w);
  // WM_TIMER 3, 4, 5.
  bool OnTimer(plat::UINT_PTR id) { return codes_.OnTimer(id); }

  LoginCodes& Codes() { return codes_; }
  RegisterPage& Register() { return register_; }
  ResetPage& Reset() { return reset_; }

 private:
  LoginCodes codes_;
  RegisterPage register_;
  ResetPage reset_;
};
