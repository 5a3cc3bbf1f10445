/*
 * Sends HTTP requests through one process-wide engine that owns the client library object and the
 * callback objects. sRequestEx finds the engine and checks that requests are accepted; sRequest
 * then builds the request, binds a synchronous or asynchronous completion to the caller's record
 * and hands both to the client. Settings such as timeouts, speed limits and the CA file are
 * applied for each send. The accept flag, net state and special-code hook are static and atomic,
 * so they can be changed without an engine. SendMsgFun wraps a synchronous send for callers that
 * want plain strings back.
 */
#include "http/curl/CurlNetRequest.h"

#include <cstdint>
#include <string_view>

#include "http/curl/AsyncCurlHttpCallback.h"
#include "http/curl/HttpHeaderText.h"
#include "http/curl/ResultCode.h"
#include "http/curl/SyncCurlHttpCallback.h"
#include "http/curl/UrlDownLoadUpLoadBackBase.h"
#include "http/request/CredentialHeaders.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/http/HttpClient.h"
#include "plat/http/HttpConfig.h"
#include "plat/http/HttpRequest.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"

CCurlNetRequest* CCurlNetRequest::m_Instance = nullptr;
std::atomic<SpecialCodeHook> CCurlNetRequest::m_pfnSpecialCode{nullptr};
std::atomic<bool> CCurlNetRequest::m_AcceptReq{true};
std::atomic<int> CCurlNetRequest::m_nNetState{0};

// Makes the instance on first use and, at exit, shuts it down while it is still reachable
// through Instance(), then deletes it.
struct CurlNetRequestHolder {
  CurlNetRequestHolder() {
    try {
      // Catching here lets the static holder count as initialised, so a failed construction leaves
      // Instance() returning null for good; an escaping exception would make each later call try
      // again.
      CCurlNetRequest::m_Instance = new CCurlNetRequest();
    } catch (...) {
      CCurlNetRequest::m_Instance = nullptr;
    }
  }
  ~CurlNetRequestHolder() {
    if (!CCurlNetRequest::m_Instance) return;
    CCurlNetRequest::m_Instance->Shutdown();
    delete CCurlNetRequest::m_Instance;
    CCurlNetRequest::m_Instance = nullptr;
  }
};

namespace {

constexpr char kSend[] = "CCurlNetRequest::sRequest";

// Whether one of the comma-separated pieces of list is code.
bool ListedAtCommas(std::wstring_view list, std::wstring_view code) {
  // Pieces are compared exactly and not trimmed: "12, 13" holds "12" and " 13", so "13" is not
  // found. An empty list is one empty piece, which would match an empty code.
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(L',', start);
    if (list.substr(start, comma == std::wstring_view::npos ? std::wstring_view::npos : comma - start) == code) {
      return true;
    }
    if (comma == std::wstring_view::npos) return false;
    start = comma + 1;
  }
}

}  // namespace

CCurlNetRequest* CCurlNetRequest::Instance() {
  static CurlNetRequestHolder holder;
  return m_Instance;
}

CCurlNetRequest::CCurlNetRequest()
    : m_syncCallback(std::make_unique<SyncCurlHttpCallback>(*this)),
      m_asyncCallback(std::make_unique<AsyncCurlHttpCallback>(*this)),
      m_downLoadCallback(std::make_unique<CurlDownLoadCallback>()),
      m_upLoadCallback(std::make_unique<CurlUpLoadCallback>()),
      m_client(std::make_unique<plat::http::HttpClient>()) {
  InstallCredentialHeaders();
}

// The holder has normally called Shutdown already; a second call only resets an empty pointer.
CCurlNetRequest::~CCurlNetRequest() { Shutdown(); }

void CCurlNetRequest::Shutdown() {
  // New requests are refused before the client goes. Resetting the client here also destroys it
  // ahead of the callback objects, which requests refer to by raw pointer.
  m_AcceptReq = false;
  m_client.reset();
}

bool CCurlNetRequest::sRequestEx(tagSyncHttpRet*& ret, const std::wstring& url, const std::wstring& header,
                                 const std::wstring& method, const std::string& body, bool sync,
                                 HttpCompletionRoutine complete, void* value1, void* value2, int priority) {
  CCurlNetRequest* engine = Instance();
  if (!engine) return false;
  if (!m_AcceptReq) {
    QS_LOG(LOG_ERROR, kSend, kAcceptOff);
    return false;
  }
  return engine->sRequest(ret, url, header, method, body, sync, complete, value1, value2, priority);
}

