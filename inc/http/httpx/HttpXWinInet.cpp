// The WinInet engine's members of CHttpX.
#include <memory>
#include <vector>

#include "http/curl/CallGuard.h"
#include "http/httpx/HttpCallBackContext.h"
#include "http/curl/HttpHeaderText.h"
#include "http/gzip/GUnZipString.h"
#include "http/wininet/HttpLogText.h"
#include "http/httpx/HttpX.h"
#include "http/wininet/WinInetDownload.h"
#include "http/httpx/WinInetReplyBuffer.h"
#include "http/wininet/WinInetTables.h"
#include "http/wininet/WinInetUrl.h"
#include "plat/Text.h"
#include "plat/WorkerRegistry.h"
#include "plat/http/HttpConfig.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"
#include "server/src/dispatch/OperationCodeScope.h"
#include "server/src/task/TaskInfo.h"
#include "text/CodePage.h"
#include "text/NumberText.h"

namespace {

constexpr plat::DWORD kDefaultTimeoutMs = 60000;
constexpr plat::DWORD kWinInet2TimeoutMs = 20000;
constexpr plat::DWORD kDownloadTimeoutMs = 60000;
constexpr std::size_t kReplyBlock = 65536;
// DownloadTask sets this state both when the request could not be opened or sent and when an
// exception was caught. SettleDownloadState then works on top of it.
constexpr plat::DWORD kRequestFault = STATUS_ERROR | STATUS_DOWNLOAD;

struct OpenFailure {
  int code;
  const wchar_t* text;
  bool withError;  // the text's %s takes the error's description
};

// Only these codes have a text here. A new code from CWinInetRequest::Open needs its own row, with
// withError true exactly when the text contains %s, because LogOpenFailure picks the number of
// arguments from that flag.
constexpr OpenFailure kOpenFailures[] = {
    {HTTPX_ERR_INTERNET_OPEN, L"ERR_HTTPX_INTERNET_OPEN: %s", true},
    {HTTPX_ERR_PARSE_URL, L"ERR_HTTPX_PARSE_URL", false},
    {HTTPX_ERR_CONNECT, L"ERR_HTTPX_INTERNET_CONNECT: %s", true},
    {HTTPX_ERR_OPEN_REQUEST, L"ERR_HTTPX_OPEN_REQUEST: %s", true},
};

// A code that is not in the table logs nothing here; its number still appears in the iRet line of
// InternetOpenConnectRequest.
void LogOpenFailure(int code, const std::wstring& error) {
  for (const OpenFailure& failure : kOpenFailures) {
    if (failure.code != code) continue;
    if (failure.withError) {
      QS_LOG(LOG_ERROR, "CHttpX::InternetOpenConnectRequest", failure.text, error.c_str());
    } else {
      QS_LOG(LOG_ERROR, "CHttpX::InternetOpenConnectRequest", failure.text);
    }
  }
}

std::string CAFilePath() {
  const tagConfigParam* config = CIConfig::GetConfigParam();
  return config == nullptr ? std::string() : WideToUtf8(config->CAFile);
}

// The setting counts KiB. A missing configuration, zero or a negative number falls back to 64,
// which gives 65536 bytes; a setting of 128 gives 131072. The cast comes before the multiplication
// so that the product is computed in size_t and not in int.
std::size_t DownloadBlock() {
  const tagConfigParam* config = CIConfig::GetConfigParam();
  const int kilobytes = config == nullptr || config->PerInternetReadFileBuff <= 0 ? 64 : config->PerInternetReadFileBuff;
  return static_cast<std::size_t>(kilobytes) * 1024;
}

// The format must take four strings in this order: URL, headers, method, body. Headers go through
// MaskedHeaderText and the body through BodyLengthText, so neither is passed to the log as it
// stands.
void LogRequest(const char* function, const wchar_t* format, const tagSyncClientHTTPServerParam& param) {
  QS_LOG(LOG_INFO, function, format, param.strUrl.c_str(), MaskedHeaderText(param.strHeader).c_str(),
         param.strMethod.c_str(), BodyLengthText(param.strBody).c_str());
}

}  // namespace

plat::BOOL CHttpX::ParseURLW(const std::wstring& url, plat::DWORD& scheme, std::wstring& host, std::wstring& path,
                             unsigned short& port) {
  tagUrlParts parts;
  const bool parsed = CrackUrl(url, parts);
  // The outputs are overwritten even when the URL does not parse, so a caller must test the result
  // before using them.
  scheme = parts.scheme;
  host = parts.host;
  path = parts.path;
  port = parts.port;
  return parsed ? plat::TRUE : plat::FALSE;
}

