/*
 * Starts uploads and downloads, builds their HTTP headers, and lists or deletes upload tasks for
 * callers of the SDK. Every export makes an ExportFrame with its own name and runs its work inside
 * it; those that return an int give -1 as the frame's fallback. Request calls register their
 * callback and refresh the transfer state, where they have those steps, before they go to
 * CIUploadAndDownload. Task calls check the caller's tagTaskInfo, may append header lines to it in
 * place, and then hand it to CHttpX.
 */
#include <utility>

#include "ClientRefresh.h"
#include "ExportFrame.h"
#include "QuorelSdk/SdkTransfer.h"
#include "http/httpx/HttpX.h"
#include "server/src/aas/Aas.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/transfer/TransferAddress.h"

// Names here are the file's own across the library's unity batches.
namespace {

// Each added line is name, value, line end: session S1 gives "x-app-sessionid: S1" and a CRLF.
// Nothing is put in front of it, so a header already in the task must end with its own CRLF or the
// two lines run together.
constexpr wchar_t kTransferSessionHeader[] = L"x-app-sessionid: ";
constexpr wchar_t kTransferTokenHeader[] = L"x-access-token:";
constexpr wchar_t kTransferLineEnd[] = L"\r\n";

// Runs body in frame with the catch record that names the application-lock session.
template <class R, class Body>
R RunWithTransferSession(const sdk::ExportFrame& frame, R fallback, Body&& body) {
  // SessionId() is an argument, so it is called before body starts and not when a record is
  // written.
  return frame.Run(fallback, std::forward<Body>(body), L"%s", sdk::SessionId());
}

// The form for exports that return nothing, which therefore need no fallback value.
template <class Body>
void GuardWithTransferSession(const sdk::ExportFrame& frame, Body&& body) {
  frame.Guard(std::forward<Body>(body), L"%s", sdk::SessionId());
}

// A task that may not be sent: stopped by its owner, already finished, or without the
// finished event that would tell its owner the transfer ended.
bool IsStoppedTask(tagTaskInfo& task) { return task.WaitFinished(0) || (task.GetState() & STATUS_STOP) != 0; }

int StartUploadTask(const sdk::ExportFrame& frame, tagTaskInfo* task) {
  if (task == nullptr) {
    frame.Log(LOG_ERROR, L"退出任务: TaskInfo为NULL");
    return -1;
  }
  // Checked before the header is touched, so a refused task keeps the header it came with.
  if (IsStoppedTask(*task)) {
    frame.Log(LOG_ERROR, L"退出任务: %s, 事件被设置为有信号", task->m_strLocalPath);
    return -1;
  }
  const std::wstring session = sdk::SessionId();
  // Without a session the line is left out altogether rather than sent with no value. The append
  // changes the caller's task, so starting the same object twice would add the line twice.
  if (!session.empty()) task->m_strHeader += kTransferSessionHeader + session + kTransferLineEnd;
  return CHttpX::AsyncUploadHttpFile(task);
}

// Starts a download. The token and session lines are added only for a trusted service
// address (credentials true); a header that carries credentials of its own goes to no
// other address (-1, nothing sent).
int StartDownloadTask(const sdk::ExportFrame& frame, tagTaskInfo* task, bool credentials) {
  if (task == nullptr) {
    frame.Log(LOG_ERROR, L"Execption Error [%s(%s)]", frame.LogName(), sdk::SessionId());
    return -1;
  }
  const bool trusted = CTransferAddress::IsTrusted(task->m_strUrl, L"");
  // The header is examined only for an untrusted address, and whatever credentials says. An
  // untrusted address with a plain header is still fetched, with that header unchanged.
  if (!trusted && CTransferAddress::CarriesCredentials(task->m_strHeader)) {
    frame.Log(LOG_ERROR, L"下载地址不可信，不发送凭据：%s", task->m_strLocalPath);
    return -1;
  }
  if (credentials && trusted) {
    task->m_strHeader += kTransferTokenHeader + CAas::GetBASE64Token() + kTransferLineEnd;
    task->m_strHeader += kTransferSessionHeader + sdk::SessionId() + kTransferLineEnd;
  }
  return CHttpX::AsyncDownLoadHttpFile(task);
}

}  // namespace

