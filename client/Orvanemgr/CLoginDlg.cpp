#include "CLoginDlg.h"

#include "App/COrvaneMgrApp.h"
#include "ErrorText/ErrorText.h"
#include "Log/Log.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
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
  static plat::NamedMutex mutex;
  return mutex;
}

std::wstring SdkVersionText() {
  const tagConfigParam* config = GetSdkConfig();
  return config == nullptr ? std::wstring() : config->Version;
}

}  // namespace

CLoginDlg::CLoginDlg(COrvaneMgrApp& app) : app_(app) {}

CLoginDlg::~CLoginDlg() { DestroyWindow(); }

bool CLoginDlg::Create() {
  return CreateEx(0, L"#32770", L"Tessaly管家", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kLoginRect, nullptr) != 0;
}

void CLoginDlg::Prepare(const Start& start) {
  reLoginCode_ = start.hasParam ? start.reLoginCode : 0;
  MGR_LOG(CLog::kInfo, L"CLoginDlg::Prepare", L"web %d source %d restart %d code %d", start.webStart ? 1 : 0,
          start.source, start.restart ? 1 : 0, reLoginCode_);
}

int CLoginDlg::RunModal() {
  if (GetSafeHwnd() == nullptr && !Create()) return -1;
  if (reLoginCode_ != 0) ShowError(GetLoginErrorText(reLoginCode_));
  return static_cast<int>(Dialog::RunModal());
}

void CLoginDlg::ReLogin() {
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_SHOW);
  SignIn();
}

plat::LRESULT CLoginDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    auto* control = reinterpret_cast<CtrlBase*>(wParam);
    if (control != nullptr && control == Control(L"LoginBtn")) SignIn();
    if (control != nullptr && control == Control(L"CloseBtn")) OnCancel();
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
  if (accountEdit == nullptr || passwordEdit == nullptr) return;
  ThirdPartyAasLoginPara para;
  para.strAccount = DuiGetControlEditText(accountEdit);
  para.strPassword = DuiGetControlEditText(passwordEdit);
  if (para.strAccount.empty() || para.strPassword.empty()) return ShowError(L"请输入帐号和密码。");
  para.strPintype = L"9";
  para.strClientVersion = SdkVersionText();
  ShowError(L"");
  ThirdPartyAasLoginRsp rsp;
  const int result = thirdlogin(para, rsp, nullptr, nullptr);
  MGR_LOG(CLog::kInfo, L"CLoginDlg::SignIn", L"sign-in result %d", result);
  if (result != 0) {
    const std::wstring text = GetLoginErrorText(result);
    return ShowError(text.empty() ? L"登录失败，请稍后重试。" : text);
  }
  LoginInfo info;
  info.account = rsp.strAccount.empty() ? para.strAccount : rsp.strAccount;
  info.userId = rsp.strUserid;
  info.token = rsp.strToken;
  info.deviceId = rsp.strDeviceid;
  app_.SetLoginInfo(info);
  WriteRegString(L"SOFTWARE\\Veltrane\\Orvanemgr", L"LastAccount", info.account);
  if (!LoginSuccMutex().IsOpen()) LoginSuccMutex().Create("$$$ORVANEMGR_LOGINSUCC_FLAG", true);
  app_.SetLoggedIn(true);
  EndDialog(1);
}
