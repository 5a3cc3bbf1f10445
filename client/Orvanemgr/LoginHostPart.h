/*
 * Declares the adapter through which the log-in window reaches the application, so that the window
 * depends on ILoginHost alone.
 */
#pragma once

#include "LoginDlg/ILoginHost.h"

// A forward declaration is enough, as this header only binds and stores a reference.
class COrvaneMgrApp;

// The log-in window's view of the application. Lives as long as the program's parts.
class CLoginHostPart final : public ILoginHost {
 public:
  explicit CLoginHostPart(COrvaneMgrApp& app) : app_(app) {}

  IModule* DocModule() override;
  plat::skin::Skin* SkinObject() override;
  void CloseTrayMenu() override;
  void SetTrayState(int state) override;
  LoginInfo GetLoginInfo() override;
  void SetLoginInfo(const LoginInfo& info) override;
  void SetLoggedIn() override;
  WebLoginParam LoginParam() override;
  // The reference is to a mutex held by the application, so it must not be used after the
  // application is gone.
  std::mutex& ReloginLock() override;
  int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons, unsigned icon) override;
  void ShowBindNumDlg(plat::HWND parent, const std::wstring& gateId, const std::wstring& artifact) override;
  void ShowProxyDlg(plat::HWND parent) override;
  bool OpenWebPage(const std::wstring& url) override;
  void CheckForceUpgrade(int flags) override;
  void EndProcessLater() override;
  void SetAppIcon(plat::HWND window) override;
  plat::ui::RECT WorkArea() override;

 private:
  // Not owned; it must outlive this object.
  COrvaneMgrApp& app_;
};