bool CHttpX::IsWebBreak(plat::DWORD error) { return IsWebBreakError(error); }

// Copies the proxy settings under one lock, so that a request never combines the address of one
// InitHttpX call with the password of another. The request then works on its own copy, and later
// changes do not reach it.
tagWinInetProxy CHttpX::ProxySnapshot() {
  tagWinInetProxy proxy;
  {
    CScopedLock lock(m_lockProxyInfo);
    QS_LOG(LOG_TRACE, "CHttpX::InternetOpenConnectRequest", L"AccessType=%u, %s:%s User%s", m_uAccessType,
           m_strProxyIP.c_str(), m_strProxyPort.c_str(), m_strProxyUserName.c_str());
    proxy.accessType = m_uAccessType;
    if (m_uAccessType == INTERNET_OPEN_TYPE_PROXY) {
      // Host "proxy" with port "8080" gives "proxy:8080"; with an empty port the name is just
      // "proxy". The member is written here, so this line needs the lock as well.
      m_strProxyName = m_strProxyPort.empty() ? m_strProxyIP : m_strProxyIP + L":" + m_strProxyPort;
      proxy.name = m_strProxyName;
    }
    // Stored credentials also go with the system proxy, whose address comes from elsewhere. For
    // direct access, user and password stay empty.
    if (m_uAccessType == INTERNET_OPEN_TYPE_PROXY || m_uAccessType == INTERNET_OPEN_TYPE_PRECONFIG) {
      proxy.user = m_strProxyUserName;
      proxy.password = m_strProxyPassword;
    }
  }
  std::wstring address, port;
  // Runs after the lock is released, so the registry store is not read while other threads wait
  // for the proxy settings. When GetIEProxy returns false the name stays empty, even if it filled
  // in an address.
  if (proxy.accessType == INTERNET_OPEN_TYPE_PRECONFIG && GetIEProxy(address, port)) proxy.name = address + L":" + port;
  return proxy;
}

// Gathers everything the request needs and opens it; nothing is sent until SendRequest. Callers go
// on to send only when the result is HTTPX_OK.
int CHttpX::InternetOpenConnectRequest(CWinInetRequest& request, const std::wstring& url, const std::wstring& method,
                                       const std::wstring& header, const std::string& body, plat::DWORD timeoutMs,
                                       std::size_t readBlock) {
  CWinInetRequest::Options options;
  options.url = url;
  options.method = method;
  options.header = header;
  options.body = body;
  // A time-out of -1, which is 0xFFFFFFFF as a DWORD, asks for the default of 60000 ms. Any other
  // value, 0 included, is handed on unchanged.
  options.timeoutMs = timeoutMs == static_cast<plat::DWORD>(-1) ? kDefaultTimeoutMs : timeoutMs;
  options.proxy = ProxySnapshot();
  options.caFile = CAFilePath();
  options.readBlock = readBlock;
  const int code = request.Open(options);
  if (code != HTTPX_OK) LogOpenFailure(code, request.LastErrorText());
  // One easy handle stands for WinInet's session, connection and request handles.
  void* handle = static_cast<void*>(&request);
  QS_LOG(LOG_INFO, "CHttpX::InternetOpenConnectRequest", L"iRet = %d hSession %p hConnect %p  hRequest %p", code,
         handle, handle, handle);
  return code;
}

int CHttpX::SendRequest(CWinInetRequest& request, IWinInetSink* sink) {
  const int code = request.Send(sink);
  if (code != HTTPX_OK) QS_LOG(LOG_ERROR, "CHttpX::SendRequest", L"ERR_HTTPX_SEND_REQUEST:%s", request.LastErrorText().c_str());
  return code;
}

