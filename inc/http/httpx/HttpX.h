#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "http/request/HttpServerParam.h"
#include "http/httpx/ScopedLock.h"
#include "http/wininet/WinInetRequest.h"
#include "plat/Export.h"
#include "plat/WinTypes.h"

struct tagTaskInfo;
struct tagSyncHttpRet;
struct tagHttpCallBackContext;
class CWinInetReplyBuffer;

// The result part of a download to text.
struct tagDownloadToStringRet {
  std::wstring strResult;  // the reply body; empty when nStatus is not 0
  int nStatus = 0;         // the transport status
};
using DownloadToStringCallBack = void (*)(tagDownloadToStringRet* result);

struct tagDownloadToStringParam {
  std::wstring strUrl;
  std::wstring strHeader;
  std::wstring strBody;
  DownloadToStringCallBack pfnCallBack = nullptr;  // null: the download runs on the caller's thread
  tagDownloadToStringRet ret;
};

struct tagConnectUrlReturnParam {
  std::wstring strUrl;
  std::wstring strBody;
  std::wstring strHeader;
  std::wstring strMethod;
};

struct tagConnectUrlReturnRet {
  std::wstring strReply;
  std::wstring strSecond;  // left empty
  int nValue = 0;          // left 0
};
using ConnectUrlReturnCallBack = void (*)(int status, const tagConnectUrlReturnRet& ret);

// The one door of the service library to HTTP: static operations only. Requests go to
// CCurlNetRequest (every service request, queued transfers) or to the WinInet engine (the
// synchronous file download, CHttpX::SyncClientHTTPServerEx_WinInet2 and the exported
// WinInet variants), which runs on libcurl's easy interface with its own proxy settings,
// time-outs and result codes (http/WinInetDefs.h).
//
// Every operation may be called from any thread; request records stay the caller's and may
// be destroyed as soon as a call returns. Completion routines and callbacks run on engine
// threads (CCurlNetRequest's, or a registered detached worker of this class), never on the
// caller's, and no lock of this class is held while they run. The class's locks (proxy
// settings, once-map, WinInet contexts) are each taken alone.
//
// The WinInet engine's system proxy (access type 0) is the platform registry store's
// "Internet Settings" when it enables one (GetIEProxy), else the environment's http_proxy,
// https_proxy and no_proxy. TLS peers are verified against the system store plus the CA file
// "CAFile" of section "SDK"; verification is never turned off.
class ORVANE_EXPORT CHttpX {
 public:
  // Requests through CCurlNetRequest. status: 0 when a reply arrived (whatever its HTTP
  // status), the engine's result code when the exchange failed, -1 when the engine refused
  // the request (stopped, or a header text it cannot read); the body is then empty and the
  // other outputs keep their values.
  static std::wstring SyncClientHTTPServer(const tagSyncClientHTTPServerParam& param, int* status = nullptr);
  static std::wstring SyncClientHTTPServerEx(const tagSyncClientHTTPServerParam& param, std::wstring& headers,
                                             std::string* rawBody = nullptr, int* status = nullptr);
  static std::string SyncClientHTTPServerA(const tagSyncClientHTTPServerParam& param, int* status = nullptr);
  static std::string SyncClientHTTPServerExA(const tagSyncClientHTTPServerParam& param, std::wstring& headers,
                                             std::string* rawBody = nullptr, int* status = nullptr);
  // 0 when the engine took the request: param.pfnComplete then runs exactly once on an
  // engine thread, inside an OperationCodeScope of param.nCallbackCode. -1 when refused; no
  // completion follows.
  static int AsyncClientHTTPServer(const tagAsyncClientHTTPServerParam& param);

  // URL probe. With a callback: asynchronous, the result of AsyncClientHTTPServer; the
  // callback later gets status 0 and the reply text, which is empty when the probe failed.
  // Without: synchronous, the reply text goes to ret and the result is 0.
  static int ConnectUrlReturn(const tagConnectUrlReturnParam& param, tagConnectUrlReturnRet& ret,
                              ConnectUrlReturnCallBack callback);
  static void ConnectUrlReturnCallback(const std::wstring& body, const std::string& bytes, int status, void* callback,
                                       void* userData, const std::wstring& headers);
  static int ParseConnectUrlReturn(const std::wstring& reply, tagConnectUrlReturnRet& ret);

