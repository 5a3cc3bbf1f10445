/*
 * Runs HTTP requests through the curl engine and keeps the settings they share. The synchronous
 * text calls differ in which part of the reply they return and meet in SyncExchange; the
 * asynchronous ones give the engine a heap record, or a detached thread a copy, that outlives the
 * call. The proxy fields and the once map have a lock each. dealOpOnce rewrites a request from the
 * text that AddOnceMap stored for it.
 */
#include "http/httpx/HttpX.h"

#include <memory>
#include <new>

#include "codec/Sha1.h"
#include "http/curl/CallGuard.h"
#include "http/curl/CurlNetRequest.h"
#include "http/gzip/GUnZipString.h"
#include "http/httpx/HttpCallBackContext.h"
#include "http/wininet/HttpLogText.h"
#include "http/httpx/HttpNetProbe.h"
#include "http/httpx/WinInetReplyBuffer.h"
#include "http/curl/HttpRet.h"
#include "plat/Registry.h"
#include "plat/WorkerRegistry.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"
#include "toolsHelp/ToolsHelp.h"

CAutoLockInit CHttpX::m_lockProxyInfo;
std::wstring CHttpX::m_strProxyIP;
std::wstring CHttpX::m_strProxyPort;
std::wstring CHttpX::m_strProxyUserName;
std::wstring CHttpX::m_strProxyPassword;
plat::DWORD CHttpX::m_uAccessType = 0;
std::wstring CHttpX::m_strProxyName;
std::atomic<bool> CHttpX::m_bStopReq{false};
CAutoLockInit CHttpX::m_alockMapOnce;
std::map<std::wstring, std::wstring> CHttpX::m_mapOnce;
CAutoLockInit CHttpX::m_lockAsyncHttp;
std::map<std::uintptr_t, std::shared_ptr<tagHttpCallBackContext>> CHttpX::m_mapHttp;

namespace {

constexpr int kPriority = 1;
constexpr wchar_t kOnce[] = L"&once=";
constexpr wchar_t kSignature[] = L"&signature=";
constexpr std::size_t kOnceLength = 12;
constexpr wchar_t kInternetSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\";

// Replaces the (up to) 12 characters after the first "&once=" of text with fresh; false
// when there is no "&once=", or, with whole, when 12 or fewer characters follow it.
bool ReplaceOnce(std::wstring& text, const std::wstring& fresh, bool whole) {
  const std::size_t at = text.find(kOnce);
  if (at == std::wstring::npos) return false;
  // std::size counts the terminating null, so 1 comes off: in x&once=abc the marker is at 1 and
  // the value starts at 1 + 7 - 1 = 7.
  const std::size_t value = at + std::size(kOnce) - 1;
  if (whole && text.size() - value <= kOnceLength) return false;
  text.replace(value, kOnceLength, fresh);
  return true;
}

// Replaces "&signature=..." up to the next '&' (or the end); false when there is none.
bool ReplaceSignature(std::wstring& text, const std::wstring& parameter) {
  const std::size_t at = text.find(kSignature);
  if (at == std::wstring::npos) return false;
  // Searching from at + 1 skips the parameter's own '&': x&signature=ab&y=1 becomes
  // x&signature=cd&y=1 when parameter is &signature=cd.
  const std::size_t end = text.find(L'&', at + 1);
  text.replace(at, end == std::wstring::npos ? std::wstring::npos : end - at, parameter);
  return true;
}

}  // namespace

bool CHttpX::SyncExchange(const tagSyncClientHTTPServerParam& param, tagSyncHttpRet& ret, std::wstring* headers,
                          std::string* rawBody, int* status) {
  bool sent = false;
  const int code = GuardedCall("CHttpX::SyncClientHTTPServerEx", HTTPX_ERR_EXCEPTION, [&] {
    ret.bStatusReply = param.bStatusReply;
    tagSyncHttpRet* record = &ret;
    sent = CCurlNetRequest::sRequestEx(record, param.strUrl, param.strHeader, param.strMethod, param.strBody, true,
                                       nullptr, nullptr, nullptr, kPriority);
    return sent ? ret.nStatus : -1;
  });
  if (status != nullptr) *status = code;
  // sent stays false when the engine throws, so headers and rawBody keep the caller's values then,
  // as they do on a plain failure.
  if (!sent) return false;
  if (headers != nullptr) *headers = ret.strHeader;
  if (rawBody != nullptr) *rawBody = ret.strBodyA;
  return true;
}

