// The file transfers and size questions of CCurlNetRequest.
#include <cstdint>

#include "http/curl/CurlNetRequest.h"
#include "http/curl/CurlUpLoad.h"
#include "http/curl/DownLoadCurl.h"
#include "http/curl/HttpHeaderText.h"
#include "http/curl/SyncCurlHttpCallback.h"
#include "http/curl/UrlDownLoadUpLoadBackBase.h"
#include "plat/Text.h"
#include "plat/http/DownloadHttpRequest.h"
#include "plat/http/HttpClient.h"
#include "plat/http/UploadHttpRequest.h"
#include "server/src/log/Log.h"
#include "server/src/task/TaskInfo.h"
#include "text/NumberText.h"

namespace {

// Any pointer with every bit set stands for an invalid handle.
bool IsInvalid(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer) == UINTPTR_MAX; }

// Chooses the message IsSendable logs for a closed file; the checks are the same for both
// directions.
enum class Direction { Download, Upload };

// The checks every transfer start makes; false (logged) when the task cannot be sent.
bool IsSendable(tagTaskInfo* task, const char* where, Direction direction) {
  // Tested before anything is read through the pointer. A pointer with every bit set is not null,
  // so the null test alone would let it through to GetFile().
  if (!task || IsInvalid(task)) {
    QS_LOG(LOG_ERROR, where, L"TaskContext is invalid[0x%p]", task);
    return false;
  }
  if (!task->GetFile()->IsOpen()) {
    if (direction == Direction::Upload) {
      QS_LOG(LOG_ERROR, where, L"上传文件句柄无效，%s", task->m_strLocalPath);
    } else {
      QS_LOG(LOG_ERROR, where, L"TaskContext is of file handle is invalid [0x%p].", task);
    }
    return false;
  }
  // Comes before the WaitFinished calls of sDownLoadFile and sUpLoadFile, so a task without the
  // event is refused here with its state unchanged, even for a download.
  if (!task->HasFinishedEvent()) {
    QS_LOG(LOG_ERROR, where, L"TaskContext has no finished event [0x%p].%s", task, task->m_strLocalPath);
    return false;
  }
  return true;
}

// Sends a prepared context with its request, or deletes both.
template <class Request, class Context>
bool SendOrDrop(CCurlNetRequest& engine, Request* request, Context* context, const std::wstring& url,
                const std::wstring& header, plat::File* file) {
  // Prepare has to come first: it moves the file to the bytes done, and for a download also cuts
  // it there. When it fails, && keeps the request from being sent and both objects are deleted
  // below. After a true result neither pointer may be used here, because the transfer may already
  // have ended and its context be gone.
  if (context->Prepare(header) && engine.sDownLoadOrUpLoadFile(request, url, header, file, context)) return true;
  delete request;
  delete context;
  return false;
}

}  // namespace

// The kinds are compared whole, not as bit flags: with 2 for a download and 8 for an upload, a
// kind of 10 matches neither and gives false, without a log line.
bool CCurlNetRequest::sDownLoadOrUpLoadFileEx(tagTaskInfo* task, int kind) {
  if (!task) return false;
  if (kind == TASK_KIND_DOWNLOAD) return sDownLoadFileEx(task);
  if (kind == TASK_KIND_UPLOAD) return sUpLoadFileEx(task);
  return false;
}

// Checks the task, the engine and the accept flag in that order, with a log line for each refusal,
// then hands over to the member sDownLoadFile. That one is public too, so it tests the flag for
// itself.
bool CCurlNetRequest::sDownLoadFileEx(tagTaskInfo* task) {
  constexpr char kWhere[] = "CCurlNetRequest::sDownLoadFileEx";
  if (!task) {
    QS_LOG(LOG_ERROR, kWhere, L"下载文件，TaskInfoContext为NULL");
    return false;
  }
  CCurlNetRequest* engine = Instance();
  if (!engine) {
    QS_LOG(LOG_ERROR, kWhere, L"下载文件[%s]时，instance为NULL", task->m_strLocalPath);
    return false;
  }
  if (!m_AcceptReq) {
    QS_LOG(LOG_ERROR, kWhere, L"m_AcceptReq已设置为FALSE,请求不再发出.%s", task->m_strLocalPath);
    return false;
  }
  return engine->sDownLoadFile(task);
}

