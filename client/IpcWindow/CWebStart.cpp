/*
 * Decides whether a start from a web page ends after handing over to a running client or goes on
 * as the normal start. Run fetches the text through link_ and passes it to Decide, which checks
 * the values, probes two named mutexes and picks a helper that asks the user through host_ or
 * sends a command with NotifyMgrToDeal. ValuesValid fills param_, which the helpers read, so it
 * has to run first. The outcome stays in exitIndex_, clientType_ and param_.
 */
#include "IpcWindow/CWebStart.h"

#include "IpcWindow/IpcFrame.h"
#include "IpcWindow/IpcLog.h"
#include "IpcWindow/LogMask.h"
#include "IpcWindow/NotifyMgrToDeal.h"
#include "IpcWindow/WebResult.h"
#include "IpcWindow/WebXml.h"
#include "ResultCode/AskUserMark.h"
#include "Untils/UserRegistry.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kInit[] = L"COrvaneMgrApp::InitInstanceEx";
constexpr char kLoginSuccFlag[] = "$$$ORVANEMGR_LOGINSUCC_FLAG";
constexpr char kRunningFlag[] = "$$$ORVANEMGR_RUNNING_FLAG";
constexpr char kPullRunFlag[] = "$$$ORVANEMGR_PULLRUN_FLAG";
constexpr wchar_t kAppKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";

}  // namespace

CWebStart::CWebStart(IWebStartHost& host) : CWebStart(host, *CLog::GetInstance()) {}

CWebStart::CWebStart(IWebStartHost& host, CLog& log) : host_(host), log_(log) {}

CWebStart::Next CWebStart::Run(const std::string& channel) {
  if (!link_.Connect(channel)) {
    // A failed Connect does not end the start: FetchLoginText then gives an empty text and the
    // decision is taken on that.
    IPC_LOG(log_, CLog::kError, kInit, L"[WebPull] no hand-over channel [%hs]", channel.c_str());
  }
  std::wstring text = link_.FetchLoginText();
  const bool askUser = TakeAskUserMark(text);
  const Next next = Decide(text, askUser);
  // Sent after Decide returns, so this report waits for any question to the user and for the old
  // client's quitting.
  if (!link_.ReportDecided()) IPC_LOG(log_, CLog::kError, kInit, L"[WebPull] decision not reported");
  return next;
}

CWebStart::Next CWebStart::Decide(const std::wstring& loginText, bool askUser) {
  bool valid = ValuesValid(loginText);
  // Invalid values set index 8 and report it at once, but the start still looks for a running
  // client, and a later step can replace the index, for example with 11.
  if (!valid) {
    IPC_LOG(log_, CLog::kInfo, kInit, L"[WebPull] ERROR_PARAM_INVALID");
    exitIndex_ = webresult::kParamInvalid;
    SendWebPlugCode(exitIndex_);
  }
  // The logged-in flag is probed before the running flag, so when both can be opened the logged-in
  // client's path is taken.
  plat::NamedMutex loginSucc;
  plat::DWORD rc = loginSucc.Open(kLoginSuccFlag);
  if (rc == plat::ERROR_SUCCESS) return ToLoggedInClient(valid);
  IPC_LOG(log_, CLog::kInfo, kInit, L"OpenMutex LoginSuccMutex Fail, code:%d!", static_cast<int>(rc));
  if (askUser && !AgreedToSignIn(valid)) return End(valid ? webresult::kInternal : webresult::kParamInvalid);
  plat::NamedMutex running;
  if (running.Open(kRunningFlag) == plat::ERROR_SUCCESS) return ToClientNotLoggedIn();
  return Next::ContinueStart;
}

bool CWebStart::ValuesValid(const std::wstring& loginText) {
  // 32767 UTF-16 units make 65534 bytes, and the terminator brings them to exactly 65536, which
  // still passes; one unit more is refused. Returning here leaves param_ unparsed.
  if (ipc::LoginTextData(loginText).size() > ipc::kMaxLoginTextBytes) {
    IPC_LOG(log_, CLog::kError, kInit, L"[WebPull] log-in text of %d units, longer than a hand-over takes",
            static_cast<int>(plat::Utf16Length(loginText)));
    return false;
  }
  IPC_LOG(log_, CLog::kInfo, kInit, L"[WebPull] ParseCmdParam[%s]", MaskWebXml(loginText));
  // param_.loginText is set even when the parse fails, so ToClientNotLoggedIn can still pass the
  // text on.
  if (ParseCmdParam(loginText, param_, kWebStartKind) != 0) {
    IPC_LOG(log_, CLog::kError, kInit, L"ParseCmdParam Error");
    return false;
  }
  if (param_.account.empty() || param_.token.empty() || param_.userid.empty()) {
    IPC_LOG(log_, CLog::kError, kInit, L"WebPullType The Param is Valid");
    return false;
  }
  if (!host_.IsOperatorPhoneNumber(param_.account)) {
    IPC_LOG(log_, CLog::kError, kInit, L"WebPullType The Param is Valid, account:%s", param_.account);
    return false;
  }
  return true;
}

