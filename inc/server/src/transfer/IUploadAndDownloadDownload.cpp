// The download requests of CIUploadAndDownload: the first step that asks for the real
// address, the data request of a task, and the header lines of data requests.
#include <memory>

#include "http/httpx/HttpX.h"
#include "plat/WorkerRegistry.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/task/TaskInfo.h"
#include "server/src/transfer/TransferAddress.h"
#include "server/src/transfer/TransferFrame.h"
#include "text/NumberText.h"

namespace {

// Any one of these bits ends the watcher's wait, even when the finished event is not set yet.
constexpr plat::DWORD kEndedMask = STATUS_SUCC | STATUS_FAILED | STATUS_ERROR | STATUS_FILE_CHANGED | STATUS_DISK_FULL;
constexpr plat::DWORD kPollMs = 1000;
constexpr plat::DWORD kReleaseWaitMs = 5000;

// What the watcher thread of downloadFileEx owns: the task and the caller's callback.
struct DownloadWatcher {
  DownloadFileExCallback callback;
  tagTaskInfo* task;
};

// Serves both parameter records, which share these member names. The operation comes separately
// because one caller has to convert it from a number while the other already holds text.
template <class Param>
std::wstring DownloadDocument(const Param& param, const std::wstring& operation) {
  return BuildDocument(L"downloadRequest", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"appName", param.appName},
                      {L"MSISDN", param.MSISDN},
                      {L"contentID", param.contentID},
                      {L"OwnerMSISDN", param.OwnerMSISDN},
                      {L"entryShareCatalogID", param.entryShareCatalogID},
                      {L"operation", operation},
                      {L"fileVersion", param.fileVersion}});
    AddChildIfAny(xml, L"path", param.path);
  });
}

// The transport results of a request that reached no service: no connection, a time-out,
// a connection lost while sending (CCurlCodeMap).
bool IsNoAnswer(int status) { return status == -10 || status == -14 || status == -17; }

// Ends a task that no engine holds: failed, with its reply text, file closed, event set.
// status: the transport's result; result: the service's.
void FailTask(tagTaskInfo* task, const std::wstring& text, int status = 0, int result = 0) {
  // The extra bits are added to STATUS_FAILED, not put in its place: status -14 with result 0
  // gives STATUS_FAILED | STATUS_NO_ANSWER.
  plat::DWORD state = STATUS_FAILED;
  if (IsNoAnswer(status)) state |= STATUS_NO_ANSWER;
  if (result == kSignInRefusedCode) state |= STATUS_SIGNIN_REFUSED;
  task->SetErrorText(text);
  task->SetState(state);
  // Signalled last, so a thread woken by the event finds the text and the state already set.
  task->SignalFinished();
}

bool IsFileOpen(tagTaskInfo* task) {
  plat::CritGuard hold(task->m_csFile);
  return task->GetFile()->IsOpen();
}

// Adapts the reader, which fills a plain string, to the record that the dispatch row hands to the
// callback.
int DownloadUrlRow(const DispatchReply& reply, RealUrls& urls) {
  return CIUploadAndDownload::ParseDownloadResponse(reply.body, urls.strUrl);
}

// Registered during static initialization. The codes are the ones getDownloadUrl and
// downloadRequest put into their requests; pcDownloadFileRequest needs no row, since it brings its
// own completion routine.
const bool kDownloadRows = CDispatchTable::AddRows({
    {EN_DOWNLOAD_GETURL, RecordRowWith<RowForm{}, RealUrls>(&DownloadUrlRow)},
    {EN_DOWNLOAD_DOWNLOADREQUEST,
     RecordRow<RowForm{.lpFunction = CallbackMember::AfterParse}>(&CIUploadAndDownload::ParseDownloadRequest,
                                                                  {.nullCallback = L"stDownloadRequestRet.lpFunction == NULL"})},
});

}  // namespace