int CHttpX::DecodeRawReply(std::string& reply, const std::string& headers) {
  // The search is case-sensitive and matches anywhere in the value: "x-gzip" counts as gzip, while
  // "GZIP" or a missing header leaves the reply as it came.
  if (ResponseHeaderValue(headers, "Content-Encoding").value_or("").find("gzip") == std::string::npos) return HTTPX_OK;
  QS_LOG(LOG_TRACE, "CHttpX::DecodeRawReply", L"gzip==true strRet.length()=%d", static_cast<int>(reply.size()));
  // Inflating into a second string keeps the original bytes intact, so they can still be returned
  // when the data turns out not to inflate.
  std::string inflated;
  CGUnZipString inflater;
  const int result = inflater.InflateAll(inflated, reinterpret_cast<const unsigned char*>(reply.data()), reply.size(),
                                         CWinInetReplyBuffer::kLimit);
  if (result == CGUnZipString::kPastLimit) {
    QS_LOG(LOG_ERROR, "CHttpX::DecodeRawReply", L"the reply inflates past %llu bytes",
           static_cast<unsigned long long>(CWinInetReplyBuffer::kLimit));
    // Swapping with a temporary releases the memory at once; clear() could keep the capacity.
    std::string().swap(reply);
    return HTTPX_ERR_TOO_LARGE;
  }
  if (result == 0) {
    reply.swap(inflated);
  } else {
    QS_LOG(LOG_ERROR, "CHttpX::uncompressString", L"inflate fail\n");
  }
  return HTTPX_OK;
}

// The code of an exchange whose reply was read: HTTPX_ERR_TOO_LARGE for a reply past the
// answer limit, as it came or inflated; the reply is then empty.
int CHttpX::TakeReply(CWinInetReplyBuffer& reply, const CWinInetRequest& request) {
  // Nothing has to be emptied on the too-large path below, because CWinInetReplyBuffer::OnData
  // already dropped the bytes when it set the mark.
  if (!reply.TooLarge()) return DecodeRawReply(reply.bytes, request.RawHeaders());
  QS_LOG(LOG_ERROR, "CHttpX::TakeReply", L"the reply passed %llu bytes", static_cast<unsigned long long>(CWinInetReplyBuffer::kLimit));
  return HTTPX_ERR_TOO_LARGE;
}

// Opens, sends and decodes in turn, each step only while the code is still HTTPX_OK. Both
// synchronous WinInet calls use it and differ in time-out and in how they turn the returned bytes
// into text.
std::string CHttpX::WinInetExchange(const tagSyncClientHTTPServerParam& param, plat::DWORD timeoutMs,
                                    std::wstring& headers, int& status) {
  CWinInetRequest request;
  CWinInetReplyBuffer reply;
  int code = HTTPX_ERR_EXCEPTION;
  try {
    code = InternetOpenConnectRequest(request, param.strUrl, param.strMethod, param.strHeader, param.strBody, timeoutMs,
                                      kReplyBlock);
    if (code == HTTPX_OK) code = SendRequest(request, &reply);
    // The buffer ends an oversized transfer itself by returning false from OnData, which may also
    // show up as a read error. Leaving that case out here lets TakeReply report the more exact
    // HTTPX_ERR_TOO_LARGE.
    if (code == HTTPX_OK && request.ReadError() != 0 && !reply.TooLarge()) {
      QS_LOG(LOG_ERROR, "CHttpX::WinInetExchange", L"ERR_HTTPX_INTERNET_READ_FILE  %s", request.LastErrorText().c_str());
      code = HTTPX_ERR_READ;
    }
    if (code == HTTPX_OK) code = TakeReply(reply, request);
  } catch (...) {
    QS_LOG(LOG_ERROR, "CHttpX::WinInetExchange", L"ERR_HTTPX_EXCEPTION  %s", request.LastErrorText().c_str());
  }
  headers = AnsiToWide(request.RawHeaders());
  QS_LOG(LOG_TRACE, "CHttpX::WinInetExchange", L"szHeader %s\n", headers.c_str());
  status = code;
  // The move is needed because bytes is a member of a local object, which the language would
  // otherwise copy on return.
  return std::move(reply.bytes);
}

std::wstring CHttpX::SyncClientHTTPServerEx_WinInet2(const tagSyncClientHTTPServerParam& param, std::wstring& headers,
                                                     int& status) {
  LogRequest("CHttpX::SyncClientHTTPServerEx_WinInet2",
             L"strUrl =  \n %s\n\n strHeader =  \n %s\n\n strMethod =  \n %s\n\n strBody =  \n %s\n\n", param);
  // While stopped, the result is an empty text, not the code as text, and headers keeps whatever
  // the caller had in it.
  if (m_bStopReq) {
    status = HTTPX_ERR_STOPPED;
    return {};
  }
  const std::string reply = WinInetExchange(param, kWinInet2TimeoutMs, headers, status);
  // HTTPX_OK speaks of the transfer, not of the HTTP status, so the body of a 404 page is returned
  // as ordinary text.
  return status == HTTPX_OK ? Utf8ToWide(reply) : IntToWString(status);
}

