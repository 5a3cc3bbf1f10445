/*
 * Exports the offline-task, download, upload, feedback and HTTP helper calls, passing them to
 * CIUploadAndDownload or CHttpX. Each body runs inside an ExportFrame that bears the export's
 * name. Exports that file their callback do so before starting the operation, so that an early
 * completion finds it. Some operations receive the callback in the lpFunction of a local record,
 * others as an argument. The boolean handed to many operations varies with the export: true,
 * false, or dependent on whether a callback was given.
 */
#include "ClientRefresh.h"
#include "ExportFrame.h"
#include "QuorelSdk/SdkOffline.h"
#include "server/src/aas/Aas.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/transfer/IUploadAndDownload.h"

// Names here are the file's own across the library's unity batches.
namespace {

// The servlet download's code: the dispatcher has no row for it, so a callback filed under
// it is never called through the dispatcher.
constexpr auto kSyncDownloadServletCode = static_cast<EN_CALLBACK>(7006);

// The caller's token, or the account's current one in its place when it is empty.
void FillToken(std::wstring& token) {
  // Writes into the caller's own structure: after the call, a token that was passed empty stays
  // filled in there. A token that is not empty is used as it is, with no check of its age.
  if (token.empty()) token = CAas::GetToken();
}

}  // namespace

QUOREL_SDK_API int addOffLineTask(const ADDOFFLINEPARA& param, RequestCallback<ADDOFFLINERET> callback) {
  const sdk::ExportFrame frame("addOffLineTask");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_OFFLINE_ADD);
    ADDOFFLINERET ret;
    // The callback is both filed under its code and carried in the record. The record ends with
    // this call, so the operation has to take the pointer out before it returns.
    ret.lpFunction = callback;
    return CIUploadAndDownload::addOffLineTask(param, ret, true);
  });
}

// The callback has a type of its own, OfflineListCallback, where the add and update calls use
// RequestCallback.
QUOREL_SDK_API int getOffLineTask(const GETOFFLINEPARA& param, OfflineListCallback callback) {
  const sdk::ExportFrame frame("getOffLineTask");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_OFFLINE_GET);
    GETOFFLINERET ret;
    ret.lpFunction = callback;
    return CIUploadAndDownload::getOffLine(param, ret, true);
  });
}

QUOREL_SDK_API int updateOffLineTask(const UPDATEOFFLINEPARA& param, RequestCallback<UPDATEOFFLINERET> callback) {
  const sdk::ExportFrame frame("updateOffLineTask");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_OFFLINE_UPDATE);
    UPDATEOFFLINERET ret;
    ret.lpFunction = callback;
    return CIUploadAndDownload::updateOffLineTask(param, ret, true);
  });
}

QUOREL_SDK_API int pcDownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task) {
  const sdk::ExportFrame frame("pcDownloadFileRequest");
  return frame.Run(-1, [&] {
    // The refresh comes before the request, as in getDownLoadUrl and downloadRequest; a new
    // download export of this kind needs the same step.
    sdk::RefreshTransfer();
    return CIUploadAndDownload::pcDownloadFileRequest(param, task, true);
  });
}

QUOREL_SDK_API int getDownLoadUrl(const DOWNLOADPARA& param, RequestCallback<RealUrls> callback) {
  const sdk::ExportFrame frame("getDownLoadUrl");
  return frame.Run(-1, [&] {
    sdk::RefreshTransfer();
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_DOWNLOAD_GETURL);
    // No record is involved here: the callback itself is the second argument.
    return CIUploadAndDownload::getDownloadUrl(param, callback, true);
  });
}

// The callback is handed straight to the operation and is not filed under any code, so nothing can
// look it up by code on account of this call.
QUOREL_SDK_API int downloadFileEx(const std::wstring& account, const std::wstring& contentID, const std::wstring& path,
                                  const std::wstring& localPath, DownloadFileExCallback callback) {
  const sdk::ExportFrame frame("downloadFileEx");
  return frame.Run(-1, [&] { return CIUploadAndDownload::downloadFileEx(account, contentID, path, localPath, callback); });
}

QUOREL_SDK_API int downloadRequest(const tagDownloadRequestParam& param, RequestCallback<tagDownloadRequestRet> callback) {
  const sdk::ExportFrame frame("downloadRequest");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_DOWNLOAD_DOWNLOADREQUEST);
    sdk::RefreshTransfer();
    tagDownloadRequestRet ret;
    ret.lpFunction = callback;
    return CIUploadAndDownload::downloadRequest(param, ret, true);
  });
}

QUOREL_SDK_API int ConnectUrlReturn(const tagConnectUrlReturnParam& param, tagConnectUrlReturnRet& ret,
                                    ConnectUrlReturnCallBack callback) {
  const sdk::ExportFrame frame("ConnectUrlReturn");
  // Here too the callback goes only to the operation, and ret is the caller's record.
  return frame.Run(-1, [&] { return CHttpX::ConnectUrlReturn(param, ret, callback); });
}

