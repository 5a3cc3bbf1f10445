#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LoginDlg/ILoginPages.h"
#include "PlugInContract/ModuleRecords.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Window.h"
#include "support/TempHome.h"

namespace logintest {

// The log-in dialog as the helpers reach it: a window with a test form "LoginDUI" holding
// every control the helpers use; the module, pages, warnings, timers and host calls are
// recorded. The input rules follow the dialog's.
class FakeLoginPages final : public ILoginPages {
 public:
  struct Sent {
    int code;
    plat::WPARAM w;
    plat::LPARAM l;
  };

  FakeLoginPages();
  ~FakeLoginPages() override;
  // false when the form did not open (a failed assertion says why).
  bool Open();

  plat::skin::CtrlBase* Control(const wchar_t* name) override;
  plat::HWND Window() override { return window_->GetSafeHwnd(); }
  void Repaint() override { ++repaints; }
  bool HasModule() override { return module; }
  bool Notify(int code, plat::WPARAM request, plat::LPARAM reply) override;
  void SendUsage(const std::wstring& account, const std::wstring& key, const std::wstring& reserved,
                 const std::wstring& extra) override;
  void SetPage(int value) override { page = value; }
  int Page() override { return page; }
  void ShowLoadingPage(const std::wstring& account, int value) override { loading = {account, value}; }
  void SetWarningText(const std::wstring& text) override { warning = text; }
  void SetRegisterWarning(const std::wstring& text) override { registerWarning = text; }
  void SetResetWarning(const std::wstring& text) override { resetWarning = text; }
  int LoginType() override { return loginType; }
  void SwitchLoginType(int type) override { loginType = type; }
  std::wstring CurrentAccount() override { return currentAccount; }
  void SetCurrentAccount(const std::wstring& account) override { currentAccount = account; }
  void SetPasswordCipher(const std::wstring& value) override { cipher = value; }
  void ForgetStoredPassword(const std::wstring& userName) override { forgotten.push_back(userName); }
  void StartLoginAfterRegister(const std::wstring& account, const std::wstring& value) override {
    afterRegister.push_back({account, value});
  }
  void SetTrayState(int state) override { trayStates.push_back(state); }
  void SetTimer(plat::UINT_PTR id, plat::UINT elapseMs) override { timers[id] = elapseMs; }
  void KillTimer(plat::UINT_PTR id) override { timers.erase(id); }
  std::wstring ReadConfigIni(const std::wstring& section, const std::wstring& key) override;
  std::wstring ReadSdkConfig(const std::wstring& section, const std::wstring& key) override;
  bool OpenWebPage(const std::wstring& url) override;
  bool IsOperatorPhoneNumber(const std::wstring& number) override;
  std::wstring CheckPasswordRules(const std::wstring& password) override;
  std::wstring EncryptLoginPassword(const std::wstring& password) override;

  // Test helpers on the form.
  std::wstring Text(const wchar_t* name);
  std::wstring Edit(const wchar_t* name);
  void Type(const wchar_t* name, const std::wstring& text);
  bool Visible(const wchar_t* name);
  bool Enabled(const wchar_t* name);
  bool Checked(const wchar_t* name);
  void Check(const wchar_t* name, bool checked);
  plat::skin::DuiRect Rect(const wchar_t* name);
  // The requests sent with the code.
  std::vector<Sent> SentWith(int code) const;
  // The window's picture as a PNG in build/screens/.
  void Screenshot(const std::string& name);

  bool module = true;
  bool accept = true;
  // When set, each request goes on to it (after being recorded) and it gives the answer.
  std::function<bool(int, plat::WPARAM, plat::LPARAM)> route;
  // When set, the window's messages from WM_USER on come to it.
  std::function<void(plat::UINT, plat::WPARAM)> onMessage;
  std::vector<Sent> sent;
  std::vector<UsageRecord> usage;
  int page = 0;
  std::pair<std::wstring, int> loading;
  std::wstring warning;
  std::wstring registerWarning;
  std::wstring resetWarning;
  int loginType = kAccountLogin;
  std::wstring currentAccount;
  std::wstring cipher;
  std::vector<std::wstring> forgotten;
  std::vector<std::pair<std::wstring, std::wstring>> afterRegister;
  std::vector<int> trayStates;
  std::map<plat::UINT_PTR, plat::UINT> timers;
  int repaints = 0;
  std::map<std::wstring, std::wstring> config;  // "SECTION/KEY"
  std::map<std::wstring, std::wstring> sdkConfig;
  std::vector<std::wstring> opened;

 private:
  bool MakeWindow();

  support::TempDir dir_;
  std::unique_ptr<plat::skin::Skin> skin_;
  std::unique_ptr<plat::ui::Window> window_;
  plat::skin::IUIFormObj* form_ = nullptr;
};

}  // namespace logintest