int CIUploadAndDownload::pcDownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task, bool async) {
  constexpr char kWhere[] = "CIUploadAndDownload::pcDownloadFileRequest";
  if (!task) {
    QS_LOG(LOG_ERROR, kWhere, L"退出任务:(名字未知)info == NULL ");
    return -1;
  }
  if (!IsFileOpen(task)) {
    QS_LOG(LOG_ERROR, kWhere, L"退出任务: %s, info INVALID_HANDLE_VALUE/NULL %p", task->m_strLocalPath, task);
    // Setting the failed state and the event here keeps a thread that waits on the task from
    // waiting for a transfer that will not start.
    FailTask(task, {});
    return -1;
  }
  // The task travels in the callback slot, and downloadFstStepCallback casts it back. The empty
  // optional lets the request go out before Init.
  TransferPost post{{kWhere, EN_CALLBACK{}, DownloadDocument(param, IntToWString(param.operation)), param.bIgnoreEvent},
                    CallForm::Flag(async, task, nullptr), std::nullopt, &CIUploadAndDownload::downloadFstStepCallback};
  // A zero timeout only tests the event. A task that has already finished keeps the state it ended
  // with, so FailTask is not called.
  if (task->WaitFinished(0)) {
    QS_LOG(LOG_ERROR, kWhere, L"退出任务: %s, 事件被设置为有信号", task->m_strLocalPath);
    return -1;
  }
  std::wstring reply;
  std::optional<int> sent = PostTransfer(post, &reply);
  if (async) {
    // Once the request is queued, the reply may already be handled on an engine thread, so the
    // task is not touched here again.
    if (*sent == 0) return 0;
    FailTask(task, IntToWString(*sent), *sent);
    QS_LOG(LOG_ERROR, kWhere, L"退出任务: %s, AsyncClientHTTPServer Fail %d %p", task->m_strLocalPath, *sent, task);
    return *sent;
  }
  // A transport code takes precedence and the reply is then not parsed. Otherwise the parser
  // stores the address in m_strUrl, where download reads it.
  if (const int result = sent ? *sent : ParseDownloadResponse(reply, task->m_strUrl); result != 0) {
    // Status stays 0 when the exchange itself worked, so a service result is not taken for a
    // transport failure such as -10.
    FailTask(task, reply, sent.value_or(0), result);
    QS_LOG(LOG_ERROR, kWhere, L"退出任务: %s, AsyncClientHTTPServer Fail %s %p", task->m_strLocalPath, reply, task);
    return 0;
  }
  return download(task, false);
}

void CIUploadAndDownload::downloadFstStepCallback(const std::wstring& reply, const std::string&, int status,
                                                  void* context, void*, const std::wstring&) {
  constexpr char kWhere[] = "CIUploadAndDownload::downloadFstStepCallback";
  auto* task = static_cast<tagTaskInfo*>(context);
  QS_LOG(LOG_TRACE, kWhere, L"%s %s", task->m_strLocalPath, reply);
  // The transport status is not tested first; it only reaches FailTask, where -10, -14 or -17 adds
  // STATUS_NO_ANSWER.
  const int result = ParseDownloadResponse(reply, task->m_strUrl);
  if (result != 0) {
    QS_LOG(LOG_ERROR, kWhere, L"退出任务 %s ParseDownloadResponse Fail", task->m_strLocalPath);
  } else if (download(task, true) == 0) {
    // The engine has taken the task and will finish it, so it must not be marked as failed below.
    return;
  }
  FailTask(task, reply, status, result);
}

// A data request whose header block carries credentials goes only to a trusted address.
int CIUploadAndDownload::download(tagTaskInfo* task, bool async) {
  constexpr char kWhere[] = "CIUploadAndDownload::download";
  // Both the synchronous and the asynchronous path come through here, so one check covers them.
  // The address was supplied by the service's reply, hence the comparison with the session's base
  // address; a header block without credentials skips it.
  if (CTransferAddress::CarriesCredentials(task->m_strHeader) &&
      !CTransferAddress::IsTrusted(task->m_strUrl, TransferSnapshot().baseUrl)) {
    QS_LOG(LOG_ERROR, kWhere, L"下载地址不可信，不发送凭据：%s", task->m_strLocalPath);
    FailTask(task, L"untrusted address");
    return -1;
  }
  QS_LOG(LOG_INFO, kWhere, async ? L"异步Download %s Header: %s" : L"同步Download %s Header: %s",
         task->m_strLocalPath, task->m_strHeader);
  return async ? CHttpX::AsyncDownLoadHttpFile(task) : CHttpX::SyncDownLoadHttpFileEx(task, L"GET");
}

int CIUploadAndDownload::ParseDownloadResponse(const std::wstring& reply, std::wstring& url) {
  plat::XmlCursor xml;
  EnvelopeResult opened =
      CReplyEnvelope::Open(reply, xml, "CIUploadAndDownload::ParseDownloadResponse", kTransferEnvelope);
  // Without a payload the envelope's own result is returned and url keeps its previous value.
  if (!opened.payload) return opened.result;
  url = FirstChildText(xml, L"String");
  return url.empty() ? 1 : 0;
}

int CIUploadAndDownload::ResponseCode(const std::wstring& reply) {
  plat::XmlCursor xml;
  return CReplyEnvelope::Open(reply, xml, "CIUploadAndDownload::ResponseCode", kTransferEnvelope).result;
}

int CIUploadAndDownload::getDownloadUrl(const DOWNLOADPARA& param, RequestCallback<RealUrls> callback, bool async) {
  TransferPost post{{"CIUploadAndDownload::getDownloadUrl", EN_DOWNLOAD_GETURL,
                     DownloadDocument(param, IntToWString(param.operation))},
                    CallForm::Flag(async, reinterpret_cast<void*>(callback), nullptr), std::nullopt};
  std::wstring reply;
  std::optional<int> sent = PostTransfer(post, &reply);
  // The callback is not called here: a queued request reports through its dispatch row, and a
  // refused one only through this return value.
  if (async) return *sent;
  RealUrls urls;
  const int result = sent ? *sent : ParseDownloadResponse(reply, urls.strUrl);
  // The synchronous form reports failures to the callback too; after a transport failure urls is
  // still empty.
  if (callback) callback(result, urls);
  return result;
}