// A failed request and an empty reply both come back as an empty string; status tells them apart.
std::wstring CHttpX::SyncClientHTTPServer(const tagSyncClientHTTPServerParam& param, int* status) {
  tagSyncHttpRet ret(nullptr, CRequestHttpClient::KIND_HTTP);
  return SyncExchange(param, ret, nullptr, nullptr, status) ? ret.strBody : std::wstring();
}

std::wstring CHttpX::SyncClientHTTPServerEx(const tagSyncClientHTTPServerParam& param, std::wstring& headers,
                                            std::string* rawBody, int* status) {
  tagSyncHttpRet ret(nullptr, CRequestHttpClient::KIND_HTTP);
  return SyncExchange(param, ret, &headers, rawBody, status) ? ret.strBody : std::wstring();
}

std::string CHttpX::SyncClientHTTPServerA(const tagSyncClientHTTPServerParam& param, int* status) {
  tagSyncHttpRet ret(nullptr, CRequestHttpClient::KIND_HTTP);
  return SyncExchange(param, ret, nullptr, nullptr, status) ? ret.strBodyA : std::string();
}

std::string CHttpX::SyncClientHTTPServerExA(const tagSyncClientHTTPServerParam& param, std::wstring& headers,
                                            std::string* rawBody, int* status) {
  tagSyncHttpRet ret(nullptr, CRequestHttpClient::KIND_HTTP);
  return SyncExchange(param, ret, &headers, rawBody, status) ? ret.strBodyA : std::string();
}

int CHttpX::AsyncClientHTTPServer(const tagAsyncClientHTTPServerParam& param) {
  return GuardedCall("CHttpX::AsyncClientHTTPServer", -1, [&] {
    auto ret = std::make_unique<tagASyncHttpRet>(nullptr, CRequestHttpClient::KIND_HTTP);
    ret->nCallbackCode = param.nCallbackCode;
    ret->bStatusReply = param.bStatusReply;
    tagSyncHttpRet* record = ret.get();
    if (!CCurlNetRequest::sRequestEx(record, param.strUrl, param.strHeader, param.strMethod, param.strBody, false,
                                     param.pfnComplete, param.pCallback, param.pUserData, kPriority)) {
      return -1;
    }
    // The engine owns the record once the start has succeeded; before that, unique_ptr frees it on
    // a false result or an exception.
    ret.release();
    return 0;
  });
}

// With a callback the request is asynchronous, ret is left untouched and the result says whether
// the request started. Without one the result is 0 even when nothing came back, so the caller has
// to look for an empty ret.strReply.
int CHttpX::ConnectUrlReturn(const tagConnectUrlReturnParam& param, tagConnectUrlReturnRet& ret,
                             ConnectUrlReturnCallBack callback) {
  if (callback != nullptr) {
    tagAsyncClientHTTPServerParam request(param.strUrl, param.strHeader, param.strBody, param.strMethod,
                                          &ConnectUrlReturnCallback, reinterpret_cast<void*>(callback), nullptr);
    return AsyncClientHTTPServer(request);
  }
  tagSyncClientHTTPServerParam request(param.strUrl, param.strHeader, param.strBody, param.strMethod);
  ParseConnectUrlReturn(SyncClientHTTPServer(request), ret);
  return 0;
}

