#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "App/AppParts.h"
#include "IpcWindow/WebLoginParam.h"
#include "LoginDlg/ILoginHost.h"
#include "LoginDlg/ILoginPages.h"
#include "LoginDlg/LoginPages.h"
#include "PlugInContract/AccountRecords.h"
#include "PlugInContract/LoginRecords.h"
#include "PlugInContract/ModuleRecords.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The log-in window: account and password log-in, SMS log-in, the token log-in of a web
// hand-over, the remembered users with their history and match lists and their deletion,
// and the registration and reset pages. It does no network work: each request goes to the
// file-manager module (IModule::Notify) with a request and a reply record that live as long
// as this object; the module posts the reply record's address back (message = the code).
// The window ends with IDOK only after a successful log-in, with IDCANCEL by its close
// button.
//
// GUI thread only, except AllowsReLogin, which the host calls holding ReloginLock. The
// host outlives the window. Create makes the window and finds every control of the form
// "LoginDUI" (false when one is missing); Prepare and SetAutoLogin set the start flags;
// RunModal runs the creation steps once and then the modal loop.
class CLoginDlg final : public plat::ui::Dialog, public IAppLoginDialog, public ILoginPages {
 public:
  static constexpr int kPageDelete = 3;  // delete a remembered user
  static constexpr int kNoCode = -1;
  static constexpr int kPictureCode = 200050423;
  static constexpr int kAccountCode = 200059504;
  static constexpr int kWidth = 656;
  static constexpr int kHeight = 416;
  // Sent (never posted) on the GUI thread: wParam is a const WebLoginParam* valid during
  // the send; the window applies it (ApplyLoginParam).
  static constexpr plat::UINT kMsgApplyLoginParam = plat::WM_USER + 0x0710;

  explicit CLoginDlg(ILoginHost& host);
  ~CLoginDlg() override;

  // IAppLoginDialog
  bool Create() override;
  plat::HWND Hwnd() override { return GetSafeHwnd(); }
  void Prepare(const Start& start) override;
  int RunModal() override;
  void ReLogin() override;
  bool AllowsReLogin() override { return reloginAllowed_; }
  void SetAutoLogin() override;
  void ExplainReLogin(int code) override;

  // A result handed over before the window runs; shown as a log-in answer at its start.
  void SetLoginResult(const LoginReply& reply) { pendingResult_ = reply; }
  // Puts the handed-over account on the account page (nothing without the XML text).
  void ApplyLoginParam(const WebLoginParam& param);
  // Brings a hidden window back in its normal style, 656 x 416, and shows it.
  void RestoreWindowStyle();
  // Sends the log-in request of the current log-in type; 0 when it went out or nothing had
  // to be sent, -1 when refused.
  int OnBnClickedLogin();
  // The module's answer to a log-in (also a handed-over result); 0.
  int DealDoLoginResult(const LoginReply& reply);

  // ILoginPages
  plat::skin::CtrlBase* Control(const wchar_t* name) override;
  plat::HWND Window() override { return GetSafeHwnd(); }
  void Repaint() override;
  bool HasModule() override { return host_.DocModule() != nullptr; }
  bool Notify(int code, plat::WPARAM request, plat::LPARAM reply) override;
  void SendUsage(const std::wstring& account, const std::wstring& key, const std::wstring& reserved,
                 const std::wstring& extra) override;
  void SetPage(int page) override;
  int Page() override { return page_; }
  void ShowLoadingPage(const std::wstring& account, int page) override;
  void SetWarningText(const std::wstring& text) override;
  void SetRegisterWarning(const std::wstring& text) override;
  void SetResetWarning(const std::wstring& text) override;
  int LoginType() override { return loginType_; }
  void SwitchLoginType(int type) override;
  std::wstring CurrentAccount() override { return currentAccount_; }
  void SetCurrentAccount(const std::wstring& account) override { currentAccount_ = account; }
  void SetPasswordCipher(const std::wstring& cipher) override { passwordCipher_ = cipher; }
  void ForgetStoredPassword(const std::wstring& userName) override;
  void StartLoginAfterRegister(const std::wstring& account, const std::wstring& cipher) override;
  void SetTrayState(int state) override { host_.SetTrayState(state); }
  void SetTimer(plat::UINT_PTR id, plat::UINT elapseMs) override;
  void KillTimer(plat::UINT_PTR id) override;
  std::wstring ReadConfigIni(const std::wstring& section, const std::wstring& key) override;
  std::wstring ReadSdkConfig(const std::wstring& section, const std::wstring& key) override;
  bool OpenWebPage(const std::wstring& url) override { return host_.OpenWebPage(url); }
  bool IsOperatorPhoneNumber(const std::wstring& number) override;
  std::wstring CheckPasswordRules(const std::wstring& password) override;
  std::wstring EncryptLoginPassword(const std::wstring& password) override;