std::wstring CHttpX::SyncClientHTTPServerEx_WinInet(const tagSyncClientHTTPServerParam& param, std::wstring& headers,
                                                    int& status) {
  LogRequest("CHttpX::SyncClientHTTPServerEx_WinInet",
             L"strUrl =  \n %s\n\n strHeader =  \n %s\n\n strMethod =  \n %s\n\n strBody =  \n %s\n\n", param);
  const std::string reply = WinInetExchange(param, kDefaultTimeoutMs, headers, status);
  return status == HTTPX_OK ? plat::FromUtf16Le(reply.data(), reply.size()) : IntToWString(status);
}

int CHttpX::SyncDownLoadHttpFileEx(tagTaskInfo* task, const std::wstring& method) {
  if (task == nullptr) return HTTPX_ERR_STOPPED;
  QS_LOG(LOG_DEBUG, "CHttpX::SyncDownLoadHttpFileEx", L"%s %s %s", task->m_strLocalPath.c_str(), task->m_strUrl.c_str(),
         MaskedHeaderText(task->m_strHeader).c_str());
  bool open = false;
  {
    // The file lock covers only this check and is released before DownloadTask starts, so it is
    // not held by this function during the transfer.
    CScopedLock lock(task->m_csFile);
    open = task->GetFile()->IsOpen();
  }
  int result = HTTPX_ERR_STOPPED;
  if (open) {
    result = DownloadTask(*task, method);
  } else {
    QS_LOG(LOG_ERROR, "CHttpX::SyncDownLoadHttpFileEx", L"%s INVALID_HANDLE_VALUE", task->m_strLocalPath.c_str());
  }
  // The file is closed before the event is set, so a thread woken by the event finds it closed.
  // That thread may also free the task, which is why the result is kept in a local variable and
  // nothing after SignalFinished uses the task.
  task->CloseFile();
  task->SignalFinished();
  return result;
}

int CHttpX::DownloadTask(tagTaskInfo& task, const std::wstring& method) {
  const std::size_t block = DownloadBlock();
  CWinInetRequest request;
  // The download refers to the request, so it is declared after it and destroyed before it. The
  // same block size is given to both.
  CWinInetDownload download(task, request, block);
  int code = HTTPX_ERR_EXCEPTION;
  try {
    download.Prepare();
    code = InternetOpenConnectRequest(request, task.m_strUrl, method, task.m_strHeader, task.m_strBody,
                                      kDownloadTimeoutMs, block);
    if (code == HTTPX_OK) code = SendRequest(request, &download);
    QS_LOG(LOG_TRACE, "CHttpX::SyncDownLoadHttpFileEx", L"%d", code);
    // Complete runs only when a reply arrived. Otherwise the request's code becomes the error text
    // in decimal, so -1 is stored as "-1".
    if (code == HTTPX_OK) {
      download.Complete();
    } else {
      task.SetErrorText(std::to_wstring(code));
      task.SetState(kRequestFault);
    }
  } catch (...) {
    QS_LOG(LOG_ERROR, "CHttpX::SyncDownLoadHttpFileEx", L"catch(...)");
    task.SetState(kRequestFault);
  }
  // Stands after the try block so that the state is settled on the exception path too, before the
  // caller closes the file and signals the end.
  SettleDownloadState(task, code, download.WriteError());
  return code;
}

// Turns an end without STATUS_STOP or STATUS_SUCC into a failure. The disk-full bit is tested
// separately, so it is added even to a stopped task, and the bits already set are kept.
void CHttpX::SettleDownloadState(tagTaskInfo& task, int code, plat::DWORD writeError) {
  plat::DWORD state = task.GetState();
  if ((state & (STATUS_STOP | STATUS_SUCC)) == 0) state |= STATUS_FAILED;
  if (writeError == plat::ERROR_DISK_FULL) state |= STATUS_DISK_FULL;
  task.SetState(state);
  QS_LOG(LOG_TRACE, "CHttpX::SyncDownLoadHttpFileEx", L"退出 of download%s %d uState = %X error [%d]",
         task.m_strLocalPath.c_str(), code, state, writeError);
}

