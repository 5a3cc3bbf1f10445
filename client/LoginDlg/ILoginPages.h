#pragma once

#include <string>

#include "plat/WinTypes.h"
#include "plat/skin/SkinTypes.h"

// The log-in dialog as its helpers see it: the verification codes and countdowns
// (LoginCodes, LoginCountdown), the registration page (RegisterPage) and the password reset
// page (ResetPage). CLoginDlg implements it, owns the helpers and forwards to them; the
// helpers keep the reference and never outlive the dialog. GUI thread only: every member is
// called on the dialog's thread, while the dialog's window exists.
class ILoginPages {
 public:
  // Log-in types (loginType of the dialog).
  static constexpr int kAccountLogin = 0;
  static constexpr int kSmsLogin = 1;
  static constexpr int kTokenLogin = 3;

  // Pages of the dialog.
  static constexpr int kPageAccount = 0;
  static constexpr int kPageSms = 2;
  static constexpr int kPageRegister = 4;
  static constexpr int kPageRegistering = 5;
  static constexpr int kPageRegistered = 6;
  static constexpr int kPageLoggingIn = 7;
  static constexpr int kPageReset = 8;
  static constexpr int kPageResetDone = 9;

  virtual ~ILoginPages() = default;

  // --- The form ---
  // The control of that name in the form "LoginDUI"; nullptr when the form or the control is
  // missing. The form owns it; valid while the window exists.
  virtual plat::skin::CtrlBase* Control(const wchar_t* name) = 0;
  // The dialog's window: the target of every reply record and of the countdown timers.
  virtual plat::HWND Window() = 0;
  // Repaints the whole window now.
  virtual void Repaint() = 0;

  // --- The file-manager module ---
  virtual bool HasModule() = 0;
  // IModule::Notify(code, request, reply) on the module; true when the module exists and
  // accepted. The request is read during the call; the reply record must stay valid until
  // the module posts it (the helpers keep their records for the life of the process).
  virtual bool Notify(int code, plat::WPARAM request, plat::LPARAM reply) = 0;
  // Usage data point (IModule::Notify 1232 with a UsageRecord): account, key, reserved
  // value and extra text ("type:1").
  virtual void SendUsage(const std::wstring& account, const std::wstring& key, const std::wstring& reserved,
                         const std::wstring& extra) = 0;

  // --- Pages and warnings ---
  // Sets the page and shows its forms (the dialog's page table); a registration or reset
  // form comes up with its countdown form hidden while that countdown is stopped.
  virtual void SetPage(int page) = 0;
  virtual int Page() = 0;
  // The waiting page for the account: "正在登录..." for page 7, "正在注册..." for page 5.
  virtual void ShowLoadingPage(const std::wstring& account, int page) = 0;
  // "WarningTextStatic", "RegWarningTextStatic", "ResetWarningTextStatic": shown with the
  // text; an empty text clears the line.
  virtual void SetWarningText(const std::wstring& text) = 0;
  virtual void SetRegisterWarning(const std::wstring& text) = 0;
  virtual void SetResetWarning(const std::wstring& text) = 0;

  // --- Log-in state ---
  virtual int LoginType() = 0;
  // Switches the log-in page's forms to the type (account or SMS) and records it; the page
  // itself is set by the caller.
  virtual void SwitchLoginType(int type) = 0;
  virtual std::wstring CurrentAccount() = 0;
  virtual void SetCurrentAccount(const std::wstring& account) = 0;
  // passwordCipher of the dialog.
  virtual void SetPasswordCipher(const std::wstring& cipher) = 0;
  // Every remembered user (the dialog's copy) whose user name is the account loses its
  // stored password.
  virtual void ForgetStoredPassword(const std::wstring& userName) = 0;
  // The account log-in right after a registration: the LoginRequest becomes an account
  // log-in (type 0, isAccountLogin 1) for the account with the ciphertext, remember and
  // automatic flags 0, reply (own window, 1046); with a module: tray state 4, log-in type
  // account, Notify 1046; accepted: loggingIn set, page 7 and the waiting page; refused:
  // tray state 5, passwordCipher emptied, page 0. The caller has filled the edits, hidden
  // the verify row, unchecked the check boxes and stopped the countdowns.
  virtual void StartLoginAfterRegister(const std::wstring& account, const std::wstring& cipher) = 0;

  // --- Host ---
  // COrvaneMgrApp::SetTrayState.
  virtual void SetTrayState(int state) = 0;
  // Timers on the dialog's window; their WM_TIMER comes to the dialog, which forwards ids
  // 3, 4 and 5 to LoginCodes::OnTimer.
  virtual void SetTimer(plat::UINT_PTR id, plat::UINT elapseMs) = 0;
  virtual void KillTimer(plat::UINT_PTR id) = 0;
  // Values of config.ini and sdkconfig.ini; empty when missing.
  virtual std::wstring ReadConfigIni(const std::wstring& section, const std::wstring& key) = 0;
  virtual std::wstring ReadSdkConfig(const std::wstring& section, const std::wstring& key) = 0;
  // Opens an http(s) address in the user's web browser; false when it is none or the
  // browser could not be started.
  virtual bool OpenWebPage(const std::wstring& url) = 0;

  // --- Input rules of the log-in dialog ---
  virtual bool IsOperatorPhoneNumber(const std::wstring& number) = 0;
  // The warning for a new password; empty when it is acceptable.
  virtual std::wstring CheckPasswordRules(const std::wstring& password) = 0;
  // The ciphertext of an account password (empty for an empty text).
  virtual std::wstring EncryptLoginPassword(const std::wstring& password) = 0;

 protected:
  ILoginPages() = default;
  ILoginPages(const ILoginPages&) = default;
  ILoginPages& operator=(const ILoginPages&) = default;
};
