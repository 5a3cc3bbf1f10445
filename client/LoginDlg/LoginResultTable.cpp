#include "LoginDlg/LoginResultTable.h"

#include <map>

#include "ErrorText/ErrorText.h"

namespace {

constexpr int kAccountError = 200050401;

// Results answered by a fixed text.
const std::map<int, std::wstring>& FixedTexts() {
  static const std::map<int, std::wstring> texts = {
      {1, L"网络异常，请稍后再试！"},
      {2, L"请输入帐号"},
      {3, L"请输入正确的手机号码"},
      {4, L"请输入密码"},
      {5, L"请您输入手机号码"},
      {6, L"请输入正确的手机号码"},
      {7, L"请输入正确的Kestova手机号码"},
      {8, L"请输入短信密码"},
      {9, L"密码错误，请输入正确的密码"},
      {10, L"请输入验证码"},
      {11, L"登录超时，请检查您的网络"},
      {-22, L"服务器返回数据过大，请稍后再试！"},
      {404, L"您尚未开通服务，请先注册"},
      {421, L"帐号已冻结，请激活或用短信密码登录"},
      {-10000, L"登录超时，请稍后重试"},
      {-10001, L"网络异常，请稍后重试"},
      {-10005, L"登录已超时，请重新登录"},
  };
  return texts;
}

// Results answered by the account-error text of the code itself.
bool OwnAccountText(int result) {
  switch (result) {
    case 9101: case 9103: case 9104: case 9107: case 9108: case 9109:
    case 200050434: case 200050500: case 200059505:
      return true;
    default:
      return false;
  }
}

}  // namespace

LoginResultAction LookUpLoginResult(int result, bool smsLogin) {
  const auto fixed = FixedTexts().find(result);
  if (fixed != FixedTexts().end()) return {fixed->second};
  if (OwnAccountText(result)) return {GetLoginErrorText(result)};
  switch (result) {
    case 401:
    case 9999:
      return {GetLoginErrorText(kAccountError)};
    case -1:
      return {GetContentErrorText(-1)};
    case 9434:
      return {L"", LoginFollowUp::kForceUpgrade};
    case 9441:
      if (smsLogin) return {L"密码错误，请重新获取"};
      return {L"", LoginFollowUp::kAccountCode};
    case 9442:  // the password of the request has expired
      return {smsLogin ? std::wstring(L"密码已失效，请重新获取") : GetLoginErrorText(result)};
    case kAccountError:
      return {GetLoginErrorText(kAccountError), LoginFollowUp::kRetryCode};
    case 200050411:
      return {L"", LoginFollowUp::kBindNumber};
    case 200050422:
    case 200050423:
      return {L"", LoginFollowUp::kPictureCode};
    case 200050432:
      return {L"", LoginFollowUp::kServiceClosed};
    case 200059504:
      return {L"", LoginFollowUp::kAccountCode};
    default:
      // A service refusal the log-in table names (a wrong password, an unknown account)
      // says so; only codes nobody knows read as a network fault.
      if (IsLoginErrorCode(result)) return {GetLoginErrorText(result)};
      return {L"网络异常，请稍后再试！"};
  }
}