QUOREL_SDK_API int AsyncClientHTTPServer(const tagAsyncClientHTTPServerParam& param, void* callback) {
  const sdk::ExportFrame frame("AsyncClientHTTPServer");
  return frame.Run(-1, [&] {
    // The parameter is const, so the callback fields are set on a copy. Whatever the caller had
    // put in pCallback, pfnComplete or nCallbackCode is replaced.
    tagAsyncClientHTTPServerParam copy = param;
    copy.pCallback = callback;
    sdk::RegisterAlways(callback, EN_ASYNCCLIENTHTTPSERVER);
    // Completion goes to the shared AsyncServerCallback instead of directly to the caller's
    // function, which is why the copy must also hold the callback and its code.
    copy.pfnComplete = &CServerCallBack::AsyncServerCallback;
    // The code travels with the request, whatever code the callback was filed under first.
    copy.nCallbackCode = EN_ASYNCCLIENTHTTPSERVER;
    return CHttpX::AsyncClientHTTPServer(copy);
  });
}

// param is not const because FillToken may write the token into it. The last argument is false and
// there is no callback: the outcome comes back through ret and the returned int.
QUOREL_SDK_API int syncUploadLogFileRequest(tagUploadLogRequestParam& param, tagUploadLogRequestRet& ret) {
  const sdk::ExportFrame frame("syncUploadLogFileRequest");
  return frame.Run(-1, [&] {
    FillToken(param.token);
    return CIUploadAndDownload::UploadLogFileRequest(param, ret, false);
  });
}

QUOREL_SDK_API int syncFeedback(tagFeedbackParam& param) {
  const sdk::ExportFrame frame("syncFeedback");
  return frame.Run(-1, [&] {
    FillToken(param.token);
    return CIUploadAndDownload::FeedBack(param, false);
  });
}

QUOREL_SDK_API int UploadFile(SyncUploadFileParam& param, SyncFileRsp& rsp, SyncFileCallback callback, void* userData) {
  const sdk::ExportFrame frame("UploadFile");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_UPLOAD_SYNC_FILE);
    // The flag follows the callback: a null callback gives false, any other gives true. One export
    // thus serves both ways of calling.
    return CIUploadAndDownload::syncUploadFile(param, rsp, callback, callback != nullptr, userData);
  });
}

// Unlike UploadFile, this goes to the _Old operation, has no rsp, passes false even when a
// callback is given, and files nothing.
QUOREL_SDK_API int SyncUploadFile(SyncUploadFileParam& param, SyncFileCallback callback, void* userData) {
  const sdk::ExportFrame frame("SyncUploadFile");
  return frame.Run(-1, [&] { return CIUploadAndDownload::syncUploadFile_Old(param, callback, false, userData); });
}

QUOREL_SDK_API int SyncDownloadFile(SyncDownloadFilePara& param, SyncFileCallback callback, void* userData) {
  const sdk::ExportFrame frame("SyncDownloadFile");
  return frame.Run(-1, [&] { return CIUploadAndDownload::syncDownloadFile(param, callback, false, userData); });
}

QUOREL_SDK_API int UploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp,
                                 SyncUploadServletCallback callback, void* userData) {
  const sdk::ExportFrame frame("UploadServlet");
  return frame.Run(-1, [&] {
    // SyncUploadServlet files its callback under this same code, so the code alone does not tell
    // which of the two exports was called.
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_SYNC_UPLOAD_SERVLET);
    return CIUploadAndDownload::SyncUploadServlet(para, rsp, callback, callback != nullptr, userData);
  });
}

QUOREL_SDK_API int SyncUploadServlet(const SyncUploadServletPara& para, SyncUploadServletCallback callback,
                                     void* userData) {
  const sdk::ExportFrame frame("SyncUploadServlet");
  return frame.Run(-1, [&] {
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_SYNC_UPLOAD_SERVLET);
    // The flag is fixed at false here, whereas UploadServlet derives it from the callback.
    return CIUploadAndDownload::SyncUploadServlet_Old(para, callback, false, userData);
  });
}

QUOREL_SDK_API int SyncDownloadServlet(const SyncDownloadServletPara& para, SyncDownloadServletCallback callback,
                                       void* userData) {
  const sdk::ExportFrame frame("SyncDownloadServlet");
  return frame.Run(-1, [&] {
    // The callback also goes to the operation as an argument, and that is the way it can be
    // reached, given what is said at the code's definition.
    sdk::RegisterAlways(sdk::AsVoid(callback), kSyncDownloadServletCode);
    return CIUploadAndDownload::SyncDownloadServlet(para, callback, false, userData);
  });
}
