#pragma once

// Offline, download, servlet and feedback exports of libQuorelSdk.so.
//
// Results: the forwarded operation's status (for the asynchronous forms the status of
// sending; the outcome reaches the callback), -1 for a refused argument or a caught
// failure. Callbacks run on the HTTP layer's threads (downloadFileEx's on the service
// library's watcher thread) with records valid only during the call. Where a callback is
// filed with the result dispatcher, a null one is filed too.

#include <string>

#include "QuorelSdk/SdkExport.h"
#include "http/httpx/HttpX.h"
#include "http/request/HttpServerParam.h"
#include "server/src/task/TaskInfo.h"
#include "server/src/transfer/OfflineRecords.h"
#include "server/src/transfer/UploadAndDownloadRecords.h"

// Offline tasks (the service fetches a web file into the cloud), asynchronous; callbacks
// filed under 4001, 4002 and 4003.
QUOREL_SDK_API int addOffLineTask(const ADDOFFLINEPARA& param, RequestCallback<ADDOFFLINERET> callback);
QUOREL_SDK_API int getOffLineTask(const GETOFFLINEPARA& param, OfflineListCallback callback);
QUOREL_SDK_API int updateOffLineTask(const UPDATEOFFLINEPARA& param, RequestCallback<UPDATEOFFLINERET> callback);

// Both download steps for a task the caller prepared; the outcome arrives through the task.
// -1 for a null task. The transfer class is brought up to the current session first.
QUOREL_SDK_API int pcDownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task);
// The real download address, asynchronously; callback filed under 7001, after the session refresh.
QUOREL_SDK_API int getDownLoadUrl(const DOWNLOADPARA& param, RequestCallback<RealUrls> callback);
// Downloads a content into localPath; callback gets 0 or -1 with the local path on the
// service library's watcher thread. -1 when the download could not be started.
QUOREL_SDK_API int downloadFileEx(const std::wstring& account, const std::wstring& contentID, const std::wstring& path,
                                  const std::wstring& localPath, DownloadFileExCallback callback);
// Download addresses, asynchronously; callback filed under 7002, after the session refresh.
QUOREL_SDK_API int downloadRequest(const tagDownloadRequestParam& param, RequestCallback<tagDownloadRequestRet> callback);
// A URL probe: with a callback asynchronous (nothing filed), without one into ret.
QUOREL_SDK_API int ConnectUrlReturn(const tagConnectUrlReturnParam& param, tagConnectUrlReturnRet& ret,
                                    ConnectUrlReturnCallBack callback);
// Sends a copy of param whose reply reaches callback, a void (*)(int status, const
// std::wstring& reply), through the dispatcher under 7003. 0 sent, -1 not sent.
QUOREL_SDK_API int AsyncClientHTTPServer(const tagAsyncClientHTTPServerParam& param, void* callback);

// Log upload and feedback on the calling thread. An empty param.token is replaced by the
// account's current token in the caller's record before sending; a given one is sent as is.
QUOREL_SDK_API int syncUploadLogFileRequest(tagUploadLogRequestParam& param, tagUploadLogRequestRet& ret);
QUOREL_SDK_API int syncFeedback(tagFeedbackParam& param);

// The incremental upload announcement; callback filed under 3003 (null too). With a
// callback asynchronous, without one on the calling thread into rsp.
QUOREL_SDK_API int UploadFile(SyncUploadFileParam& param, SyncFileRsp& rsp, SyncFileCallback callback, void* userData);
// Incremental announcements on the calling thread; the result reaches callback before the
// export returns.
QUOREL_SDK_API int SyncUploadFile(SyncUploadFileParam& param, SyncFileCallback callback, void* userData);
QUOREL_SDK_API int SyncDownloadFile(SyncDownloadFilePara& param, SyncFileCallback callback, void* userData);
// The servlet upload of a prepared body; callback filed under 7005 (null too). With a
// callback asynchronous, without one on the calling thread into rsp.
QUOREL_SDK_API int UploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp,
                                 SyncUploadServletCallback callback, void* userData);
// Servlet transfers on the calling thread, the result through callback before returning;
// callback filed under 7005 (upload) and 7006 (download), a null one too.
QUOREL_SDK_API int SyncUploadServlet(const SyncUploadServletPara& para, SyncUploadServletCallback callback,
                                     void* userData);
QUOREL_SDK_API int SyncDownloadServlet(const SyncDownloadServletPara& para, SyncDownloadServletCallback callback,
                                       void* userData);