QUOREL_SDK_API int uploadFileRequest(const tagPcUploadFileRequestParam& param,
                                     RequestCallback<tagPcUploadFileRequestRet> callback) {
  const sdk::ExportFrame frame("uploadFileRequest");
  return RunWithTransferSession(frame, -1, [&] {
    // The callback is registered and the transfer refreshed before the request is made, since the
    // request may need both by the time it starts.
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_UPLOAD_UPLOAD_FILE);
    sdk::RefreshTransfer(param.deviceID);
    tagPcUploadFileRequestRet ret;
    // PcUploadFileRequest has no callback argument, so the callback rides in the record. The
    // record is local and ends with this lambda: the caller sees only the returned int and
    // whatever the callback brings.
    ret.lpFunction = callback;
    return CIUploadAndDownload::PcUploadFileRequest(param, ret, true);
  });
}

QUOREL_SDK_API int SyncUploadFileRequest(const tagPcUploadFileRequestParam& param, tagPcUploadFileRequestRet& ret) {
  const sdk::ExportFrame frame("SyncUploadFileRequest");
  return RunWithTransferSession(frame, -1, [&] {
    sdk::RefreshTransfer(param.deviceID);
    // The last argument is false where uploadFileRequest passes true, and the record is the
    // caller's own, so the result can be read from ret after the return.
    return CIUploadAndDownload::PcUploadFileRequest(param, ret, false);
  });
}

QUOREL_SDK_API void makeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                             tagMakeUploadFileHttpHeaderRet& ret) {
  const sdk::ExportFrame frame("makeUploadFileHttpHeader");
  GuardWithTransferSession(frame, [&] { CIUploadAndDownload::MakeUploadFileHttpHeader(param, ret); });
}

QUOREL_SDK_API int uploadFile(tagTaskInfo* task) {
  const sdk::ExportFrame frame("uploadFile");
  return frame.Run(-1, [&] { return StartUploadTask(frame, task); });
}

QUOREL_SDK_API int getUploadTask(const std::wstring& account, UploadTaskCallback callback) {
  const sdk::ExportFrame frame("getUploadTask");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_UPLOAD_GET_TASK_INFO);
    tagSyncUploadTaskInfoPara para;
    para.account = account;
    // The service call needs a list to fill, but this export has no way to return one, so it is
    // thrown away. Of the query only account is set; the other fields keep their defaults.
    std::vector<tagUploadTaskInfo> dropped;
    return CIUploadAndDownload::syncUploadTaskInfo(para, dropped, callback);
  });
}

QUOREL_SDK_API int getUploadTaskInfoN(const tagSyncUploadTaskInfoPara& para, std::vector<tagUploadTaskInfo>& tasks,
                                      UploadTaskCallback callback) {
  const sdk::ExportFrame frame("getUploadTaskInfoN");
  return frame.Run(-1, [&] {
    // Shares its EN_ code with getUploadTask but uses RegisterIfGiven, because a caller may do
    // without a callback here and read the tasks list instead.
    sdk::RegisterIfGiven(sdk::AsVoid(callback), EN_UPLOAD_GET_TASK_INFO);
    return CIUploadAndDownload::syncUploadTaskInfo(para, tasks, callback);
  });
}

QUOREL_SDK_API int delUploadTask(const std::wstring& account, const std::wstring& taskID, const std::wstring& fileName,
                                 const std::wstring& path, DelUploadTaskCallback callback) {
  const sdk::ExportFrame frame("delUploadTask");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_UPLOAD_DELETE_TASK);
    return CIUploadAndDownload::delUploadTask(account, taskID, fileName, path, callback, true);
  });
}

QUOREL_SDK_API int SyncDelUploadTask(const std::wstring& account, const std::wstring& taskID,
                                     const std::wstring& fileName, const std::wstring& path) {
  const sdk::ExportFrame frame("SyncDelUploadTask");
  // The same service call as delUploadTask, with no callback and false as the last argument;
  // nothing is registered.
  return frame.Run(-1, [&] { return CIUploadAndDownload::delUploadTask(account, taskID, fileName, path, nullptr, false); });
}

QUOREL_SDK_API void makeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                               tagMakeDownloadFileHttpHeaderRet& ret) {
  const sdk::ExportFrame frame("makeDownloadFileHttpHeader");
  GuardWithTransferSession(frame, [&] { CIUploadAndDownload::MakeDownloadFileHttpHeader(param, ret); });
}

QUOREL_SDK_API int downloadFile(tagTaskInfo* task) {
  const sdk::ExportFrame frame("downloadFile");
  return RunWithTransferSession(frame, -1, [&] { return StartDownloadTask(frame, task, true); });
}

QUOREL_SDK_API int downloadPublicFile(tagTaskInfo* task) {
  const sdk::ExportFrame frame("downloadPublicFile");
  // With false no token or session line is added, even for a trusted address, but the check on
  // credentials already in the header still applies.
  return frame.Run(-1, [&] { return StartDownloadTask(frame, task, false); });
}