bool CCurlNetRequest::sRequest(tagSyncHttpRet*& ret, const std::wstring& url, const std::wstring& header,
                               const std::wstring& method, const std::string& body, bool sync,
                               HttpCompletionRoutine complete, void* value1, void* value2, int priority) {
  // The client is tested as well because StopReq(0) can turn acceptance back on after Shutdown.
  if (!m_AcceptReq || !m_client) {
    QS_LOG(LOG_ERROR, kSend, kAcceptOff);
    return false;
  }
  std::map<std::wstring, std::wstring> headers;
  // An asynchronous send needs a tagASyncHttpRet behind ret, because the completion fields live
  // there; a plain synchronous record gives null and is refused below. With sync set, async stays
  // null whatever the record's type.
  auto* async = sync ? nullptr : dynamic_cast<tagASyncHttpRet*>(ret);
  if (!ret || (!sync && !async) || ConvertToHeaderType(header, headers) != 0) {
    QS_LOG(LOG_ERROR, kSend, L"请求失败，参数[ret=0x%p]无效或是头转换失败\r\n%s", ret, header);
    return false;
  }
  auto request = std::make_unique<plat::http::HttpRequest>();
  BindCompletion(*request, async, complete, value1, value2);
  request->setPriority(priority);
  // The library holds the record as a CRequestHttpClient pointer, so code reading it back must
  // start from that type before casting down.
  request->setUserData(static_cast<CRequestHttpClient*>(ret));
  request->setFullPath(url);
  if (!method.empty()) request->setMethod(method);
  if (!header.empty()) request->setValueForHttpHeaderField(std::move(headers));
  if (!body.empty()) request->setPostData(body);
  ConfigRequest(request.get(), true);
  ApplyCAFile();
  QS_LOG(LOG_INFO, kSend, L"Request[0x%p] 发送网络请求前====>[请示是否是同步 (%d)]：URL[%s]\r\n%s\r\n%llu", request.get(),
         sync ? 1 : 0, url, header, static_cast<unsigned long long>(body.size()));
  plat::http::HttpRequest* sent = request.get();
  std::int64_t id = m_client->sendRequest(sent);
  // An id of 0 means the request was not taken, and the unique_ptr still frees it.
  if (id == 0) return false;
  // From here the request is no longer owned by this function. It may already have finished, as
  // may an asynchronous record, so sent is only printed as an address and ret is left alone.
  request.release();
  QS_LOG(LOG_INFO, kSend, L"Request[Request ID=%lld,0x%p]发送网络请求后", id, sent);
  return true;
}

// Without an asynchronous record the request runs synchronously.
void CCurlNetRequest::BindCompletion(plat::http::HttpRequest& request, tagASyncHttpRet* async,
                                     HttpCompletionRoutine complete, void* value1, void* value2) {
  if (!async) {
    request.setCallbackHandle(m_syncCallback.get());
    request.syncExecute(true);
    return;
  }
  // Filled in before sending, since the completion may run on another thread as soon as the client
  // has the request.
  async->pfnComplete = complete;
  async->pCallback = value1;
  async->pUserData = value2;
  request.setCallbackHandle(m_asyncCallback.get());
}

// A nonzero flag stops new requests and 0 admits them again; requests already sent are not
// touched.
void CCurlNetRequest::StopReq(int flag) { m_AcceptReq = flag == 0; }

void CCurlNetRequest::SetProxy(const std::wstring& ip, const std::wstring& port, const std::wstring& user,
                               const std::wstring& password, unsigned type) {
  CCurlNetRequest* engine = Instance();
  if (!engine || !engine->m_client) return;
  // "host" with port "8080" gives "host:8080"; an empty port leaves ip as it is.
  std::wstring address = port.empty() ? ip : ip + L":" + port;
  int result = engine->m_client->setDefaultProxy(address, user, password, type);
  QS_LOG(LOG_INFO, "CCurlNetRequest::SetProxy", L"代理[%s] 类型[%u] 用户[%s] 结果[%d]", address, type, user, result);
}

void CCurlNetRequest::SetSpecialCodeCallBack(void* hook) {
  // The cast cannot check the signature, so the pointer must really be a SpecialCodeHook; null
  // switches the check off.
  m_pfnSpecialCode = reinterpret_cast<SpecialCodeHook>(hook);
}

