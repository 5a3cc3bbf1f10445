/*
 * Answers the push pop-up's questions from the application object and the service library, and
 * carries out its two actions, the click report and the opening of the page. The part keeps no
 * copy of what it passes on, so each call asks again. A failed report ends in the log and does not
 * reach the pop-up.
 */
#include "PushPart.h"

#include "App/COrvaneMgrApp.h"
#include "Log/Log.h"
#include "LoginDlg/WebPage.h"
#include "PushMsgDlg/PushAddress.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkMarket.h"

namespace {

// The click report's answer is not used.
void IgnoreClickAnswer(int, const tagRptClickMsgRet&) {}

}  // namespace

plat::skin::Skin* CPushPart::SkinObject() { return app_.SkinObject(); }

plat::ui::RECT CPushPart::WorkArea() { return app_.WorkArea(); }

plat::HWND CPushPart::MainWindow() { return app_.MainWindow(); }

std::wstring CPushPart::Account() { return app_.GetAccount(); }

// The lookup's own result is dropped. The string starts empty, so a lookup that writes nothing
// gives the caller an empty token.
std::wstring CPushPart::Token(const std::wstring& domain) {
  std::wstring token;
  getTokenByDomain(domain, token);
  return token;
}

std::vector<std::wstring> CPushPart::TokenHosts() { return SplitHostList(app_.ReadSdkConfig(L"SDK", L"PushTokenHosts")); }

void CPushPart::ReportClick(const std::wstring& account, const std::wstring& pushMsgId) {
  tagRptClickMsgRet answer;
  const int result = RptClickMsg({account, pushMsgId}, answer, &IgnoreClickAnswer, nullptr);
  if (result != 0) MGR_LOG(CLog::kWarn, L"CPushPart::ReportClick", L"click report not sent: %d", result);
}

// The address may hold the token: it goes through the private hand-over page.
void CPushPart::OpenAddress(const std::wstring& address) { loginpages::OpenWebPage(address); }