// A logged-in client runs. Invalid values never make it quit: it is only shown.
CWebStart::Next CWebStart::ToLoggedInClient(bool valid) {
  IPC_LOG(log_, CLog::kInfo, kInit, L"OpenMutex LoginSuccMutex Succ!");
  if (pullRun_.Create(kPullRunFlag, true) != plat::ERROR_SUCCESS) {
    IPC_LOG(log_, CLog::kInfo, kInit, L"CreateMutex PullRunMutex ERROR_ALREADY_EXISTS");
    pullRun_.Close();
    return End(webresult::kInternal);
  }
  std::wstring lastAccount;
  // Read before valid is tested, so a failed read ends with index 9 even for invalid values, and
  // the running client is not shown.
  if (!ReadUserRegString(kAppKey, L"LastAccount", lastAccount)) {
    pullRun_.Close();
    return End(webresult::kInternal);
  }
  if (!valid || param_.account == lastAccount) {
    IPC_LOG(log_, CLog::kInfo, kInit, L"[WebPull] NotifyMgrToDeal COMMON_NOTIFY_PULL_1");
    NotifyMgrToDeal(ipc::kShowMain, 0);
    return Next::EndStart;
  }
  IPC_LOG(log_, CLog::kInfo, kInit, L"[WebPull] Diff Account.");
  if (!host_.AskSwitchAccount(param_.account, lastAccount)) {
    IPC_LOG(log_, CLog::kInfo, kInit, L"[WebPull] the user keeps account %s", lastAccount);
    pullRun_.Close();
    return End(webresult::kOtherAccount);
  }
  // The quit command has to go out before the wait. Only after the wait does this start go on, as
  // client type 6 with the new account in param_.
  NotifyMgrToDeal(ipc::kQuit, 0);
  host_.WaitForOtherProcessQuit();
  pullRun_.Close();
  exitIndex_ = webresult::kSuccess;
  clientType_ = kAccountChangeType;
  return Next::ContinueStart;
}

bool CWebStart::AgreedToSignIn(bool valid) {
  if (!valid) {
    IPC_LOG(log_, CLog::kInfo, kInit, L"[WebPull] a page of unknown origin gave invalid values: nothing done");
    return false;
  }
  const bool agreed = host_.AskWebSignIn(param_.account);
  IPC_LOG(log_, CLog::kInfo, kInit, L"[WebPull] the user %s the sign-in a page of unknown origin asks for",
          agreed ? L"agreed to" : L"declined");
  return agreed;
}

CWebStart::Next CWebStart::ToClientNotLoggedIn() {
  param_.kind = 2;
  IPC_LOG(log_, CLog::kInfo, kInit, L"[WebPull] NotifyMgrToDeal COMMON_NOTIFY_PULL");
  exitIndex_ = webresult::kClickToLogin;
  // After a text that was too long to parse, loginText is still empty and LoginTextData sends a
  // 32-bit 0 instead.
  NotifyMgrToDeal(ipc::kLoginText, 0, ipc::LoginTextData(param_.loginText));
  return Next::EndStart;
}

CWebStart::Next CWebStart::End(int exitIndex) {
  exitIndex_ = exitIndex;
  return Next::EndStart;
}

void CWebStart::SendWebPlugCode(int index) {
  IPC_LOG(log_, CLog::kInfo, L"COrvaneMgrApp::SendWebPlugCode", L"WEB调用失败，错误码[%d][%s]", webresult::Code(index),
          webresult::Text(index));
  if (!link_.ReportCode(webresult::Code(index))) {
    IPC_LOG(log_, CLog::kError, L"COrvaneMgrApp::SendWebPlugCode", L"[ExitInstance]no hand-over channel, code not reported");
  }
}
