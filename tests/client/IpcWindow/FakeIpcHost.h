#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IpcWindow/IIpcHost.h"
#include "plat/Event.h"

// Records what the inter-process window and the web hand-over ask of the application, one
// line per call; the state they read is set by the test. Any thread.
class FakeIpcHost final : public IIpcHost {
 public:
  TopDialog top = TopDialog::None;
  bool locked = false;
  bool exiting = false;
  bool postFails = false;
  std::wstring loginAccount = L"13800000001";

  std::vector<std::wstring> Calls();
  std::vector<std::wstring> Posted();
  void SetLocked(bool on);
  // The next question posted for the user (within 10 s), or none.
  std::shared_ptr<WebConsent> AwaitConsent();
  std::size_t ConsentsPosted();

  TopDialog CurrentTopDialog() override { return top; }
  void ShowLoginDialog(int showCommand) override;
  void ShowMainWindow(int showCommand) override;
  void ShowLockWindow() override { Record(L"Lock"); }
  void ApplyLoginParam(const WebLoginParam& param) override;
  void QuitForced() override { Record(L"QuitForced"); }
  bool IsUiLocked() override;
  bool IsExiting() override { return exiting; }
  std::wstring LoginAccount() override { return loginAccount; }
  // Operator numbers in the fake: 11 digits beginning with 13.
  bool IsOperatorPhoneNumber(const std::wstring& account) override;
  void PostShowLockWindow() override;
  bool PostWebRequest(std::unique_ptr<std::wstring> xml) override;
  bool PostWebConsent(std::shared_ptr<WebConsent> consent) override;

 private:
  void Record(const std::wstring& call);

  std::mutex lock_;
  std::vector<std::wstring> calls_;
  std::vector<std::wstring> posted_;
  std::vector<std::shared_ptr<WebConsent>> consents_;
  std::size_t consentsTaken_ = 0;
  plat::Event consentPosted_;
};
