#pragma once

#include <array>
#include <memory>
#include <string>

#include "LoginDlg/LoginCountdown.h"
#include "plat/WinTypes.h"
#include "plat/skin/SkinTypes.h"

class ILoginPages;
struct tagAccountReply;
struct tagVerifyCodeReply;

// The codes the log-in dialog asks the file-manager module for: the SMS password of the
// log-in, registration and reset pages (1047), the picture code (1048) and the account
// verify code (1049); the verify row of the account page; the three SMS countdowns (timers
// 3, 4, 5). Request and reply records live as long as the process, because the module keeps
// the last reply record of each kind and may answer after the dialog is gone; a reply
// message whose w is not this object's record is not taken. GUI thread only.
class LoginCodes {
 public:
  static constexpr int kNoCode = -1;
  static constexpr int kPictureCode = 200050423;
  static constexpr int kAccountCode = 200059504;
  static constexpr plat::UINT kMsgSmsCode = 1047;
  static constexpr plat::UINT kMsgPictureCode = 1048;
  static constexpr plat::UINT kMsgAccountCode = 1049;
  // SMS purposes (the request's first text and the reply's nKind).
  enum Purpose { kRegister = 1, kReset = 2, kLogin = 3 };

  explicit LoginCodes(ILoginPages& pages);
  ~LoginCodes();
  LoginCodes(const LoginCodes&) = delete;
  LoginCodes& operator=(const LoginCodes&) = delete;

  // "GetSmsPwdBtn", "RegGetSmsPwdBtn", "ResetGetSmsPwdBtn": validates the number of the
  // page, disables the button and sends 1047 (nothing and the button stays enabled without
  // module).
  void RequestLoginSmsCode();
  void RequestRegisterSmsCode();
  void RequestResetSmsCode();
  // A new picture code or account verify code for the pending kind; nothing for none.
  void RequestVerifyCode();

  // Messages 1047, 1048, 1049 (w: the reply record); false when not this object's.
  bool OnMessage(plat::UINT message, plat::WPARAM w);
  void DealGetSmsPwdResult(const tagAccountReply& reply);
  void DealGetChatraVerifyResult(const tagVerifyCodeReply& reply);
  void DealGetOrvaneVerifyResult(const tagVerifyCodeReply& reply);

  // Show: the row appears only for account log-in while a code is pending for the typed
  // account, else it is hidden; hide also empties "VerifyEdit". Repaints.
  void ShowVerifyRow(bool show);
  void LayoutVerifyRow(bool withRow);
  // Decodes the picture onto an opaque black background into "VerifyLogo"; a picture that
  // cannot be decoded leaves it unchanged.
  void ShowVerifyPicture(const std::string& bytes);

  // Pending code: set by the log-in answer's follow-up, forgotten with its remembered user.
  void SetPendingCode(int kind, const std::wstring& account);
  void ForgetPendingCode();
  int PendingKind() const { return pendingCodeKind_; }
  const std::wstring& PendingAccount() const { return pendingCodeAccount_; }
  const std::wstring& PictureSession() const { return pictureSession_; }
  // A code is pending for exactly this (trimmed) account.
  bool PendingFor(const std::wstring& account) const;

  // Stops the three countdowns before a log-in, registration or reset request.
  void StopCountdowns();
  // WM_TIMER 3, 4, 5; false for other ids.
  bool OnTimer(plat::UINT_PTR id);
  LoginCountdown& Countdown(Purpose purpose);

 private:
  struct Records;
  // The records of the process (see the class comment).
  static Records& Kept();
  void RequestSmsCode(Purpose purpose);
  void DealVerifyResult(const tagVerifyCodeReply& reply, bool keepSession);
  void SetPurposeWarning(Purpose purpose, const std::wstring& text);

  ILoginPages& pages_;
  Records& records_;
  std::array<std::unique_ptr<LoginCountdown>, 3> countdowns_;
  int pendingCodeKind_ = kNoCode;
  std::wstring pendingCodeAccount_;
  std::wstring pictureSession_;
  plat::skin::DuiRect loginBtnDesign_{};  // the row's neighbours as the form places them
  plat::skin::DuiRect forgetBtnDesign_{};
  bool designKnown_ = false;
};
