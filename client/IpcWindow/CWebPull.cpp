/*
 * Takes download and other requests that web pages send over the plug-in link, checks them and
 * posts them to the client's dialog. Each request enters through CallBack on a link thread and
 * passes HandleRequest under callbackLock_: first the UI lock, then the gate, then the checks. A
 * request that needs the user's agreement leaves that path unposted and goes on in PostWhenAgreed
 * without the lock. The stopping_ event cuts through every wait, so Stop sets it before it
 * releases the link.
 */
#include "IpcWindow/CWebPull.h"

#include <memory>
#include <unistd.h>

#include "IpcWindow/IpcLog.h"
#include "IpcWindow/WebPlugWire.h"
#include "IpcWindow/WebResult.h"
#include "IpcWindow/WebXml.h"
#include "ResultCode/AskUserMark.h"

namespace {

constexpr wchar_t kCallback[] = L"COrvaneMgrApp::WebPullMsgCallBack";

}  // namespace

CWebPull::CWebPull(IIpcHost& host) : CWebPull(host, *CLog::GetInstance(), plat::SystemClock()) {}

CWebPull::CWebPull(IIpcHost& host, CLog& log, plat::Clock& clock) : host_(host), log_(log), clock_(clock) {}

CWebPull::~CWebPull() { Stop(); }

bool CWebPull::InitWebPullFun() {
  constexpr wchar_t kInit[] = L"COrvaneMgrApp::InitWebPullFun";
  // The event is manual and stays set after Stop, so a new start must clear it or requests would
  // be refused at once.
  stopping_.Reset();
  IPlugInterface* plug = plug_.Get();
  if (plug == nullptr) {
    IPC_LOG(log_, CLog::kError, kInit, L"[InitWebPullFun]After Create CLSID_PlugInterface, iFun==NULL");
    return false;
  }
  // The link keeps this object as its context and CallBack casts it back, so the link must be
  // stopped before the object goes.
  const plat::HRESULT rc = plug->InitWebPlugCallBack(&CWebPull::CallBack, this);
  if (rc == plat::S_OK) return true;
  IPC_LOG(log_, CLog::kError, kInit, L"[InitWebPullFun]InitWebPlugCallBack, code:0x%x", static_cast<unsigned>(rc));
  plug_.Reset();
  return false;
}

void CWebPull::Stop() {
  // Set first, so that threads waiting below, one perhaps without a time limit, return before the
  // link is taken down.
  stopping_.Set();
  plug_.Reset();
}

int CWebPull::CallBack(const void* data, int length, void* context) {
  return static_cast<CWebPull*>(context)->WebPullMsgCallBack(data, length);
}

int CWebPull::WebPullMsgCallBack(const void* data, long length) {
  std::unique_ptr<std::wstring> asked;
  int code;
  {
    std::lock_guard hold(callbackLock_);
    code = HandleRequest(data, length, &asked);
  }
  // A filled asked replaces the code from HandleRequest, which in that case is only provisional.
  return asked ? PostWhenAgreed(std::move(asked)) : code;
}

int CWebPull::HandleRequest(const void* data, long length, std::unique_ptr<std::wstring>* asked) {
  IPC_LOG(log_, CLog::kInfo, kCallback, L"Begin WebPullMsgCallBack, ProcessID:%d", static_cast<int>(::getpid()));
  // These waits come before the checks and under the callback lock, so one request can hold the
  // next for about 10 + 30 seconds.
  if (host_.IsUiLocked() && !WaitForUnlock()) return webresult::Code(webresult::kInternal);
  if (!WaitForGate()) return webresult::Code(webresult::kInternal);
  // UTF-16 text has two bytes to a unit, so an odd length such as 7 is refused; exactly
  // kMaxRequestBytes still passes.
  if (data == nullptr || length <= 0 || length % 2 != 0 ||
      static_cast<std::size_t>(length) > webwire::kMaxRequestBytes) {
    IPC_LOG(log_, CLog::kError, kCallback, L"[WebPullMsgCallBack]Param Error, xml:0x%p | len:%d", data,
            static_cast<int>(length));
    return webresult::Code(webresult::kParamInvalid);
  }
  auto xml = std::make_unique<std::wstring>(
      webwire::ReadText(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(length))));
  const bool askUser = TakeAskUserMark(*xml);
  IPC_LOG(log_, CLog::kInfo, kCallback, L"Begin CheckWebPullParam");
  int index = CheckWebPullParam(*xml, {[this](const std::wstring& a) { return host_.IsOperatorPhoneNumber(a); },
                                       host_.LoginAccount()});
  // CheckWebPullParam returns an index, not the page's code; webresult::Code turns one into the
  // other.
  if (index != webresult::kSuccess) {
    IPC_LOG(log_, CLog::kError, kCallback, L"[WebPullMsgCallBack]CheckWebPullParam Error, code:%d", index);
    return webresult::Code(index);
  }
  // A marked request that names no downloads needs no question and is posted like the rest.
  if (askUser && !DownloadNames(*xml).empty()) {
    *asked = std::move(xml);
    return webresult::Code(webresult::kSuccess);
  }
  if (!host_.PostWebRequest(std::move(xml))) {
    IPC_LOG(log_, CLog::kError, kCallback, L"[WebPullMsgCallBack]no live dialog, request dropped");
    return webresult::Code(webresult::kInternal);
  }
  IPC_LOG(log_, CLog::kInfo, kCallback, L"[WebPullMsgCallBack] PostMessage WM_WEB_PULL_DECPATH");
  return webresult::Code(webresult::kSuccess);
}

