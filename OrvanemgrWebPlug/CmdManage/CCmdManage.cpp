/*
 * Carries out one web command: starts the client, then sends it the command XML and turns the
 * outcome into a result code. DealWebCommand sets the order: clear the error code, find the
 * program, start it with the log-in text on a private link, send the XML with retries, drop the
 * link. The ErrorCode registry value is the side channel through which a code arrives when an
 * exchange yields no answer.
 */
#include "CmdManage/CCmdManage.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwctype>

#include "CmdManage/CRegKeyOp.h"
#include "CmdManage/SendXmlToServer.h"
#include "Link/PublishedPort.h"
#include "ResultCode/AskUserMark.h"
#include "ResultCode/WebPlugResultCode.h"
#include "WebPlugLog/CLog.h"
#include "plat/Process.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kErrorCodeValue[] = L"ErrorCode";
constexpr char kWebStartSwitch[] = "/WEBPLUGCALL";

bool StartDetached(const std::vector<std::string>& argv) { return plat::StartDetached(argv) == plat::ERROR_SUCCESS; }

// Accepts an optional sign and one to ten digits, which wcstoll can hold without overflow.
// "4294967295" passes here and is turned down by the range check in GetErrorCode.
bool IsDecimal(const std::wstring& text) {
  std::size_t i = !text.empty() && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
  if (i == text.size() || text.size() - i > 10) return false;
  for (; i < text.size(); ++i)
    if (!std::iswdigit(text[i])) return false;
  return true;
}

}  // namespace

CCmdManage::CCmdManage(plat::Clock& clock, Starter starter) : clock_(clock), starter_(std::move(starter)) {}

CCmdManage::CCmdManage() : CCmdManage(plat::ProcessClock(), &StartDetached) {}

int CCmdManage::DealWebCommand(const std::wstring& loginText, const std::wstring& commandXml, bool askUser) {
  // Clears a code left by an earlier command, which SendXmlWithRetry would otherwise take for this
  // one's.
  SetErrorCode(0);
  std::wstring path;
  if (!GetAppPath(&path)) return webplugcode::kNoAppPath;
  const std::wstring mark = askUser ? kAskUserMark : L"";
  int result;
  if (ShellOrvanemgr(path, mark + loginText)) {
    // Running out of time is logged but does not stop the command; the XML is still sent.
    if (askUser && !handOver_->WaitDecided(clock_, kDecisionWaitMs))
      WEBPLUG_LOG(CLog::kWarn, L"CCmdManage::DealWebCommand", L"the client did not decide on the log-in text");
    result = SendXmlWithRetry(mark + commandXml, askUser ? kAskAnswerS : kExchangeTimeoutS);
  } else {
    if (!askUser) ShellOrvanemgr(path, L"");  // so that the client at least comes up
    result = webplugcode::kStartFailed;
  }
  // The link must last until the exchange is over, because the client may fetch the text while the
  // attempts run.
  handOver_.reset();
  return result;
}

bool CCmdManage::GetAppPath(std::wstring* path) {
  return CRegKeyOp::ReadString(plat::HKEY_CURRENT_USER, kAppKey, L"AppPath", path) && !path->empty();
}

void CCmdManage::SetErrorCode(int code) {
  CRegKeyOp::WriteString(plat::HKEY_CURRENT_USER, publishedport::ServerKey(), kErrorCodeValue, std::to_wstring(code));
}

int CCmdManage::GetErrorCode() {
  std::wstring text;
  if (!CRegKeyOp::ReadString(plat::HKEY_CURRENT_USER, publishedport::ServerKey(), kErrorCodeValue, &text) ||
      !IsDecimal(text))
    return 0;
  const long long value = std::wcstoll(text.c_str(), nullptr, 10);
  return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : 0;
}

// The log-in text is served on a link of the start's own; the command line names its port.
bool CCmdManage::ShellOrvanemgr(const std::wstring& path, const std::wstring& loginText) {
  const std::string program = plat::ToUtf8(path);
  if (::access(program.c_str(), X_OK) != 0) {
    WEBPLUG_LOG(CLog::kError, L"CCmdManage::ShellOrvanemgr", L"执行程序[%s]文件不存在", path);
    return false;
  }
  // The link has to listen before the start, since the command line carries its port. It moves to
  // handOver_ once the start succeeds; on failure the local pointer closes it.
  auto handOver = std::make_unique<loginhandover::Server>();
  if (!handOver->Start(loginText)) {
    WEBPLUG_LOG(CLog::kError, L"CCmdManage::ShellOrvanemgr", L"no link for the log-in text");
    return false;
  }
  if (!starter_({program, kWebStartSwitch, std::to_string(handOver->Port())})) {
    WEBPLUG_LOG_ERRNO(CLog::kError, -1, L"CCmdManage::ShellOrvanemgr", L"启动进程失败，参数【%s】", path);
    return false;
  }
  handOver_ = std::move(handOver);
  return true;
}

int CCmdManage::SendXmlWithRetry(const std::wstring& commandXml, int answerTimeoutS) {
  const std::string request = plat::ToUtf16Le(commandXml);
  // While nothing listens yet, each attempt may take up to kConnectTimeoutS, so 30 attempts give a
  // fresh client about 30 s.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int answer = 0;
    const int status =
        sendxml::SendXmlToServer(&answer, request, kConnectTimeoutS, answerTimeoutS, kExchangeTimeoutS, clock_);
    if (status == sendxml::kAnswered) return answer;
    // Read after a failed exchange and cleared so it is reported once. A code that FindResultText
    // does not know becomes kHandOverFailed.
    if (const int code = GetErrorCode(); code != 0) {
      SetErrorCode(0);
      return FindResultText(code) >= 0 ? code : webplugcode::kHandOverFailed;
    }
    // Only a missing connection is retried. After a connection the client may already have the
    // command, and sending it again could run it twice.
    if (status != sendxml::kNoConnection) break;
  }
  return webplugcode::kHandOverFailed;
}
