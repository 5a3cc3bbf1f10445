/*
 * Runs the log-in dialog and carries a sign-in from the form or a web hand-over to the
 * file-manager module and back. Both routes build a LoginRequest and meet in StartSignIn, which
 * clears the one shared reply record, marks the dialog as waiting and notifies the module. The
 * answer arrives as a window message, and OnSignInReply either shows an error and leaves the form
 * usable or publishes the log-in to the application and ends the modal run. The waiting flag keeps
 * a second request from overwriting the record while an answer is due.
 */
#include "CLoginDlg.h"

#include "App/COrvaneMgrApp.h"
#include "ErrorText/ErrorText.h"
#include "Log/Log.h"
#include "PlugInHost/CPlugInHost.h"
#include "PlugInHost/IModule.h"
#include "PlugInHost/LoginRecords.h"
#include "QuorelSdk/SdkLogin.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "Untils/UserRegistry.h"
#include "plat/NamedMutex.h"
#include "plat/skin/SkinTypes.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr plat::ui::RECT kLoginRect{0, 0, 380, 260};
constexpr plat::LPARAM kEditEnter = 13;

// The logged-in marker lives as long as the process.
plat::NamedMutex& LoginSuccMutex() {
  // Made on first use and kept in a static, so the marker outlasts the dialog that created it.
  static plat::NamedMutex mutex;
  return mutex;
}

// Where the module posts the sign-in's outcome.
constexpr plat::UINT kMsgSignInReply = 1046;
constexpr int kCodeSignIn = 1046;
constexpr int kCodeModuleValues = 1054;
constexpr int kCodeDeviceId = 1063;
constexpr int kRouteWebPull = 3;

// The module keeps the record's address until it answers.
LoginReply& Reply() {
  // One record serves every sign-in; its address also identifies the answer in WindowProc.
  static LoginReply reply;
  return reply;
}

template <class T>
plat::WPARAM Param(T* p) {
  return reinterpret_cast<plat::WPARAM>(p);
}

}  // namespace

CLoginDlg::CLoginDlg(COrvaneMgrApp& app) : app_(app) {}

// Destroys the window while the object is still a CLoginDlg, so that its own OnDestroy override
// runs.
CLoginDlg::~CLoginDlg() { DestroyWindow(); }

bool CLoginDlg::Create() {
  return CreateEx(0, L"#32770", L"Tessaly管家", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kLoginRect, nullptr) != 0;
}

void CLoginDlg::Prepare(const Start& start) {
  // Without start parameters the code becomes 0, which RunModal takes as no error to show.
  reLoginCode_ = start.hasParam ? start.reLoginCode : 0;
  MGR_LOG(CLog::kInfo, L"CLoginDlg::Prepare", L"web %d source %d restart %d code %d", start.webStart ? 1 : 0,
          start.source, start.restart ? 1 : 0, reLoginCode_);
}

int CLoginDlg::RunModal() {
  // Creates the window on demand; -1 tells the caller that the dialog never ran.
  if (GetSafeHwnd() == nullptr && !Create()) return -1;
  if (reLoginCode_ != 0) ShowError(GetLoginErrorText(reLoginCode_));
  return static_cast<int>(Dialog::RunModal());
}

void CLoginDlg::ReLogin() {
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_SHOW);
  // Uses whatever the fields hold now: with an empty account or password it ends in the prompt for
  // them, and while an answer is awaited it does nothing.
  SignIn();
}

plat::LRESULT CLoginDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    auto* control = reinterpret_cast<CtrlBase*>(wParam);
    // The null test matters because a lookup that finds no button must not match an empty wParam.
    if (control != nullptr && control == Control(L"LoginBtn")) SignIn();
    if (control != nullptr && control == Control(L"CloseBtn")) OnCancel();
    return 0;
  }
  // A message with this number but another wParam is not the module's answer and goes on to the
  // base class.
  if (message == kMsgSignInReply && wParam == Param(&Reply())) {
    OnSignInReply();
    return 0;
  }
  if (message == kMsgApplyLoginParam && wParam != 0) {
    ApplyLoginParam(*reinterpret_cast<const WebLoginParam*>(wParam));
    return 0;
  }
  if (message == WM_DUI_EDITCHANGE && lParam == kEditEnter) {
    SignIn();
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CLoginDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(app_.SkinObject(), L"LoginDUI", GetSafeHwnd());
  // Returning -1 makes the window's creation fail, so a dialog without its form never runs.
  return form_ == nullptr ? -1 : 0;
}

plat::BOOL CLoginDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  app_.SetAppIcon(GetSafeHwnd());
  plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  if (CtrlBase* account = Control(L"AccountEdit")) DuiSelect(account)->SetFocus();
  return plat::TRUE;
}

