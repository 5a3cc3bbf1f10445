// Where the log-in window reaches its code, countdown, registration and reset pages.
#include "Log/Log.h"
#include "LoginDlg/CLoginDlg.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"

namespace {

constexpr const wchar_t* kPagesLinkFn = L"CLoginDlg::Pages";

std::wstring ProgramFile(const wchar_t* name) {
  std::wstring dir;
  // An unknown program directory gives an empty path, which both config readers turn into an empty
  // value instead of opening a file.
  return Untils::GetModuleDir(dir) ? dir + L"/" + name : std::wstring();
}

}  // namespace

void CLoginDlg::PagesClick(const std::wstring& name) {
  // Cleared before the click is passed on, so that a warning raised by the SMS request itself
  // stays visible.
  if (name == L"GetSmsPwdBtn") SetWarningText(L"");
  if (!pages_.OnClick(name)) MGR_LOG(CLog::kInfo, kPagesLinkFn, L"click %s", name.c_str());
}

void CLoginDlg::PagesEditChange(const std::wstring& name, bool atLimit) { pages_.OnEditChange(name, atLimit); }

void CLoginDlg::PagesEnter(int page) { pages_.OnEnter(page); }

bool CLoginDlg::PagesTimer(plat::UINT_PTR id) { return pages_.OnTimer(id); }

void CLoginDlg::PagesReply(plat::UINT message, plat::WPARAM wParam) { pages_.OnMessage(message, wParam); }

void CLoginDlg::StopCountdowns() { pages_.Codes().StopCountdowns(); }

void CLoginDlg::RequestVerifyCode(int kind, const std::wstring& account) {
  // The kind must be stored first: the request below asks for the pending kind and does nothing
  // when there is none.
  pages_.Codes().SetPendingCode(kind, account);
  pages_.Codes().RequestVerifyCode();
}

void CLoginDlg::StartLoginAfterRegister(const std::wstring& account, const std::wstring& cipher) {
  // Checked before any state changes, so without a module the window stays as it was.
  if (!HasModule()) return;
  SetTrayState(kTrayLoggingIn);
  // DealDoLoginResult and LoginFailed branch on this type, so the reply is handled as that of an
  // account log-in.
  loginType_ = kAccountLogin;
  currentAccount_ = account;
  passwordCipher_ = cipher;
  // Starting from an empty request keeps fields of an earlier log-in out of this one.
  loginRequest_ = LoginRequest{};
  loginRequest_.strAccount = account;
  loginRequest_.strPassword = cipher;
  loginRequest_.bPasswordProtected = 1;
  SetLoggingIn(true);
  SendLoginRequest();
}

std::wstring CLoginDlg::ReadConfigIni(const std::wstring& section, const std::wstring& key) {
  const std::wstring file = ProgramFile(L"config.ini");
  return file.empty() ? std::wstring() : plat::IniGetString(file, section, key);
}

std::wstring CLoginDlg::ReadSdkConfig(const std::wstring& section, const std::wstring& key) {
  const std::wstring file = ProgramFile(L"sdkconfig.ini");
  return file.empty() ? std::wstring() : plat::IniGetString(file, section, key);
}