  // A GET of param.strUrl. Without a callback it runs on the calling thread, fills
  // param.ret and returns -1. With one it runs on a registered detached worker (so that
  // shutdown waits for it with a bound) on a copy of param, calls the callback there with
  // the copy's result and returns 0; -1 when no thread could be started.
  static int DownloadToString(tagDownloadToStringParam& param);
  static int DownloadToStringProc(void* param);  // the worker; takes and frees a copy

  // Queued transfers through CCurlNetRequest: 0 started, -1 not (also for a null task).
  static int AsyncDownLoadHttpFile(tagTaskInfo* task);
  static int AsyncUploadHttpFile(tagTaskInfo* task);

  // WinInet engine. Downloads the task's URL into its file on the calling thread. The
  // request's code (0 once a reply arrived, whatever its status), or -1 when the task's file
  // is not open. The outcome is the task's state: 9 finished, 8 nothing to download, 0x11
  // request not sent or fault, STATUS_FAILED added to every other end without STOP or SUCC,
  // STATUS_DISK_FULL added for a full disk; its error text holds the last request code,
  // status code or error number. The file is closed and the finished event set in every
  // case; the task is not touched afterwards.
  static int SyncDownLoadHttpFileEx(tagTaskInfo* task, const std::wstring& method);
  // WinInet request with a 20 s time-out; status -1 and nothing sent while stopped. The
  // reply's bytes are inflated when its Content-Encoding names gzip, then read as UTF-8.
  // status: 0 when a reply was read, else the engine's code, which the reply text then holds.
  // headers: the reply's header block, empty when nothing was sent.
  static std::wstring SyncClientHTTPServerEx_WinInet2(const tagSyncClientHTTPServerParam& param,
                                                      std::wstring& headers, int& status);
  // As _WinInet2 without the stop check, with a 60 s time-out, reading the reply's bytes as
  // UTF-16LE.
  static std::wstring SyncClientHTTPServerEx_WinInet(const tagSyncClientHTTPServerParam& param,
                                                     std::wstring& headers, int& status);
  // Runs the request on a registered detached worker: -1 while stopped, else the code of
  // opening it (0: under way). param.pfnComplete then runs once on that worker, unless
  // ShutDown ended the request first.
  static int AsyncClientHTTPServer_WinInet(const tagAsyncClientHTTPServerParam& param);
  // The status callback of the asynchronous form; context is a key of the context map.
  static void AsyncHTTPCallback(CWinInetRequest* request, std::uintptr_t context, plat::DWORD status, void* info,
                                plat::DWORD infoLength);
  static void AsyncHTTPCallback2Callback(tagHttpCallBackContext* context, int status, const std::wstring& headers);
  // Sends the request again with the stored proxy credentials (and body, as UTF-8, when not
  // empty); true.
  static bool IsUnauthorizedInputPwd(CWinInetRequest* request, const std::wstring& body);
  // Stores a cookie for url in the one cookie jar both engines send from and store into
  // (plat::http::HttpConfig::setCookie): name and data "value[; attribute...]", or no name
  // and data "name=value[; attribute...]". TRUE when stored, FALSE otherwise.
  static plat::BOOL SetCookie(const std::wstring& url, const std::wstring& name, const std::wstring& data);
  // Scheme, host, path with query and port of an http or https URL; false otherwise.
  static plat::BOOL ParseURLW(const std::wstring& url, plat::DWORD& scheme, std::wstring& host, std::wstring& path,
                              unsigned short& port);
  static bool IsWebBreak(plat::DWORD error);