int CIUploadAndDownload::downloadRequest(const tagDownloadRequestParam& param, tagDownloadRequestRet& ret,
                                         bool async) {
  TransferPost post{{"CIUploadAndDownload::downloadRequest", EN_DOWNLOAD_DOWNLOADREQUEST,
                     DownloadDocument(param, param.operation), param.bIgnoreEvent},
                    CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr)};
  std::wstring reply;
  std::optional<int> sent = PostTransfer(post, &reply);
  // A value in sent covers the asynchronous form, the refusal before Init and a transport failure.
  // Only a completed synchronous exchange reaches the parser, so ret is not filled in the other
  // cases.
  return sent ? *sent : ParseDownloadRequest(reply, ret);
}

int CIUploadAndDownload::ParseDownloadRequest(const std::wstring& reply, tagDownloadRequestRet& ret) {
  plat::XmlCursor xml;
  EnvelopeResult opened =
      CReplyEnvelope::Open(reply, xml, "CIUploadAndDownload::ParseDownloadRequest", kTransferEnvelope);
  if (!opened.payload) return opened.result;
  std::wstring nested;
  // A payload without "String" still counts as success and leaves ret unchanged.
  if (!NextChildText(xml, L"String", &nested)) return 0;
  plat::XmlCursor addresses;
  // The text of "String" is parsed as a document of its own. Its items are appended, so entries
  // the caller already had remain, and strUrl is set only when the vector is still empty
  // afterwards.
  addresses.SetDoc(nested);
  while (addresses.FindElem(L"item")) ret.vecUrls.push_back(addresses.GetData());
  if (ret.vecUrls.empty()) ret.strUrl = addresses.GetData();
  return 0;
}

int CIUploadAndDownload::downloadFileEx(const std::wstring& msisdn, const std::wstring& contentID,
                                        const std::wstring& path, const std::wstring& localPath,
                                        DownloadFileExCallback callback) {
  auto task = std::make_unique<tagTaskInfo>(localPath, 0, 0, 128);
  DOWNLOADPARA param;
  param.MSISDN = msisdn;
  param.contentID = contentID;
  param.path = path;
  // A non-zero result means that no engine took the task, so the unique_ptr may delete it on
  // return.
  if (pcDownloadFileRequest(param, task.get(), true) != 0) return -1;
  // From here an engine may be using the task, so ownership leaves the unique_ptr; the watcher
  // thread becomes responsible for deleting both the record and the task.
  auto* watcher = new DownloadWatcher{callback, task.release()};
  if (plat::RunDetached("DownloadFileEx", [watcher] { CheckdownloadFileExProc(watcher); })) return 0;
  // No watcher: stop the transfer and release the task once an engine has let it go.
  tagTaskInfo* orphan = watcher->task;
  delete watcher;
  orphan->Stop();
  // If the event is not set within five seconds, the task stays allocated, because an engine may
  // still be using it.
  if (orphan->WaitFinished(kReleaseWaitMs)) delete orphan;
  return -1;
}

unsigned CIUploadAndDownload::CheckdownloadFileExProc(void* record) {
  std::unique_ptr<DownloadWatcher> watcher(static_cast<DownloadWatcher*>(record));
  tagTaskInfo* task = watcher->task;
  // Ends on whichever comes first, an end state or the event. The one-second timeout makes the
  // loop look at the state again when no event arrives.
  while ((task->GetState() & kEndedMask) == 0 && !task->WaitFinished(kPollMs)) {
  }
  const int result = (task->GetState() & STATUS_SUCC) ? 0 : -1;
  // Called before the task is deleted, since the reported path is read from it.
  if (watcher->callback) watcher->callback(result, tagDownloadFileExRet{task->m_strLocalPath});
  // An end state can be visible before the engine has let go of the task, so deletion waits for
  // the event; without it the task is left allocated.
  if (task->WaitFinished(kReleaseWaitMs)) delete task;
  return 0;
}

void CIUploadAndDownload::MakeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                                     tagMakeDownloadFileHttpHeaderRet& ret) {
  std::wstring block;
  if (!param.acceptEncoding.empty()) block += HeaderLine(L"Accept-Encoding: ", param.acceptEncoding);
  // An empty start means no Range line at all. Start 0 and end 1023 give "bytes=0-1023"; ByteRange
  // handles a start beyond the end.
  if (!param.rangeStart.empty()) block += L"Range: bytes=" + ByteRange(param.rangeStart, param.rangeEnd) + L"\r\n";
  block += L"Accept: text/xml, */*\r\n";
  // The session block goes last, so its own Accept-Encoding line follows one asked for by the
  // caller. Before Init the block is empty.
  ret.strHeader = block + GetHttpHeader();
}
