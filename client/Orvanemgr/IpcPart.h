#pragma once

#include "App/AppParts.h"
#include "IpcWindow/CIpcWindow.h"
#include "IpcWindow/CWebPull.h"
#include "IpcWindow/CWebStart.h"
#include "IpcWindow/IIpcHost.h"
#include "IpcWindow/IWebStartHost.h"

class COrvaneMgrApp;

// The inter-process window, the second start's sender and the web hand-over in the
// program, their hosts answered by the application. Made on the GUI thread; lives as long as
// the application.
// Threads as IIpcHost says; the application outlives the part.
class CIpcPart final : public IAppIpc, public IIpcHost, public IWebStartHost {
 public:
  explicit CIpcPart(COrvaneMgrApp& app);
  ~CIpcPart() override;

  // IAppIpc
  bool Create() override { return window_.Create(); }
  void NotifyMgrToDeal(int command, int value) override;
  bool WebStart(const std::wstring& channel, int* exitIndex, int* clientType) override;
  bool InitWebPull() override { return pull_.InitWebPullFun(); }
  void OpenWebGate() override { pull_.OpenGate(); }
  WebLoginParam LoginParam() override;
  void SendWebPlugCode(int exitIndex) override { start_.SendWebPlugCode(exitIndex); }
  void Close() override { window_.Destroy(); }

  // IIpcHost
  TopDialog CurrentTopDialog() override;
  void ShowLoginDialog(int showCommand) override;
  void ShowMainWindow(int showCommand) override;
  void ShowLockWindow() override;
  void ApplyLoginParam(const WebLoginParam& param) override;
  void QuitForced() override;
  bool IsUiLocked() override;
  bool IsExiting() override;
  std::wstring LoginAccount() override;
  bool IsOperatorPhoneNumber(const std::wstring& account) override;
  void PostShowLockWindow() override;
  bool PostWebRequest(std::unique_ptr<std::wstring> xml) override;
  bool PostWebConsent(std::shared_ptr<WebConsent> consent) override;

  // IWebStartHost
  bool AskSwitchAccount(const std::wstring& webAccount, const std::wstring& lastAccount) override;
  bool AskWebSignIn(const std::wstring& account) override;
  void WaitForOtherProcessQuit() override;

 private:
  // GUI thread: asks the user about a download a page of unknown origin asked for.
  void AskWebDownload(WebConsent& consent);
  // The download folder of the file manager's settings; empty without one.
  std::wstring DownloadFolder();

  COrvaneMgrApp& app_;
  CIpcWindow window_;
  CWebPull pull_;
  CWebStart start_;
  // A hidden window of the GUI thread that shows the lock window, or asks the user about a
  // download, when posted to.
  plat::HWND relay_ = nullptr;
};
