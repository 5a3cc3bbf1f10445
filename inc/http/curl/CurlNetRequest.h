#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "http/curl/HttpRet.h"
#include "http/curl/NetConfig.h"
#include "plat/Export.h"
#include "plat/WinTypes.h"

namespace plat {
class File;
namespace http {
class HttpClient;
class HttpRequest;
}  // namespace http
}  // namespace plat

struct tagTaskInfo;
struct tagDownLoadUpLoadBase;
class SyncCurlHttpCallback;
class AsyncCurlHttpCallback;
class CurlDownLoadCallback;
class CurlUpLoadCallback;

// Called with a reply's result code when it is one of "ResultSpecialCode" (section "SDK"),
// on the completion's thread, before the reply reaches its caller.
using SpecialCodeHook = void (*)(std::wstring resultCode);

// The service library's main HTTP engine, one per process, over the HTTP client library
// (plat::http). It sends every service request and the file transfers of tagTaskInfo, fills
// the reply records, turns library failures into result codes and keeps the network state.
//
// Threads: requests and transfers may be started from any thread. A synchronous request
// completes on the sending thread before the send returns; asynchronous completions,
// completion routines, the special-code hook, transfer data functions and task callbacks
// run on the library's threads. No lock of the engine is held while any of them runs.
// The instance lives until the end of the process; at exit it stops taking requests and
// destroys its client, which ends transfers still running (their completions still run)
// and waits for the library's threads with a bound.
//
// TLS: peers are always verified; the CA file is "CAFile" of section "SDK" (empty: the
// system store), applied before each send when it changed.
class ORVANE_EXPORT CCurlNetRequest {
 public:
  // The instance, made by the first call (concurrent first calls make one).
  static CCurlNetRequest* Instance();

  // Sends one request. sync: the completion has filled *ret when this returns true.
  // Otherwise ret must be a tagASyncHttpRet made with new: on true the engine owns it and
  // its completion calls complete(body, bytes, status, value1, value2, headers) and deletes
  // it; on false nothing was sent and the caller still owns it. False while stopped, for a
  // null record or a header text that cannot be read, or when the library refused.
  static bool sRequestEx(tagSyncHttpRet*& ret, const std::wstring& url, const std::wstring& header,
                         const std::wstring& method, const std::string& body, bool sync,
                         HttpCompletionRoutine complete, void* value1, void* value2, int priority);
  bool sRequest(tagSyncHttpRet*& ret, const std::wstring& url, const std::wstring& header,
                const std::wstring& method, const std::string& body, bool sync, HttpCompletionRoutine complete,
                void* value1, void* value2, int priority);

  // 0: requests are sent; any other value: new requests and transfers are refused (those
  // already sent go on).
  static void StopReq(int flag);
  // For every later request; an empty port gives the bare IP as address. type: HttpProxyType.
  static void SetProxy(const std::wstring& ip, const std::wstring& port, const std::wstring& user,
                       const std::wstring& password, unsigned type);
  // hook: a SpecialCodeHook, set once before requests flow.
  static void SetSpecialCodeCallBack(void* hook);
  // 1 when the reply's result code (attribute "resultCode" of "result", or its child element
  // of that name) is listed in "ResultSpecialCode" and the hook was called; else 0.
  int CheckResultIsSpecialCode(const std::wstring& header, const std::wstring& body);

  // "Name: value" lines split at CR LF into the map (a later name replaces an earlier one;
  // lines without a colon are skipped). 0, or -1 when the text could not be read.
  static int ConvertToHeaderType(const std::wstring& text, std::map<std::wstring, std::wstring>& headers);
  // 1 and the parts when the line holds a colon, else 0.
  static int SplitHeadKeyValue(std::wstring& name, std::wstring& value, const std::wstring& line);

  // 1: a request got through lately; 0: the last failure was a connection failure or a
  // time-out. While it is 0, GetNetState waits up to 1 s of plat::ProcessClock() for a
  // request to get through.
  static void ResetNetState(int state);
  static int GetNetState();

  // Applies the time-outs and, with speedLimit, the speed limits of the transfer settings.
  void ConfigRequest(plat::http::HttpRequest* request, bool speedLimit);
  const CNetConfig& GetNetConfig() const { return m_config; }