void CHttpX::ConnectUrlReturnCallback(const std::wstring& body, const std::string&, int, void* callback, void*,
                                      const std::wstring&) {
  if (callback == nullptr) return;
  tagConnectUrlReturnRet ret;
  ParseConnectUrlReturn(body, ret);
  // The first argument is 0 whatever the request's own status was, so the callback has only the
  // reply text to judge by.
  reinterpret_cast<ConnectUrlReturnCallBack>(callback)(0, ret);
}

int CHttpX::ParseConnectUrlReturn(const std::wstring& reply, tagConnectUrlReturnRet& ret) {
  ret.strReply = reply;
  return 0;
}

int CHttpX::DownloadToString(tagDownloadToStringParam& param) {
  QS_LOG(LOG_TRACE, "CHttpX::DownloadToString", L"%s %s %s", param.strUrl.c_str(),
         MaskedHeaderText(param.strHeader).c_str(), BodyLengthText(WideToUtf8(param.strBody)).c_str());
  // Without a callback the download runs on the caller's thread and its outcome is in param.ret;
  // the -1 says nothing about it.
  if (param.pfnCallBack == nullptr) {
    DownloadToStringProc(&param);
    return -1;
  }
  // The thread may outlive the caller's record, so it works on a copy, which DownloadToStringProc
  // frees; a copy whose thread did not start is freed here.
  auto* copy = new (std::nothrow) tagDownloadToStringParam(param);
  const bool started = copy != nullptr && plat::RunDetached("httpx-download", [copy] { DownloadToStringProc(copy); });
  if (!started) delete copy;
  const int result = started ? 0 : -1;
  QS_LOG(LOG_TRACE, "CHttpX::DownloadToString", L"endof  iRet = %d\n\n", result);
  return result;
}

int CHttpX::DownloadToStringProc(void* param) {
  auto* record = static_cast<tagDownloadToStringParam*>(param);
  // A callback marks the record as the heap copy made by DownloadToString, so it is freed here;
  // without one it belongs to the caller. Held outside the guarded call, it is freed also when the
  // callback throws.
  std::unique_ptr<tagDownloadToStringParam> owned(record->pfnCallBack != nullptr ? record : nullptr);
  GuardedCall("CHttpX::DownloadToStringProc", [&] {
    tagSyncClientHTTPServerParam request(record->strUrl, record->strHeader, record->strBody, L"GET");
    int status = 0;
    record->ret.strResult = SyncClientHTTPServer(request, &status);
    record->ret.nStatus = status;
    // Only status 0 keeps the text. The callback must take what it needs from ret before it
    // returns, since the record goes with this function.
    if (status != 0) record->ret.strResult.clear();
    if (record->pfnCallBack != nullptr) record->pfnCallBack(&record->ret);
  });
  return 0;
}

int CHttpX::AsyncDownLoadHttpFile(tagTaskInfo* task) {
  return GuardedCall("CHttpX::AsyncDownLoadHttpFile", -1,
                     [&] { return CCurlNetRequest::sDownLoadFileEx(task) ? 0 : -1; });
}

int CHttpX::AsyncUploadHttpFile(tagTaskInfo* task) {
  return GuardedCall("CHttpX::AsyncUploadHttpFile", -1, [&] {
    return CCurlNetRequest::sDownLoadOrUpLoadFileEx(task, CRequestHttpClient::KIND_UPLOAD) ? 0 : -1;
  });
}

void CHttpX::StartUp() { InstallHttpNetProbe(); }

void CHttpX::InitHttpX(const std::wstring& ip, const std::wstring& port, const std::wstring& user,
                       const std::wstring& password, plat::DWORD accessType, plat::DWORD proxyType) {
  {
    // The lock covers the copies kept here and is released before the engine is called. accessType
    // is kept only here, while proxyType goes only to the engine.
    CScopedLock lock(m_lockProxyInfo);
    m_strProxyIP = ip;
    m_strProxyPort = port;
    m_strProxyUserName = user;
    m_strProxyPassword = password;
    m_uAccessType = accessType;
  }
  CCurlNetRequest::SetProxy(ip, port, user, password, proxyType);
}