  // Installs the network tracker's HTTP probe steps (InstallHttpNetProbe); the flat API
  // calls it before it starts the tracker. The class's locks exist from load.
  static void StartUp();
  // Ends every asynchronous WinInet request still running (no completion follows) and
  // forgets it.
  static void ShutDown();
  // Proxy of both engines: accessType for WinInet (0 system, 1 direct, 3 named), proxyType
  // for CCurlNetRequest. Takes effect for the next request.
  static void InitHttpX(const std::wstring& ip, const std::wstring& port, const std::wstring& user,
                        const std::wstring& password, plat::DWORD accessType, plat::DWORD proxyType);
  // "ProxyEnable" and "ProxyServer" of the key Internet Settings of the current user
  // (Software\Microsoft\Windows\CurrentVersion) in the platform registry store. true only when enabled and the
  // server text holds a ':' (split there); without one the whole text is the address.
  static bool GetIEProxy(std::wstring& address, std::wstring& port);
  // Non-zero: both engines refuse new requests; 0: they send again.
  static void StopReq(int flag);

  // The once-map of signed requests: the first value stored for a key stays.
  static void AddOnceMap(const std::wstring& key, const std::wstring& value);
  static std::wstring FindOnceInMap(const std::wstring& key);
  static int DeleteOnceMap(const std::wstring& key);
  // Re-signs a request text whose signature base the map holds, with a fresh once value.
  static void dealOpOnce(std::wstring& request);

  // Inflates a gzip or zlib stream; true only when the whole stream was there (bytes after
  // its end are ignored) and inflated to no more than the HTTP client library's answer limit
  // (plat::http::kDefaultMaxAnswerBytes). The wide form carries the bytes in the ANSI code page.
  static bool uncompressString(const char* data, std::size_t length, std::string& out);
  static bool uncompressString(const wchar_t* data, std::size_t length, std::wstring& out);

 private:
  CHttpX() = delete;

  static bool SyncExchange(const tagSyncClientHTTPServerParam& param, tagSyncHttpRet& ret, std::wstring* headers,
                           std::string* rawBody, int* status);
  static tagWinInetProxy ProxySnapshot();
  static int InternetOpenConnectRequest(CWinInetRequest& request, const std::wstring& url, const std::wstring& method,
                                        const std::wstring& header, const std::string& body, plat::DWORD timeoutMs,
                                        std::size_t readBlock);
  static int SendRequest(CWinInetRequest& request, IWinInetSink* sink);
  static std::string WinInetExchange(const tagSyncClientHTTPServerParam& param, plat::DWORD timeoutMs,
                                     std::wstring& headers, int& status);
  // The reply inflated when its headers say gzip (kept as it came when it does not inflate);
  // HTTPX_OK, or HTTPX_ERR_TOO_LARGE with the reply emptied when it inflates past the limit.
  static int DecodeRawReply(std::string& reply, const std::string& headers);
  static int TakeReply(CWinInetReplyBuffer& reply, const CWinInetRequest& request);
  static int DownloadTask(tagTaskInfo& task, const std::wstring& method);
  static void SettleDownloadState(tagTaskInfo& task, int code, plat::DWORD writeError);
  static void RunAsyncWinInet(const std::shared_ptr<tagHttpCallBackContext>& context);
  static void ReportFailure(tagHttpCallBackContext& context, plat::DWORD error);
  static void ReportReply(tagHttpCallBackContext& context, const CWinInetRequest& request);
  static void RemoveAsyncHttp(std::uintptr_t key);
  static std::shared_ptr<tagHttpCallBackContext> FindAsyncHttp(std::uintptr_t key);

  static CAutoLockInit m_lockProxyInfo;
  static std::wstring m_strProxyIP;
  static std::wstring m_strProxyPort;
  static std::wstring m_strProxyUserName;
  static std::wstring m_strProxyPassword;
  static plat::DWORD m_uAccessType;
  static std::wstring m_strProxyName;
  static std::atomic<bool> m_bStopReq;
  static CAutoLockInit m_alockMapOnce;
  static std::map<std::wstring, std::wstring> m_mapOnce;
  static CAutoLockInit m_lockAsyncHttp;
  static std::map<std::uintptr_t, std::shared_ptr<tagHttpCallBackContext>> m_mapHttp;
};
