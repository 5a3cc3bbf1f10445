#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Account/IAccountSession.h"
#include "DownloadPath/IDownloadPathHost.h"
#include "Feedback/IFeedbackHost.h"
#include "Proxy/IProxyApplier.h"
#include "Settings/ISettingsSession.h"

class CLogin;
class IApplication;

// The module's side of what its units ask of the signed-in session and of the module: the
// log-in manager's current log-in information, the stores, the skin and the host. Any
// thread, except where an interface says otherwise.
//
// The log-in manager is the one the module made in Init (null before Init and after Stop);
// the module sets it on the user-interface thread before other threads can ask.
class CDocSession final : public IAccountSession,
                          public ISettingsSession,
                          public IFeedbackHost,
                          public IDownloadPathHost,
                          public IProxyApplier {
 public:
  CDocSession() = default;
  CDocSession(const CDocSession&) = delete;
  CDocSession& operator=(const CDocSession&) = delete;

  void SetLogin(CLogin* login) { login_.store(login); }
  CLogin* Login() const { return login_.load(); }
  void SetHost(IApplication* host) { host_.store(host); }

  // IAccountSession
  AccountInfo CurrentLogin() override;
  bool LockSettingsLoaded() override;
  void SetLockSettings(const std::wstring& lockPsw, int hotKey, int safeSet) override;
  std::wstring Token() override;
  std::wstring AccountType(const std::wstring& account) override;
  ILoginT* AccountStore() override;
  void RecordDataPoint(const std::wstring& code, const std::wstring& value) override;
  void StartNoteClient(std::unique_ptr<NoteClientRequest> request) override;

  // ISettingsSession
  std::wstring Account() override;
  std::wstring PassId() override;
  std::wstring UnifiedId() override;
  IConfigT* UserConfig() override;
  bool GetSpaceStatus(SpaceStatus& out) override;

  // IFeedbackHost
  std::wstring CurrentAccount() override { return Account(); }
  std::wstring ClientVersion() override;

  // IDownloadPathHost (user-interface thread)
  plat::skin::Skin* SkinObject() override;
  void CloseTrayMenu() override;
  IConfigT* ConfigStore() override { return UserConfig(); }
  std::wstring DefaultDownloadFolder() override;
  void Notice(plat::HWND owner, const std::wstring& text) override;

  // IProxyApplier
  void SetProxy(const ProxyInfo& info) override;

 private:
  std::atomic<CLogin*> login_{nullptr};
  std::atomic<IApplication*> host_{nullptr};
};
