// Where the log-in window reaches its code, countdown, registration and reset pages. Until
// their classes are part of the window, the pages open and close here and their requests
// are only logged.
#include "Log/Log.h"
#include "LoginDlg/CLoginDlg.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"

namespace {

constexpr const wchar_t* kPagesLinkFn = L"CLoginDlg::Pages";

std::wstring ProgramFile(const wchar_t* name) {
  std::wstring dir;
  return Untils::GetModuleDir(dir) ? dir + L"/" + name : std::wstring();
}

}  // namespace

void CLoginDlg::PagesClick(const std::wstring& name) {
  if (name == L"GetSmsPwdBtn") {
    SetWarningText(L"");
    return RequestLoginSmsCode();
  }
  if (name == L"GetVerifyBtn" || name == L"VerifyLogo") return RequestVerifyCode(pendingCodeKind_, pendingCodeAccount_);
  if (name == L"ForgetPwdBtn" || name == L"SmsForgetPwdBtn") return SetPage(kPageReset);
  if (name == L"RegNowBtn") return SetPage(kPageRegister);
  if (name == L"RegLoginNowBtn" || name == L"ResetOterwayBtn") return BackFromPage(page_);
  MGR_LOG(CLog::kInfo, kPagesLinkFn, L"click %s", name.c_str());
}

void CLoginDlg::PagesEditChange(const std::wstring& name, bool atLimit) {
  MGR_LOG(CLog::kInfo, kPagesLinkFn, L"edit %s%s", name.c_str(), atLimit ? L" at its limit" : L"");
}

void CLoginDlg::PagesEnter(int page) { MGR_LOG(CLog::kInfo, kPagesLinkFn, L"Enter on page %d", page); }

bool CLoginDlg::PagesTimer(plat::UINT_PTR id) { return id >= 3 && id <= 5; }

void CLoginDlg::PagesReply(plat::UINT message, plat::WPARAM) {
  MGR_LOG(CLog::kInfo, kPagesLinkFn, L"reply %u", message);
}

void CLoginDlg::StopCountdowns() {}

void CLoginDlg::RequestVerifyCode(int kind, const std::wstring& account) {
  MGR_LOG(CLog::kInfo, kPagesLinkFn, L"code %d for %s wanted", kind, account.c_str());
}

void CLoginDlg::RequestLoginSmsCode() { MGR_LOG(CLog::kInfo, kPagesLinkFn, L"log-in SMS code wanted"); }

// Back to the log-in page from the registration or reset page.
void CLoginDlg::BackFromPage(int) {
  SwitchLoginType(kAccountLogin);
  SetPage(kPageAccount);
}

void CLoginDlg::StartLoginAfterRegister(const std::wstring& account, const std::wstring& cipher) {
  if (!HasModule()) return;
  SetTrayState(4);
  loginType_ = kAccountLogin;
  currentAccount_ = account;
  passwordCipher_ = cipher;
  loginRequest_ = LoginRequest{};
  loginRequest_.strAccount = account;
  loginRequest_.strPassword = cipher;
  loginRequest_.bPasswordProtected = 1;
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
