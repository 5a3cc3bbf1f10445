#pragma once

// Upload and download task exports of libQuorelSdk.so.
//
// An upload runs in two steps: uploadFileRequest / SyncUploadFileRequest announce the files
// and give the task id and data address, then the caller builds the data request's header
// lines (makeUploadFileHttpHeader) into a tagTaskInfo it owns and hands it to uploadFile. A
// download hands its task, its header lines from makeDownloadFileHttpHeader, to
// downloadFile. The task stays the caller's and must live until its finished event is set;
// progress and the outcome arrive through the task, not through an operation code.
//
// Results: the service operation's status; -1 for a refused argument or a caught failure.
// Callbacks run on the HTTP layer's threads with records valid only during the call.

#include <string>
#include <vector>

#include "QuorelSdk/SdkExport.h"
#include "server/src/task/TaskInfo.h"
#include "server/src/transfer/UploadAndDownloadRecords.h"

// Upload step 1, asynchronous: the reply reaches callback (filed under 3000, a null one
// too). The transfer class is brought up to the current session first, with param.deviceID
// as the device id when it is not empty.
QUOREL_SDK_API int uploadFileRequest(const tagPcUploadFileRequestParam& param,
                                     RequestCallback<tagPcUploadFileRequestRet> callback);
// Upload step 1 on the calling thread, into ret; the same session refresh.
QUOREL_SDK_API int SyncUploadFileRequest(const tagPcUploadFileRequestParam& param, tagPcUploadFileRequestRet& ret);
// The header lines of an upload data request, with the current token.
QUOREL_SDK_API void makeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                             tagMakeUploadFileHttpHeaderRet& ret);
// Upload step 2: appends the line "x-app-sessionid: <id>" to task->m_strHeader when there is
// an application-lock session, then starts the transfer. Every call appends again, so
// callers build the header text anew for each attempt. -1, task untouched, for a null task
// and for a stopped one (no finished event, the event set, or STATUS_STOP).
QUOREL_SDK_API int uploadFile(tagTaskInfo* task);
// The account's server-side upload tasks; callback filed under 3001 (a null one too). With
// a callback the list reaches it; without one the request runs on the calling thread and
// only its status returns.
QUOREL_SDK_API int getUploadTask(const std::wstring& account, UploadTaskCallback callback);
// The tasks para names (all without names): with a callback (filed under 3001)
// asynchronous, without one on the calling thread into tasks.
QUOREL_SDK_API int getUploadTaskInfoN(const tagSyncUploadTaskInfoPara& para, std::vector<tagUploadTaskInfo>& tasks,
                                      UploadTaskCallback callback);
// Deletes a server-side upload task, asynchronously; callback filed under 3002 (a null one too).
QUOREL_SDK_API int delUploadTask(const std::wstring& account, const std::wstring& taskID, const std::wstring& fileName,
                                 const std::wstring& path, DelUploadTaskCallback callback);
// The same on the calling thread; registers nothing.
QUOREL_SDK_API int SyncDelUploadTask(const std::wstring& account, const std::wstring& taskID,
                                     const std::wstring& fileName, const std::wstring& path);
// The header lines of a download data request.
QUOREL_SDK_API void makeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                               tagMakeDownloadFileHttpHeaderRet& ret);
// Appends "x-access-token:<token>" and "x-app-sessionid: <id>" (also with an empty id) to
// task->m_strHeader when task->m_strUrl is a trusted service address (HTTPS to a configured
// host, CTransferAddress::IsTrusted), and starts the download; an address elsewhere gets
// neither line, and neither does a host the service redirects the download to unless it is
// trusted too (a redirect from https to http fails the task). -1 for a null task, and,
// nothing sent, for a header with a credential line of its own (an Authorization line such
// as makeDownloadFileHttpHeader's, a token or session line) to an address that is not
// trusted. The file never grows past the task's total size.
QUOREL_SDK_API int downloadFile(tagTaskInfo* task);
// Starts the download with the task's own header lines only: no token, no session line,
// whatever the address. For files of hosts the service does not guard, such as packages.
// -1 as for downloadFile.
QUOREL_SDK_API int downloadPublicFile(tagTaskInfo* task);