int CWebPull::PostWhenAgreed(std::unique_ptr<std::wstring> xml) {
  // The exchange tests and claims the flag in one step, so of two threads arriving together just
  // one gets to ask.
  if (asking_.exchange(true)) {
    IPC_LOG(log_, CLog::kError, kCallback, L"[WebPullMsgCallBack]the user is asked already, download refused");
    return webresult::Code(webresult::kInternal);
  }
  // Shared ownership, because Stop can end the wait below while the question is still open on the
  // GUI thread.
  auto consent = std::make_shared<WebConsent>(DownloadNames(*xml));
  IPC_LOG(log_, CLog::kInfo, kCallback, L"[WebPullMsgCallBack]a page of unknown origin asks for %d entries",
          static_cast<int>(consent->Names().size()));
  // The order matters: nothing is waited for unless the question was posted, and the reply is read
  // only once Answered is signalled. Stop yields another wait result and counts as a refusal.
  const bool agreed = host_.PostWebConsent(consent) &&
                      clock_.WaitAny({&consent->Answered(), &stopping_}, plat::INFINITE) == plat::WAIT_OBJECT_0 &&
                      consent->Agreed();
  // Released on both outcomes, before either return; left set, it would refuse every later
  // question.
  asking_ = false;
  if (!agreed) {
    IPC_LOG(log_, CLog::kInfo, kCallback, L"[WebPullMsgCallBack]the user did not agree, download dropped");
    return webresult::Code(webresult::kInternal);
  }
  if (!host_.PostWebRequest(std::move(xml))) {
    IPC_LOG(log_, CLog::kError, kCallback, L"[WebPullMsgCallBack]no live dialog, request dropped");
    return webresult::Code(webresult::kInternal);
  }
  IPC_LOG(log_, CLog::kInfo, kCallback, L"[WebPullMsgCallBack] PostMessage WM_WEB_PULL_DECPATH");
  return webresult::Code(webresult::kSuccess);
}

// Shows the lock window and waits up to kLockSteps steps for the unlock; true when unlocked
// or the exit has begun, false when still locked or stopping.
bool CWebPull::WaitForUnlock() {
  host_.PostShowLockWindow();
  for (int step = 0; step < kLockSteps && !host_.IsExiting(); ++step) {
    // Sleeps on the stop event, so Stop is noticed at once but an unlock only at the end of a
    // step: one at 1.2 s is seen at 1.5 s.
    if (clock_.Wait(stopping_, kLockStepMs)) return false;
    if (!host_.IsUiLocked()) return true;
  }
  if (host_.IsExiting()) return true;
  IPC_LOG(log_, CLog::kError, kCallback, L"[WebPullMsgCallBack]still locked, request dropped");
  return false;
}

bool CWebPull::WaitForGate() {
  // The gate is first in the list, so WAIT_OBJECT_0 means it is open; being manual, it lets later
  // requests through at once. A stop returns false without a log line.
  const plat::DWORD rc = clock_.WaitAny({&gate_, &stopping_}, kGateWaitMs);
  if (rc == plat::WAIT_TIMEOUT)
    IPC_LOG(log_, CLog::kError, kCallback, L"[WebPullMsgCallBack]file view not ready, request dropped");
  return rc == plat::WAIT_OBJECT_0;
}
