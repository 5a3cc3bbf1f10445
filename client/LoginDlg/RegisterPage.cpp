/*
 * Takes a new user from the typed inputs to a first log-in. Register validates, then Send fills
 * the shared request and reply records and passes their addresses to the module through Notify.
 * The answer comes back as a window message, which OnMessage recognises by the reply record's
 * address before DealCreateUserResult picks the next page. The number and ciphertext kept by Send
 * are what LoginAfterRegister logs in with, so it relies on a registration having been sent first.
 */
#include "LoginDlg/RegisterPage.h"

#include "ErrorText/ErrorText.h"
#include "LoginDlg/ILoginPages.h"
#include "LoginDlg/LoginCodes.h"
#include "LoginDlg/PageControls.h"
#include "PlugInContract/AccountRecords.h"

using namespace loginpages;

namespace {

constexpr int kCodeCreateUser = 1061;
constexpr wchar_t kDefaultClientType[] = L"459";
constexpr std::size_t kShownCipher = 8;

}  // namespace

struct RegisterPage::Records {
  AccountRequestTexts request;
  tagAccountReply reply;
};

// The module is given raw addresses of these records, so they must not belong to a page object
// that can be destroyed before the answer arrives. Every RegisterPage shares this one pair.
RegisterPage::Records& RegisterPage::Kept() {
  static Records records;
  return records;
}

RegisterPage::RegisterPage(ILoginPages& pages, LoginCodes& codes) : pages_(pages), codes_(codes), records_(Kept()) {}

void RegisterPage::OpenRegisterPage() {
  pages_.SetPage(ILoginPages::kPageRegister);
  pages_.SendUsage(L"", L"Term.Mgr.LoginFreeRegister", L"0", L"type:1");
}

void RegisterPage::Register() {
  std::wstring number;
  std::wstring code;
  std::wstring password;
  if (Validate(number, code, password)) Send(number, code, password);
}

bool RegisterPage::Validate(std::wstring& number, std::wstring& code, std::wstring& password) {
  std::wstring warning = ReadNewPasswordInputs(pages_, L"Reg", number, code, password);
  // The agreement is tested last, so faults in the inputs are reported first.
  if (warning.empty() && !IsChecked(pages_, L"AgreedCheckbox")) warning = L"请阅读并同意条款";
  if (!warning.empty()) pages_.SetRegisterWarning(warning);
  return warning.empty();
}

void RegisterPage::Send(const std::wstring& number, const std::wstring& code, const std::wstring& password) {
  std::wstring clientType = pages_.ReadSdkConfig(L"SDK", L"OrvanemgClientType");
  if (clientType.empty()) clientType = kDefaultClientType;
  number_ = number;
  cipher_ = pages_.EncryptLoginPassword(password);
  records_.request = {number, code, password, clientType, cipher_};
  // Cleared for each request, so that no result of an earlier registration is left in the record.
  records_.reply = tagAccountReply{};
  records_.reply.hWnd = pages_.Window();
  records_.reply.uMsg = kMsgCreateUser;
  if (!pages_.HasModule()) return;
  codes_.StopCountdowns();
  if (pages_.Notify(kCodeCreateUser, reinterpret_cast<plat::WPARAM>(&records_.request),
                    reinterpret_cast<plat::LPARAM>(&records_.reply))) {
    pages_.SetPage(ILoginPages::kPageRegistering);
    pages_.ShowLoadingPage(number, ILoginPages::kPageRegistering);
  } else {
    pages_.SetRegisterWarning(L"系统异常，请重启客户端");
  }
  // Sent whether or not the module took the request, but not when there is no module, as the
  // method has then returned.
  pages_.SendUsage(number, L"Term.Mgr.LoginRegisterBtn", L"0", L"type:1");
}

bool RegisterPage::OnMessage(plat::UINT message, plat::WPARAM w) {
  // The address in w tells this page's answer from another message with the same number; the
  // result itself is read from the record.
  if (message != kMsgCreateUser || w != reinterpret_cast<plat::WPARAM>(&records_.reply)) return false;
  DealCreateUserResult(records_.reply.nResult);
  return true;
}

void RegisterPage::DealCreateUserResult(int result) {
  if (result != 0) {
    codes_.Countdown(LoginCodes::kRegister).Reset();
    // The edits are emptied before the warning is set, because a reported edit change runs
    // OnEditChange, which would wipe the warning again.
    SetEditText(pages_, L"RegSmsNumEdit", L"");
    SetEditText(pages_, L"RegPwdEdit", L"");
    pages_.SetRegisterWarning(result == kCodeExpired ? L"验证码已失效，请重新获取" : GetLoginErrorText(result));
    pages_.SetPage(ILoginPages::kPageRegister);
    return;
  }
  SetText(pages_, L"RegNumSucStatic", number_ + L"已注册成功!");
  pages_.SetPage(ILoginPages::kPageRegistered);
}

// The edits are filled before the dialog's values: filling an edit may report a change.
void RegisterPage::LoginAfterRegister() {
  codes_.ForgetPendingCode();
  SetEditText(pages_, L"NormalLoginUserEdit", number_);
  SetEditText(pages_, L"NormalLoginPwdEdit", cipher_.substr(0, kShownCipher));
  codes_.ShowVerifyRow(false);
  SetChecked(pages_, L"RememberPwdCheckBox", false);
  SetChecked(pages_, L"AutoLoginCheckBox", false);
  pages_.SetCurrentAccount(number_);
  pages_.SetPasswordCipher(cipher_);
  if (!pages_.HasModule()) return;
  codes_.StopCountdowns();
  pages_.StartLoginAfterRegister(number_, cipher_);
}

void RegisterPage::BackToLoginFromRegister() {
  if (pages_.LoginType() == ILoginPages::kSmsLogin) pages_.SwitchLoginType(ILoginPages::kAccountLogin);
  pages_.SetPage(ILoginPages::kPageAccount);
}

void RegisterPage::OnBnServerDealBtn() {
  const std::wstring url = pages_.ReadConfigIni(L"ORVANEMGR", L"USER_AGREEMENT_URL");
  if (!url.empty()) pages_.OpenWebPage(url);
}

bool RegisterPage::OnEditChange(const std::wstring& name, bool atLimit) {
  if (name == L"RegNumEdit" || name == L"RegSmsNumEdit") {
    pages_.SetRegisterWarning(L"");
    return true;
  }
  if (name != L"RegPwdEdit") return false;
  // At the length limit the change brings up the warning; a later change below the limit clears
  // it.
  pages_.SetRegisterWarning(atLimit ? L"密码不能超过16个字符" : L"");
  return true;
}