void CLoginDlg::OnDestroy() {
  form_ = nullptr;
  Dialog::OnDestroy();
}

CtrlBase* CLoginDlg::Control(const wchar_t* name) const { return DuiGetControl(form_, name, true); }

void CLoginDlg::ShowError(const std::wstring& text) {
  CtrlBase* tips = Control(L"ErrorTips");
  if (tips == nullptr) return;
  DuiSetControlText(tips, text);
  DuiSelect(tips)->SetVisible(text.empty() ? DUI_FALSE : DUI_TRUE);
}

void CLoginDlg::SignIn() {
  CtrlBase* accountEdit = Control(L"AccountEdit");
  CtrlBase* passwordEdit = Control(L"PasswordEdit");
  // Button, Enter and ReLogin all come through here, so this one test of awaiting_ covers them.
  if (awaiting_ || accountEdit == nullptr || passwordEdit == nullptr) return;
  LoginRequest request;
  request.strAccount = DuiGetControlEditText(accountEdit);
  request.strPassword = DuiGetControlEditText(passwordEdit);
  if (request.strAccount.empty() || request.strPassword.empty()) return ShowError(L"请输入帐号和密码。");
  StartSignIn(request);
}

void CLoginDlg::ApplyLoginParam(const WebLoginParam& param) {
  // Logs only whether the text and the token are present, not what they contain.
  MGR_LOG(CLog::kInfo, L"CLoginDlg::ApplyLoginParam", L"kind %d, text %d, token %d, awaiting %d", param.kind,
          param.loginText.empty() ? 0 : 1, param.token.empty() ? 0 : 1, awaiting_ ? 1 : 0);
  if (param.loginText.empty() || awaiting_) return;
  // The account is filled in even when no token came: the method then stops below, and the user
  // has only the password left to type.
  if (CtrlBase* accountEdit = Control(L"AccountEdit")) DuiSetControlEditText(accountEdit, param.account);
  ShowError(L"");
  if (param.token.empty()) return;
  LoginRequest request;
  request.nType = kRouteWebPull;
  request.strAccount = param.account;
  request.strToken = param.token;
  request.strUserId = param.userid;
  request.strGateId = param.gateid;
  request.strDeviceId = param.deviceid;
  request.strXmppServers = param.xmppaddr;
  request.strBoshServers = param.boshurl;
  StartSignIn(request);
}

void CLoginDlg::StartSignIn(const LoginRequest& request) {
  IModule* doc = app_.Host().Module(kSlotDoc);
  if (doc == nullptr) return ShowError(L"登录失败，请稍后重试。");
  ShowError(L"");
  // Wipes the previous outcome first, then fills in where to post, since the reset clears the
  // window and message too.
  Reply() = LoginReply{};
  Reply().hWnd = GetSafeHwnd();
  Reply().uMsg = kMsgSignInReply;
  // Set before the module is told, so the flag already stands when the answer is handled.
  awaiting_ = true;
  // The request is a local of the calling method, so its address is good only during this call,
  // unlike the reply record's.
  doc->Notify(kCodeSignIn, Param(&request), static_cast<plat::LPARAM>(Param(&Reply())));
}

void CLoginDlg::OnSignInReply() {
  // Cleared before the result is looked at, so that a failed sign-in can be tried again.
  awaiting_ = false;
  const int result = Reply().nResult;
  MGR_LOG(CLog::kInfo, L"CLoginDlg::SignIn", L"sign-in result %d", result);
  if (result != 0) {
    const std::wstring text = GetLoginErrorText(result);
    return ShowError(text.empty() ? L"登录失败，请稍后重试。" : text);
  }
  LoginInfo info;
  IModule* doc = app_.Host().Module(kSlotDoc);
  if (doc != nullptr) {
    doc->Sync(kCodeModuleValues, Param(&info.account), static_cast<plat::LPARAM>(Param(&info.userId)));
    doc->Sync(kCodeDeviceId, Param(&info.deviceId), 0);
  }
  // The account from the reply stands in when the module is gone or gave none.
  if (info.account.empty()) info.account = Reply().strAccount;
  getTokenByDomain(L"AAS", info.token);
  // The log-in details are stored before SetLoggedIn, so they are in place once the application
  // counts as logged in.
  app_.SetLoginInfo(info);
  WriteRegString(L"SOFTWARE\\Veltrane\\Orvanemgr", L"LastAccount", info.account);
  // A later sign-in in the same process finds the mutex open and keeps it.
  if (!LoginSuccMutex().IsOpen()) LoginSuccMutex().Create("$$$ORVANEMGR_LOGINSUCC_FLAG", true);
  app_.SetLoggedIn(true);
  EndDialog(1);
}