bool CHttpX::GetIEProxy(std::wstring& address, std::wstring& port) {
  address.clear();
  port.clear();
  plat::DWORD enabled = 0;
  if (plat::Registry::GetDword(plat::HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", &enabled) != plat::ERROR_SUCCESS ||
      enabled != 1) {
    return false;
  }
  std::wstring server;
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, kInternetSettings, L"ProxyServer", &server) != plat::ERROR_SUCCESS) {
    return false;
  }
  // Cut to 129 characters before the colon is sought, so a later colon counts as missing.
  // proxy:8080 gives proxy and 8080; a server without a colon returns false with address filled
  // and port empty.
  address = server.substr(0, 129);
  const std::size_t colon = address.find(L':');
  if (colon == std::wstring::npos) return false;
  port = address.substr(colon + 1);
  address.resize(colon);
  return true;
}

void CHttpX::StopReq(int flag) {
  CCurlNetRequest::StopReq(flag);
  m_bStopReq = flag != 0;
}

void CHttpX::AddOnceMap(const std::wstring& key, const std::wstring& value) {
  CScopedLock lock(m_alockMapOnce);
  // emplace keeps the first value of a key; a new one needs DeleteOnceMap before it.
  m_mapOnce.emplace(key, value);
}

std::wstring CHttpX::FindOnceInMap(const std::wstring& key) {
  CScopedLock lock(m_alockMapOnce);
  const auto found = m_mapOnce.find(key);
  return found == m_mapOnce.end() ? std::wstring() : found->second;
}

int CHttpX::DeleteOnceMap(const std::wstring& key) {
  CScopedLock lock(m_alockMapOnce);
  return static_cast<int>(m_mapOnce.erase(key));
}

// Gives a request a new once value and a matching signature. AddOnceMap must have stored the text
// to sign under the exact request text, and the entry serves one call. The new value goes into the
// stored text, the SHA-1 of that becomes the signature, and both are written to the request. A
// request without an entry is left as it is.
void CHttpX::dealOpOnce(std::wstring& request) {
  try {
    const std::size_t at = request.find(kOnce);
    if (at == std::wstring::npos || at + std::size(kOnce) - 1 >= request.size()) return;
    std::wstring base = FindOnceInMap(request);
    if (base.empty()) return;
    // Removed while request is still the key; the replacements below change it.
    DeleteOnceMap(request);
    std::wstring fresh;
    CToolsHelp::GetMD5_GUID(fresh);
    // With 12 or fewer characters after the marker the stored text stays as it is, and clearing
    // fresh keeps the request's once value unchanged too.
    if (!ReplaceOnce(base, fresh, true)) fresh.clear();
    std::wstring digest;
    SHA1HexW(base, digest);
    // The once value changes only if there was a signature to replace, so a new value does not go
    // out without a new signature.
    if (ReplaceSignature(request, kSignature + digest) && !fresh.empty()) ReplaceOnce(request, fresh, false);
  } catch (...) {
    QS_LOG(LOG_ERROR, "CHttpX::dealOpOnce", L"&once= deal !!!");
  }
}

bool CHttpX::uncompressString(const char* data, std::size_t length, std::string& out) {
  out.clear();
  CGUnZipString inflater;
  // The limit bounds what a small body can inflate to. On failure out holds what came before it,
  // so callers must heed the result.
  if (inflater.InflateAll(out, reinterpret_cast<const unsigned char*>(data), length, CWinInetReplyBuffer::kLimit) == 0) {
    return true;
  }
  QS_LOG(LOG_ERROR, "CHttpX::uncompressString", L"inflate fail\n");
  return false;
}

bool CHttpX::uncompressString(const wchar_t* data, std::size_t, std::wstring& out) {
  const std::string bytes = WideToAnsi(data == nullptr ? std::wstring() : std::wstring(data));
  std::string inflated;
  const bool ok = uncompressString(bytes.data(), bytes.size(), inflated);
  // out is set on failure too, from whatever was inflated before it.
  out = AnsiToWide(inflated);
  return ok;
}