  // State, for the host and tests.
  bool HiddenAutoLogin() const { return hiddenAutoLogin_; }
  bool NoAutoLogin() const { return noAutoLogin_; }
  bool LoggingIn();
  const std::wstring& PasswordCipher() const { return passwordCipher_; }
  const std::vector<AccountInfo>& RememberedUsers() const { return rememberedUsers_.accounts; }
  int PendingCodeKind() { return pages_.Codes().PendingKind(); }
  std::wstring PendingCodeAccount() { return pages_.Codes().PendingAccount(); }
  bool HistoryListShown() const { return historyListShown_; }
  bool MatchListShown() const { return matchListShown_; }
  const LoginRequest& LastRequest() const { return loginRequest_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  plat::BOOL PreTranslateMessage(plat::MSG* msg) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnOK() override {}

 private:
  using ClickHandler = void (CLoginDlg::*)(plat::skin::CtrlBase*);

  // The message of a user deletion's reply, and the tray's state while logging in.
  static constexpr plat::UINT kReplyDelete = 1051;
  static constexpr int kTrayLoggingIn = 4;

  // Creation (CLoginDlg.cpp).
  bool FindControls();
  void BindClicks();
  void PrepareControls();
  bool BeginRun();
  plat::POINT CentredCorner();
  void PlaceVisible();
  void PlaceHidden();
  bool OnReply(plat::UINT message, plat::WPARAM wParam);

  // Pages (LoginPages.cpp).
  void ShowPage();
  void ShowVerifyRow(bool show);
  bool CodePendingFor(const std::wstring& account);
  void EnableControl(const wchar_t* name, bool on);
  void ShowControl(const wchar_t* name, bool on);
  void SetText(const wchar_t* name, const std::wstring& text);
  void SetEdit(const wchar_t* name, const std::wstring& text);
  std::wstring EditText(const wchar_t* name);
  bool Checked(const wchar_t* name);
  void SetChecked(const wchar_t* name, bool on);
  void FocusEdit(const wchar_t* name);
  // The caret where the user types next: the account edit while it is empty, else the
  // password edit of the page shown.
  void FocusFirstEmptyEdit();

  // User actions (LoginClicks.cpp).
  void OnClick(plat::skin::CtrlBase* control);
  void OnEditChange(plat::skin::CtrlBase* control, plat::LPARAM flag);
  void OnEnter();
  bool OnKeyDown(plat::UINT key);
  void ClickProxy(plat::skin::CtrlBase*);
  void ClickMin(plat::skin::CtrlBase*);
  void ClickClose(plat::skin::CtrlBase*);
  void ClickLogin(plat::skin::CtrlBase*);
  void ClickChangeType(plat::skin::CtrlBase*);
  void ClickFocusEdit(plat::skin::CtrlBase* control);
  void ClickUserList(plat::skin::CtrlBase*);
  void ClickDeleteMode(plat::skin::CtrlBase* control);
  void ClickDeleteOk(plat::skin::CtrlBase*);
  void ClickDeleteCancel(plat::skin::CtrlBase*);
  void ClickAutoLogin(plat::skin::CtrlBase*);
  void ClickRememberPwd(plat::skin::CtrlBase*);

  // The log-in request (LoginRequestBuild.cpp).
  bool FillAccountRequest();
  bool FillSmsRequest();
  bool FillTokenRequest();
  bool CheckRequest();
  bool FillVerifyCode();
  void SendLoginRequest();
  int Refuse(const wchar_t* log, const std::wstring& warning);
  void RecordHostLogin(int hostType, bool remember);
  void SetLoggingIn(bool on);

  // Answers (LoginReplies.cpp).
  void LoginSucceeded(const LoginReply& reply);
  void LoginFailed(int result, const std::wstring& warning);
  void EndLoginWait();
  std::wstring CodeFollowUp(int kind);
  bool IsVisible(const wchar_t* name);
  void ShowPendingResult();
  void ServiceClosed();

  // Remembered users (LoginUsers.cpp).
  void LoadRememberedUsers();
  void FillFromRememberedUsers();
  const AccountInfo* FindUser(const std::wstring& account) const;
  void SelectAccount(const std::wstring& account);
  void InitHistoryUserListView();
  void ShowHistoryList(bool show);
  void ShowMatchList();
  void CloseLists();
  void CloseMatchList();
  void UncoverEdits();
  void FillList(const wchar_t* list, const wchar_t* row, const wchar_t* text,
                const std::vector<std::wstring>& accounts);
  void MoveListSelection(int step);
  std::wstring GetHighlightedAccount(const wchar_t* list);
  void TakeListAccount(const std::wstring& account);
  void OnListEvent(const plat::skin::DuiListEvent& event);
  void AskDeleteUser(int index);
  void DeleteRememberedUser();
  void CancelDeleteUser();
  void DealDelUserInfoResult(const tagAccountReply& reply);

  // Start modes (LoginStart.cpp).
  void ApplyHostParam();
  void ApplyToPage(const WebLoginParam& param);
  void TakeAccountFromParam(const std::wstring& account);

  // The registration, reset and code pages (LoginPagesLink.cpp): the single points where
  // their classes are reached.
  void PagesClick(const std::wstring& name);
  void PagesEditChange(const std::wstring& name, bool atLimit);
  void PagesEnter(int page);
  bool PagesTimer(plat::UINT_PTR id);
  void PagesReply(plat::UINT message, plat::WPARAM wParam);
  void StopCountdowns();
  void RequestVerifyCode(int kind, const std::wstring& account);

  ILoginHost& host_;
  plat::skin::IUIFormObj* form_ = nullptr;
  std::map<std::wstring, plat::skin::CtrlBase*> controls_;
  std::map<plat::skin::CtrlBase*, ClickHandler> clicks_;

  int loginType_ = kAccountLogin;
  int page_ = kPageAccount;
  bool hiddenAutoLogin_ = false;
  bool noAutoLogin_ = false;
  bool refillFromHost_ = false;
  bool paramMode_ = false;  // the start applies the host's log-in parameters
  WebLoginParam handedParam_;  // the last parameters applied; a token log-in uses them
  bool begun_ = false;
  tagAccountListRecord rememberedUsers_;
  std::wstring currentAccount_;
  std::wstring passwordCipher_;  // protected form; never the typed text
  std::wstring resetAccount_;
  LoginReply pendingResult_;
  bool reloginAllowed_ = true;  // under host_.ReloginLock()
  int deleteIndex_ = -1;
  int deleteMode_ = 0;
  std::wstring deleteAccount_;
  bool historyListShown_ = false;
  bool matchListShown_ = false;
  std::mutex loggingLock_;
  bool loggingIn_ = false;
  plat::DWORD loginSentTick_ = 0;

  // The module keeps their addresses until it answers.
  LoginRequest loginRequest_;
  LoginReply loginReply_;
  DeleteAccountRecord deleteRequest_;
  tagAccountReply deleteReply_;
  UsageRecord usage_;
  // The codes, countdowns, registration and reset pages; they reach the window through
  // ILoginPages.
  LoginPages pages_{*this};
};