bool CCurlNetRequest::sDownLoadFile(tagTaskInfo* task) {
  constexpr char kWhere[] = "CCurlNetRequest::sDownLoadFile";
  if (!m_AcceptReq) {
    QS_LOG(LOG_ERROR, kWhere, kAcceptOff);
    return false;
  }
  if (!IsSendable(task, kWhere, Direction::Download)) return false;
  // A task that has already finished, or finishes during this short wait, is not sent again. Its
  // state is set to failed here, which the matching check in sUpLoadFile does not do.
  if (task->WaitFinished(10)) {
    task->SetState(STATUS_FAILED);
    QS_LOG(LOG_ERROR, kWhere, L"TaskContext's CanDelete flag is set true.");
    return false;
  }
  return sDownLoadFile(task->m_strUrl, task->m_strHeader, task->GetFile(), task, task->m_nPriority);
}

bool CCurlNetRequest::sDownLoadFileEx(const std::wstring& url, const std::wstring& header, plat::File* file,
                                      tagTaskInfo* task, int priority) {
  CCurlNetRequest* engine = Instance();
  return engine && engine->sDownLoadFile(url, header, file, task, priority);
}

// Makes the request and its context and leaves the rest to SendOrDrop. A null task gets as far as
// the context's Prepare, which returns false, so both objects are deleted and nothing is sent.
bool CCurlNetRequest::sDownLoadFile(const std::wstring& url, const std::wstring& header, plat::File* file,
                                    tagTaskInfo* task, int priority) {
  auto* request = new plat::http::DownloadHttpRequest();
  // WriteFileFunc casts the request's user data to tagDownLoadCurl, so it must be paired with a
  // context of that type, as it is below.
  request->setWriteFunc(&CCurlNetRequest::WriteFileFunc);
  request->setPriority(priority);
  return SendOrDrop(*this, request, new tagDownLoadCurl(file, task, m_client.get()), url, header, file);
}

bool CCurlNetRequest::sUpLoadFileEx(tagTaskInfo* task) {
  CCurlNetRequest* engine = Instance();
  return engine && engine->sUpLoadFile(task);
}

// Same order of checks as sDownLoadFile: accept flag, then the task itself, then whether it has
// finished. The task's own URL, header text, file and priority go to the longer overload.
bool CCurlNetRequest::sUpLoadFile(tagTaskInfo* task) {
  constexpr char kWhere[] = "CCurlNetRequest::sUpLoadFile";
  if (!m_AcceptReq) {
    QS_LOG(LOG_ERROR, kWhere, kAcceptOff);
    return false;
  }
  if (!IsSendable(task, kWhere, Direction::Upload)) return false;
  // A time-out of 0 asks without waiting. A refusal here leaves the task's state as it was.
  if (task->WaitFinished(0)) {
    QS_LOG(LOG_ERROR, kWhere, L"TaskContext's CanDelete flag is set true.");
    return false;
  }
  return sUpLoadFile(task->m_strUrl, task->m_strHeader, task->GetFile(), task, task->m_nPriority);
}

bool CCurlNetRequest::sUpLoadFileEx(const std::wstring& url, const std::wstring& header, plat::File* file,
                                    tagTaskInfo* task, int priority) {
  CCurlNetRequest* engine = Instance();
  return engine && engine->sUpLoadFile(url, header, file, task, priority);
}

bool CCurlNetRequest::sUpLoadFile(const std::wstring& url, const std::wstring& header, plat::File* file,
                                  tagTaskInfo* task, int priority) {
  auto* request = new plat::http::UploadHttpRequest();
  // ReadFileFunc casts the user data to tagCurlUpLoad, so the context passed to SendOrDrop must be
  // of that type.
  request->setReadFunc(&CCurlNetRequest::ReadFileFunc);
  request->setPriority(priority);
  return SendOrDrop(*this, request, new tagCurlUpLoad(file, task, m_client.get()), url, header, file);
}

// Last step of both directions. Headers, callback, user data, limits and CA file are all set
// before sendRequest, because the transfer can run, and even end, on another thread before that
// call returns. On false nothing is deleted here; that is left to SendOrDrop. The file parameter
// is unused, since the context already holds the file.
bool CCurlNetRequest::sDownLoadOrUpLoadFile(plat::http::HttpRequest* request, const std::wstring& url,
                                            const std::wstring& header, plat::File*,
                                            tagDownLoadUpLoadBase* context) {
  constexpr char kWhere[] = "CCurlNetRequest::sDownLoadOrUpLoadFile";
  // Tested again although the start functions did so, because StopReq may have been called in
  // between.
  if (!m_AcceptReq || !m_client) {
    QS_LOG(LOG_ERROR, kWhere, kAcceptOff);
    return false;
  }
  std::map<std::wstring, std::wstring> headers;
  ConvertToHeaderType(header, headers);
  request->setValueForHttpHeaderField(std::move(headers));
  request->setFullPath(url);
  // The kind was fixed by the context's constructor, so it selects the callback that fits the
  // context's class. The cast gives both branches of the conditional one type.
  bool upload = context->m_nKind == CRequestHttpClient::KIND_UPLOAD;
  request->setCallbackHandle(upload ? static_cast<plat::http::IHttpCallback*>(m_upLoadCallback.get())
                                    : m_downLoadCallback.get());
  // Stored as tagDownLoadUpLoadBase*, the same type the read and write functions cast it back to
  // before going down to the derived class.
  request->setUserData(context);
  ConfigRequest(request, true);
  ApplyCAFile();
  // The completion may delete the context before sendRequest returns.
  const bool hasTask = context->m_pTask != nullptr;
  const std::wstring path = context->m_strLocalPath;
  QS_LOG(LOG_INFO, kWhere, L"DoloadOrUpload request(0x%p) 1====>%s", request, path);
  std::int64_t id = m_client->sendRequest(request);
  QS_LOG(LOG_INFO, kWhere, L"DoloadOrUpload request(0x%p) 2 [ID = %lld]====>%s", request, id, path);
  // An id of 0 means not sent in both cases; with a task a negative id does too. An id of -1 thus
  // gives false with a task and true without one. hasTask was noted earlier because the context
  // may no longer exist here.
  return hasTask ? id > 0 : id != 0;
}

