#pragma once

#include <string>

#include "plat/WinTypes.h"

class ILoginPages;
class LoginCodes;

// The password reset page of the log-in dialog (pages 8, 9): validation, the request to the
// file-manager module (1062), its answer and the way back to the log-in page. The typed
// inputs stay while the page is left and entered again for the same account. The request
// and reply records live as long as the process. GUI thread only.
class ResetPage {
 public:
  static constexpr plat::UINT kMsgResetPassword = 1062;

  ResetPage(ILoginPages& pages, LoginCodes& codes);
  ResetPage(const ResetPage&) = delete;
  ResetPage& operator=(const ResetPage&) = delete;

  // "ForgetPwdBtn", "SmsForgetPwdBtn": page 8, refilled when the current account changed.
  void OpenResetPage();
  // "ResetBtn" and Enter on page 8.
  void ResetPassword();
  // Message 1062 (w: the reply record); false when not this page's.
  bool OnMessage(plat::UINT message, plat::WPARAM w);
  void DealResetPasswdResult(int result);
  // "ResetLoginBtn" and Enter on page 9.
  void LoginAfterReset();
  // "ResetOterwayBtn".
  void BackToLoginFromReset();
  void EnableResetInputs(bool enable);
  void ClearResetInputs();
  // Edit changes of the page's edits; false for others.
  bool OnEditChange(const std::wstring& name, bool atLimit);
  const std::wstring& ResetAccount() const { return resetAccount_; }

 private:
  struct Records;
  // The records of the process (see the class comment).
  static Records& Kept();
  bool Validate(std::wstring& number, std::wstring& code, std::wstring& password);
  void SetButtonCaption(const std::wstring& caption);

  ILoginPages& pages_;
  LoginCodes& codes_;
  Records& records_;
  std::wstring resetAccount_;
  std::wstring number_;  // the number of the last reset sent
};
