#pragma once

#include <string>

#include "App/AppParts.h"
#include "IpcWindow/WebLoginParam.h"
#include "plat/msg/Messages.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

class COrvaneMgrApp;
struct LoginRequest;

// The log-in dialog as far as the program needs one to be used: the skin's form "LoginDUI"
// with account and password; the sign-in is the file-manager module's (notification 1046),
// which posts its outcome to the dialog (the reply record's address as w). A successful
// sign-in copies the result into the application, writes "LastAccount", creates
// "$$$ORVANEMGR_LOGINSUCC_FLAG" owned, marks the application logged in and ends the modal
// run with OK. The GUI thread never waits for the answer; while one is awaited the form
// starts no other sign-in. GUI thread only; the application outlives the dialog. The reply
// record lives as long as the process: an answer after the dialog is gone is dropped.
// A web log-in handed over while the dialog runs signs in with the held token the same way.
class CLoginDlg final : public plat::ui::Dialog, public IAppLoginDialog {
 public:
  explicit CLoginDlg(COrvaneMgrApp& app);
  ~CLoginDlg() override;

  bool Create() override;
  plat::HWND Hwnd() override { return GetSafeHwnd(); }
  void Prepare(const Start& start) override;
  int RunModal() override;
  void ReLogin() override;
  bool AllowsReLogin() override { return true; }
  void SetAutoLogin() override {}

  // Sent (never posted) to the dialog's window on the GUI thread: wParam is a const
  // WebLoginParam* valid during the send; ApplyLoginParam takes it.
  static constexpr plat::UINT kMsgApplyLoginParam = plat::WM_USER + 0x0710;

  // Signs in with the texts of the fields; the failure text shows under them.
  void SignIn();
  // A web log-in handed over: the account goes into its field and, with a token, the sign-in
  // takes the held token, user, gate and device ids and push servers. Nothing without the
  // XML text, nor while another sign-in is awaited.
  void ApplyLoginParam(const WebLoginParam& param);

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  // Enter signs in; the dialog ends only with the sign-in's success.
  void OnOK() override { SignIn(); }

 private:
  void ShowError(const std::wstring& text);
  // Hands the request to the module; its answer comes to OnSignInReply.
  void StartSignIn(const LoginRequest& request);
  // The module's answer to the sign-in in the reply record.
  void OnSignInReply();
  plat::skin::CtrlBase* Control(const wchar_t* name) const;

  COrvaneMgrApp& app_;
  plat::skin::IUIFormObj* form_ = nullptr;
  int reLoginCode_ = 0;
  bool awaiting_ = false;
};
