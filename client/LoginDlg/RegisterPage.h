#pragma once

#include <string>

#include "plat/WinTypes.h"

class ILoginPages;
class LoginCodes;

// The registration page of the log-in dialog (pages 4, 5, 6): validation, the request to
// the file-manager module (1061), its answer, the log-in as the new user and the agreement
// page. The request and reply records live as long as the process. GUI thread only.
class RegisterPage {
 public:
  static constexpr plat::UINT kMsgCreateUser = 1061;
  static constexpr int kCodeExpired = 9442;

  RegisterPage(ILoginPages& pages, LoginCodes& codes);
  RegisterPage(const RegisterPage&) = delete;
  RegisterPage& operator=(const RegisterPage&) = delete;

  // "RegNowBtn": page 4 with a usage data point.
  void OpenRegisterPage();
  // "RegBtn" and Enter on page 4. Each failed check writes its warning and sends nothing.
  void Register();
  // Message 1061 (w: the reply record); false when not this page's.
  bool OnMessage(plat::UINT message, plat::WPARAM w);
  void DealCreateUserResult(int result);
  // "RegLoginBtn" and Enter on page 6: an account log-in with the registered number.
  void LoginAfterRegister();
  // "RegLoginNowBtn".
  void BackToLoginFromRegister();
  // "ServerDealBtn": the agreement page of config.ini, when it is an http(s) address.
  void OnBnServerDealBtn();
  // Edit changes of "RegNumEdit", "RegSmsNumEdit" and "RegPwdEdit"; false for others.
  bool OnEditChange(const std::wstring& name, bool atLimit);

 private:
  struct Records;
  // The records of the process (see the class comment).
  static Records& Kept();
  bool Validate(std::wstring& number, std::wstring& code, std::wstring& password);
  void Send(const std::wstring& number, const std::wstring& code, const std::wstring& password);

  ILoginPages& pages_;
  LoginCodes& codes_;
  Records& records_;
  std::wstring number_;  // the number and ciphertext of the last registration sent
  std::wstring cipher_;
};