int CHttpX::AsyncClientHTTPServer_WinInet(const tagAsyncClientHTTPServerParam& param) {
  if (m_bStopReq) return HTTPX_ERR_STOPPED;
  const auto start = [&] {
    auto context = std::make_shared<tagHttpCallBackContext>();
    context->param = param;
    QS_LOG(LOG_INFO, "CHttpX::AsyncClientHTTPServer_WinInet", L"CHttpX.Async, url = \n%s\n\n header = \n%s\n\n body = \n%s\n\n",
           param.strUrl.c_str(), MaskedHeaderText(param.strHeader).c_str(), BodyLengthText(param.strBody).c_str());
    const int code = InternetOpenConnectRequest(context->request, param.strUrl, param.strMethod, param.strHeader,
                                                param.strBody, kDefaultTimeoutMs, kReplyBlock);
    // The context is not registered yet, so a request that cannot be opened leaves nothing behind
    // and gets no completion.
    if (code != HTTPX_OK) return code;
    // The context's address serves as its key. It cannot be reused while the map entry exists,
    // because the entry itself keeps the context alive.
    const auto key = reinterpret_cast<std::uintptr_t>(context.get());
    {
      CScopedLock lock(m_lockAsyncHttp);
      // Must come before the worker starts: AsyncHTTPCallback looks the key up, and a fast worker
      // that found no entry would drop the completion.
      m_mapHttp[key] = context;
    }
    // The worker captures its own shared pointer, so the context outlives its map entry when
    // ShutDown removes it during the transfer.
    if (plat::RunDetached("httpx-wininet", [context] { RunAsyncWinInet(context); })) return HTTPX_OK;
    RemoveAsyncHttp(key);
    return HTTPX_ERR_SEND;
  };
  try {
    return start();
  } catch (...) {
    QS_LOG(LOG_ERROR, "CHttpX::AsyncClientHTTPServer_WinInet", L"Excption happen.");
    return HTTPX_ERR_EXCEPTION;
  }
}

void CHttpX::RunAsyncWinInet(const std::shared_ptr<tagHttpCallBackContext>& context) {
  INTERNET_ASYNC_RESULT result;
  GuardedCall("CHttpX::AsyncClientHTTPServer_WinInet", [&] {
    const int code = SendRequest(context->request, &context->reply);
    // Mimics WinInet's completion record: a non-zero dwResult means success, and dwError matters
    // only when it is 0.
    result.dwResult = code == HTTPX_OK ? 1 : 0;
    result.dwError = code == HTTPX_OK ? 0 : context->request.LastError();
  });
  const auto key = reinterpret_cast<std::uintptr_t>(context.get());
  // Called directly on the worker thread once SendRequest is done, so the reply buffer is no
  // longer being filled when the callback reads it.
  AsyncHTTPCallback(&context->request, key, INTERNET_STATUS_REQUEST_COMPLETE, &result, sizeof result);
}

void CHttpX::AsyncHTTPCallback(CWinInetRequest* request, std::uintptr_t context, plat::DWORD status, void* info,
                               plat::DWORD infoLength) {
  if (status != INTERNET_STATUS_REQUEST_COMPLETE) {
    const wchar_t* name = WinInetStatusName(status);
    if (name != nullptr) QS_LOG(LOG_DEBUG, "CHttpX::AsyncHTTPCallback", L"%s\r\n", name);
    return;
  }
  // No entry means that ShutDown has already taken the context, and the completion is then
  // dropped. The local pointer keeps the context alive while the completion routine runs.
  std::shared_ptr<tagHttpCallBackContext> found = FindAsyncHttp(context);
  if (!found || request == nullptr || info == nullptr || infoLength < sizeof(INTERNET_ASYNC_RESULT)) return;
  const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(info);
  if (result->dwResult == 0) {
    ReportFailure(*found, result->dwError);
  } else {
    ReportReply(*found, *request);
  }
  // Removed only after the report, and by a separate short lock, so the completion routine runs
  // without the map's lock. If ShutDown emptied the map meanwhile, the erase does nothing.
  RemoveAsyncHttp(context);
}

