#pragma once

#include <memory>
#include <string>

#include "IpcWindow/WebConsent.h"
#include "IpcWindow/WebLoginParam.h"

// What the inter-process window and the web hand-over ask of the application. The host
// outlives the CIpcWindow and CWebPull that use it.
class IIpcHost {
 public:
  // The current top dialog, when its window is live: the log-in dialog while it runs, the
  // main window afterwards.
  enum class TopDialog { None, Login, Main };

  // --- GUI thread (commands of the inter-process window) ---
  virtual TopDialog CurrentTopDialog() = 0;
  // Shows the log-in dialog with a show command and brings it to the foreground.
  virtual void ShowLoginDialog(int showCommand) = 0;
  // Shows the main window with a show command.
  virtual void ShowMainWindow(int showCommand) = 0;
  // Shows the lock window (CLockManager::Lock).
  virtual void ShowLockWindow() = 0;
  // Hands the record to the log-in dialog (CLoginDlg::ApplyLoginParam).
  virtual void ApplyLoginParam(const WebLoginParam& param) = 0;
  // Sets forced quit and runs the orderly exit (no lock question).
  virtual void QuitForced() = 0;

  // --- any thread (the GUI thread above, the web hand-over's thread below) ---
  virtual bool IsUiLocked() = 0;

  // --- web hand-over thread: read state, post, never block on the GUI thread ---
  // The exit has begun.
  virtual bool IsExiting() = 0;
  // The logged-in account (GetLoginInfo).
  virtual std::wstring LoginAccount() = 0;
  virtual bool IsOperatorPhoneNumber(const std::wstring& account) = 0;
  // Posts the lock window's showing to the GUI thread.
  virtual void PostShowLockWindow() = 0;
  // Posts WM_WEB_PULL_DECPATH (2819) with the request text as an owned record (wParam) to the
  // live current top dialog, which frees it; a window that dies first drops it unread.
  // False when no top dialog is live or the post failed: the text is freed.
  virtual bool PostWebRequest(std::unique_ptr<std::wstring> xml) = 0;
  // Posts the question to the GUI thread, which asks the user where the download would go
  // and answers the consent (unanswered when the client stops first). False when it could
  // not be posted.
  virtual bool PostWebConsent(std::shared_ptr<WebConsent> consent) = 0;

 protected:
  ~IIpcHost() = default;
};