int CCurlNetRequest::WriteFileFunc(plat::http::HttpRequest* request, const char* data, unsigned int length) {
  auto* context = static_cast<tagDownLoadUpLoadBase*>(request->getUserData());
  // Taking 0 bytes of a block ends the transfer as failed, so data without a context is not
  // silently dropped.
  if (!context) return 0;
  return static_cast<tagDownLoadCurl*>(context)->WriteBlock(request, data, length);
}

int CCurlNetRequest::ReadFileFunc(plat::http::HttpRequest* request, char* buffer, unsigned int size) {
  auto* context = static_cast<tagDownLoadUpLoadBase*>(request->getUserData());
  if (!context) {
    QS_LOG(LOG_ERROR, "CCurlNetRequest::ReadFileFunc", L"参数出错 pCurlData = NULL");
    return 0;
  }
  return static_cast<tagCurlUpLoad*>(context)->ReadBlock(request, buffer, size);
}

int CCurlNetRequest::GetHttpHeadCode(const std::string& header) { return StatusCodeOf(header); }

int CCurlNetRequest::CheckHttpHeadCodeIsOk(const std::string& header, int upload) {
  CCurlNetRequest* engine = Instance();
  int code = StatusCodeOf(header);
  // StatusCodeOf gives 0 or a negative number when the block has no usable code, and those are
  // turned away before the lookup. A first line of "HTTP/1.1 206 Partial Content" gives 206, and
  // the answer is then 1 if the chosen set holds 206.
  if (!engine || code <= 1) return 0;
  const CNetConfig& config = engine->m_config;
  return (upload ? config.m_setUploadCode : config.m_setDownLoadCode).count(code) ? 1 : 0;
}

// Uses the same RequestedSize with which both Prepare methods fill in the total of a task that has
// none.
plat::UINT64 CCurlNetRequest::GetDowloadFileSize(const std::wstring& header) {
  std::map<std::wstring, std::wstring> headers;
  ConvertToHeaderType(header, headers);
  return RequestedSize(headers);
}

// The size request reads the header block of its own reply record, never one shared with
// other requests.
plat::INT64 CCurlNetRequest::GetDownLoadFileSize(const std::wstring& url) {
  if (!m_client) return -1;
  tagSyncHttpRet record(nullptr, CRequestHttpClient::KIND_HTTP);
  auto* request = new plat::http::HttpRequest();
  request->setCallbackHandle(m_syncCallback.get());
  // Has to be synchronous: the record lives on this stack frame, and its header text is read right
  // after sendRequest, so the completion must have run by then.
  request->syncExecute(true);
  request->setUserData(static_cast<CRequestHttpClient*>(&record));
  request->setFullPath(url);
  request->setMethod(L"HEAD");
  ApplyCAFile();
  // An id of 0 means the library did not take the request, so it is still ours to delete. After
  // another id it is not deleted here.
  if (m_client->sendRequest(request) == 0) {
    delete request;
    return -1;
  }
  std::map<std::wstring, std::wstring> headers;
  if (ConvertToHeaderType(record.strHeader, headers) != 0) return -1;
  for (const auto& [name, value] : headers) {
    // Header names are case-insensitive in HTTP, while a map lookup is exact, so a find for
    // "Content-Length" would miss a server's "content-length".
    if (plat::EqualsNoCase(name, L"Content-Length")) return WStringToInt64(value);
  }
  return -1;
}

plat::INT64 CCurlNetRequest::GetDownLoadFileSizeEx(const std::wstring& url) {
  CCurlNetRequest* engine = Instance();
  return engine ? engine->GetDownLoadFileSize(url) : -1;
}
