#pragma once

#include <string>

#include "App/AppParts.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

class COrvaneMgrApp;

// The log-in dialog as far as the program needs one to be used: the skin's form "LoginDUI"
// with account and password; the sign-in goes through the flat API's encrypted log-in. A
// successful sign-in copies the result into the application, writes "LastAccount", creates
// "$$$ORVANEMGR_LOGINSUCC_FLAG" owned, marks the application logged in and ends the modal
// run with OK. The sign-in runs on the GUI thread and waits for its reply. GUI thread only;
// the application outlives the dialog.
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

  // Signs in with the texts of the fields; the failure text shows under them.
  void SignIn();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;

 private:
  void ShowError(const std::wstring& text);
  plat::skin::CtrlBase* Control(const wchar_t* name) const;

  COrvaneMgrApp& app_;
  plat::skin::IUIFormObj* form_ = nullptr;
  int reLoginCode_ = 0;
};