void CHttpX::ReportFailure(tagHttpCallBackContext& context, plat::DWORD error) {
  if (context.param.pfnComplete == nullptr) return;
  // The routine receives the error number as its text, so 12002 arrives as "12002", while status
  // only tells a broken connection from other failures.
  context.strRet = std::to_wstring(error);
  QS_LOG(LOG_ERROR, "CHttpX::AsyncHTTPCallback", L"%d", error);
  AsyncHTTPCallback2Callback(&context, IsWebBreak(error) ? HTTPX_ERR_WEB_BREAK : HTTPX_ERR_STOPPED, L"");
}

void CHttpX::ReportReply(tagHttpCallBackContext& context, const CWinInetRequest& request) {
  const std::wstring headers = AnsiToWide(request.RawHeaders());
  QS_LOG(LOG_TRACE, "CHttpX::AsyncHTTPCallback", L"szHeader %s\n", headers.c_str());
  // As in WinInetExchange, an oversized reply is left to TakeReply. A real read error reports the
  // headers but none of the partial body.
  if (request.ReadError() != 0 && !context.reply.TooLarge()) {
    QS_LOG(LOG_ERROR, "CHttpX::AsyncHTTPCallback", L"InternetReadFileEx error : [%d]", request.ReadError());
    AsyncHTTPCallback2Callback(&context, HTTPX_ERR_STOPPED, headers);
    return;
  }
  const int code = TakeReply(context.reply, request);
  context.strRet = code == HTTPX_OK ? Utf8ToWide(context.reply.bytes) : std::to_wstring(code);
  AsyncHTTPCallback2Callback(&context, code, headers);
}

void CHttpX::AsyncHTTPCallback2Callback(tagHttpCallBackContext* context, int status, const std::wstring& headers) {
  if (context == nullptr || context->param.pfnComplete == nullptr) return;
  try {
    // Restores the operation code the caller gave for this callback while the routine runs on the
    // worker thread.
    OperationCodeScope scope(context->param.nCallbackCode);
    // The second argument is always empty: this engine hands the body over as text only.
    context->param.pfnComplete(context->strRet, std::string(), status, context->param.pCallback,
                               context->param.pUserData, headers);
  } catch (...) {
    QS_LOG(LOG_ERROR, "CHttpX::AsyncHTTPCallback2Callback", L"lpCallBack=%p &&  Fail!!!",
           reinterpret_cast<void*>(context->param.pfnComplete));
  }
}

bool CHttpX::IsUnauthorizedInputPwd(CWinInetRequest* request, const std::wstring& body) {
  QS_LOG(LOG_ERROR, "CHttpX::IsUnauthorizedInputPwd", L"代理服务器需要输入用户名和密码!");
  if (request == nullptr) return true;
  std::wstring user, password;
  {
    // Copied under the lock so that it is not held while the request is used.
    CScopedLock lock(m_lockProxyInfo);
    user = m_strProxyUserName;
    password = m_strProxyPassword;
  }
  request->SetProxyCredentials(user, password);
  if (!body.empty()) {
    request->SetBody(WideToUtf8(body));
    SendRequest(*request, nullptr);
  }
  return true;
}

plat::BOOL CHttpX::SetCookie(const std::wstring& url, const std::wstring& name, const std::wstring& data) {
  return plat::http::HttpConfig::shareInstance()->setCookie(url, name, data) == 0 ? plat::TRUE : plat::FALSE;
}

void CHttpX::RemoveAsyncHttp(std::uintptr_t key) {
  CScopedLock lock(m_lockAsyncHttp);
  m_mapHttp.erase(key);
}

// The shared pointer is copied under the lock, so the caller's context stays valid even if another
// thread erases the entry right afterwards.
std::shared_ptr<tagHttpCallBackContext> CHttpX::FindAsyncHttp(std::uintptr_t key) {
  CScopedLock lock(m_lockAsyncHttp);
  const auto found = m_mapHttp.find(key);
  return found == m_mapHttp.end() ? nullptr : found->second;
}

void CHttpX::ShutDown() {
  std::map<std::uintptr_t, std::shared_ptr<tagHttpCallBackContext>> contexts;
  {
    CScopedLock lock(m_lockAsyncHttp);
    // Emptying the map first makes later lookups fail, which suppresses the completions. Cancel
    // then runs outside the lock, so workers in FindAsyncHttp or RemoveAsyncHttp are not held up,
    // and the local map keeps each context alive until its Cancel returns. The workers are not
    // waited for here.
    contexts.swap(m_mapHttp);
  }
  for (auto& [key, context] : contexts) context->request.Cancel();
}