// Returns 1 only when the hook was called: the body has a nonempty result code, a hook is set and
// the code is listed in ResultSpecialCode.
int CCurlNetRequest::CheckResultIsSpecialCode(const std::wstring&, const std::wstring& body) {
  std::optional<std::wstring> code = ReadResultCode(body);
  if (!code) {
    QS_LOG(LOG_ERROR, "CCurlNetRequest::CheckResultIsSpecialCode", L"返回报文错误，没有Result结果");
    return 0;
  }
  // Read once into a local, so the null test and the call use the same pointer even if another
  // thread replaces the hook.
  SpecialCodeHook hook = m_pfnSpecialCode;
  if (code->empty() || !hook) return 0;
  if (!ListedAtCommas(CIConfig::GetConfigValue(L"ResultSpecialCode", L"SDK"), *code)) return 0;
  hook(*code);
  return 1;
}

// Turns an exception from the parser into -1, which makes sRequest refuse the send.
int CCurlNetRequest::ConvertToHeaderType(const std::wstring& text, std::map<std::wstring, std::wstring>& headers) {
  try {
    ParseHeaderText(text, headers);
    return 0;
  } catch (...) {
    QS_LOG(LOG_ERROR, "CCurlNetRequest::ConvertToHeaderType", L"转换HTTP请求头失败，头信息如下：\r\n%s", text);
    return -1;
  }
}

int CCurlNetRequest::SplitHeadKeyValue(std::wstring& name, std::wstring& value, const std::wstring& line) {
  return SplitHeaderLine(line, name, value) ? 1 : 0;
}

namespace {

constexpr plat::DWORD kNetStateWaitMs = 1000;

// Set while the state is not 0.
plat::Event& NetStateSet() {
  // A manual-reset event stays set and releases all waiters until Reset is called.
  static plat::Event event(plat::Event::Mode::Manual);
  return event;
}

}  // namespace

void CCurlNetRequest::ResetNetState(int state) {
  // Stored before the event is set, so a woken GetNetState reads the new value.
  m_nNetState = state;
  if (state != 0) {
    NetStateSet().Set();
  } else {
    NetStateSet().Reset();
  }
}

int CCurlNetRequest::GetNetState() {
  // Waits only while the state is 0, for at most 1000 ms; the result is still 0 if nothing was
  // reported by then.
  if (m_nNetState == 0) plat::ProcessClock().Wait(NetStateSet(), kNetStateWaitMs);
  return m_nNetState;
}

void CCurlNetRequest::ConfigRequest(plat::http::HttpRequest* request, bool speedLimit) {
  request->configTimeout(m_config.m_nConnectTimeOut, m_config.m_nRecvOrSendDataTimeOut);
  if (speedLimit) request->configSpeedLimit(m_config.m_nUploadLimitSpeed, m_config.m_nDownLoadLimitSpeed);
}

// The CA file of the settings, given to the library whenever it differs from the last one.
void CCurlNetRequest::ApplyCAFile() {
  std::wstring file = CIConfig::GetConfigValue(L"CAFile", L"SDK");
  // Held across the comparison and the library call, so concurrent senders cannot apply the same
  // change twice or in mixed order.
  std::lock_guard hold(m_caLock);
  if (file == m_strCAFile) return;
  // Remembered before the attempt, so an unreadable file is logged once and not tried again until
  // the setting changes.
  m_strCAFile = file;
  if (plat::http::HttpConfig::shareInstance()->setCAFile(file) != 0) {
    QS_LOG(LOG_ERROR, "CCurlNetRequest::ApplyCAFile", L"CA文件无法读取[%s]", file);
  }
}

// Returns the record's status, or -1 with the outputs untouched when the request could not be
// sent.
int SendMsgFun(const std::wstring& url, const std::wstring& method, const std::wstring& header,
               const std::string& body, std::wstring& outHeader, std::wstring& outBody, std::string& outBodyA) {
  // The record lives on this stack, which works only because the send is synchronous and is over
  // before the function returns.
  tagSyncHttpRet record(nullptr, CRequestHttpClient::KIND_HTTP);
  tagSyncHttpRet* ret = &record;
  if (!CCurlNetRequest::sRequestEx(ret, url, header, method, body, true, nullptr, nullptr, nullptr, 1)) return -1;
  outHeader = record.strHeader;
  outBody = record.strBody;
  outBodyA = record.strBodyA;
  return record.nStatus;
}