  // File transfers of a task (kind 2 download, 8 upload). true when the library took the
  // transfer; its end is reported through the task (tagTaskInfo::Finish). Refused, with the
  // task untouched: no task, a closed file, no finished event, a stopped engine, an upload
  // whose task has already finished. A download whose task has already finished is refused
  // and marked STATUS_FAILED.
  static bool sDownLoadOrUpLoadFileEx(tagTaskInfo* task, int kind);
  static bool sDownLoadFileEx(tagTaskInfo* task);
  bool sDownLoadFile(tagTaskInfo* task);
  static bool sUpLoadFileEx(tagTaskInfo* task);
  bool sUpLoadFile(tagTaskInfo* task);
  // The task's own URL, header text, file and priority are the ones to pass; file is the
  // task's file, not owned.
  static bool sDownLoadFileEx(const std::wstring& url, const std::wstring& header, plat::File* file,
                              tagTaskInfo* task, int priority);
  bool sDownLoadFile(const std::wstring& url, const std::wstring& header, plat::File* file, tagTaskInfo* task,
                     int priority);
  static bool sUpLoadFileEx(const std::wstring& url, const std::wstring& header, plat::File* file,
                            tagTaskInfo* task, int priority);
  bool sUpLoadFile(const std::wstring& url, const std::wstring& header, plat::File* file, tagTaskInfo* task,
                   int priority);
  // Sends a prepared download or upload request; on false the caller deletes both.
  bool sDownLoadOrUpLoadFile(plat::http::HttpRequest* request, const std::wstring& url, const std::wstring& header,
                             plat::File* file, tagDownLoadUpLoadBase* context);

  // The data functions of transfers, run on the library's threads.
  static int WriteFileFunc(plat::http::HttpRequest* request, const char* data, unsigned int length);
  static int ReadFileFunc(plat::http::HttpRequest* request, char* buffer, unsigned int size);

  // The status code of a response header block; 0 for an empty block, -1 when the first
  // line is not "HTTP... code", -2 when no blank follows the code, -3 when it is not a number.
  static int GetHttpHeadCode(const std::string& header);
  // 1 when the status code is above 1 and in the accepted list (upload's or download's).
  static int CheckHttpHeadCodeIsOk(const std::string& header, int upload);
  // The size a request header text asks for: a "Range" end - start (+1), else "contentSize";
  // 0 when it gives none.
  static plat::UINT64 GetDowloadFileSize(const std::wstring& header);
  // "Content-Length" of a HEAD answer, -1 when there is none or the request failed.
  plat::INT64 GetDownLoadFileSize(const std::wstring& url);
  static plat::INT64 GetDownLoadFileSizeEx(const std::wstring& url);

  virtual ~CCurlNetRequest();
  CCurlNetRequest(const CCurlNetRequest&) = delete;
  CCurlNetRequest& operator=(const CCurlNetRequest&) = delete;

 private:
  friend struct CurlNetRequestHolder;

  // Logged when a request or transfer is refused because the engine stopped taking them.
  static constexpr wchar_t kAcceptOff[] = L"m_AcceptReq已设置为FALSE,请求不再发出";

  CCurlNetRequest();
  void Shutdown();
  void BindCompletion(plat::http::HttpRequest& request, tagASyncHttpRet* async, HttpCompletionRoutine complete,
                      void* value1, void* value2);
  void ApplyCAFile();

  static CCurlNetRequest* m_Instance;
  static std::atomic<SpecialCodeHook> m_pfnSpecialCode;
  static std::atomic<bool> m_AcceptReq;
  static std::atomic<int> m_nNetState;

  CNetConfig m_config;
  std::unique_ptr<SyncCurlHttpCallback> m_syncCallback;
  std::unique_ptr<AsyncCurlHttpCallback> m_asyncCallback;
  std::unique_ptr<CurlDownLoadCallback> m_downLoadCallback;
  std::unique_ptr<CurlUpLoadCallback> m_upLoadCallback;
  std::mutex m_caLock;
  std::wstring m_strCAFile;  // under m_caLock: the CA file last given to the library
  // Last: destroyed first, while everything its pending completions use still lives.
  std::unique_ptr<plat::http::HttpClient> m_client;
};

// Sends one synchronous request. The reply's status (0 when a reply arrived), or -1 when
// the engine refused it; the outputs are written only when it was sent.
ORVANE_EXPORT int SendMsgFun(const std::wstring& url, const std::wstring& method, const std::wstring& header,
                             const std::string& body, std::wstring& outHeader, std::wstring& outBody,
                             std::string& outBodyA);
