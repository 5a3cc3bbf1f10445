#pragma once

#include <string>
#include <vector>

#include "plat/Export.h"
#include "server/src/transfer/OfflineRecords.h"
#include "server/src/transfer/UploadAndDownloadRecords.h"

struct tagTaskInfo;

// The transfer class: the first steps of uploads and downloads, the header lines of their
// data requests, server-side upload tasks, and the incremental transfers (announcements,
// servlet upload of a multipart delta body, servlet download of byte ranges). Service
// requests go to base address + "/devapp/IUploadAndDownload"; servlet requests to the
// address the caller gives. All members are static; the class is never instantiated.
//
// Results: 0 success; -1 before Init (-2 for the incremental announcements; nothing sent, no
// callback) and for an asynchronous request the engine refused (no callback follows); a
// failed synchronous exchange's transport code; -50 a reply without "result" or without its
// mandatory payload; otherwise the server's resultCode. A "result" without resultCode counts
// as 0 and its payload is not read.
//
// Credentials go only to trusted transfer addresses (TransferAddress.h): a reader that hands
// out an upload or servlet address refuses a reply whose address is not trusted (-50), and
// a download whose header block carries an Authorization line is started only towards a
// trusted address (the task fails otherwise).
//
// Synchronous calls block the calling thread in the HTTP layer. Asynchronous replies are
// read on an engine thread; callbacks run there with records that live only for the call.
// Every download writes through the engines' truncating transfers: a target that exists is
// cut to the bytes done before the first byte is written.
class ORVANE_EXPORT CIUploadAndDownload {
 public:
  CIUploadAndDownload() = delete;

  // Stores the base address and builds the header block; the last call wins. Logs the user
  // and the address, never the token. Any thread. Hooked into CAas::InitServer.
  static void InitIUploadAndDownload(const std::wstring& user, const std::wstring& baseUrl,
                                     const std::wstring& token, const std::wstring& deviceId,
                                     const std::wstring& sessionId);

  // --- Uploads ---
  // Announces files. Asynchronous (code 3000) with ret.lpFunction as callback.
  static int PcUploadFileRequest(const tagPcUploadFileRequestParam& param, tagPcUploadFileRequestRet& ret,
                                 bool async);
  // Appends the new contents to ret; -50 also without "uploadResult" and for an untrusted
  // "redirectionUrl".
  static int ParsePcUploadFileRequest(const std::wstring& reply, tagPcUploadFileRequestRet& ret);
  static void PcUploadFileRequestCallBack(const std::wstring& reply, int status, void* callback);
  // The header lines of an upload data request, with the current token (CAas::GetToken).
  // Control characters in the values become %XX, so no value can start a line of its own.
  static void MakeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                       tagMakeUploadFileHttpHeaderRet& ret);
  // Asynchronous (code 3001) when a callback is given. Synchronous: the transport code, else
  // the reader's result.
  static int syncUploadTaskInfo(const tagSyncUploadTaskInfoPara& param, std::vector<tagUploadTaskInfo>& tasks,
                                UploadTaskCallback callback);
  static void getUploadTaskCallback(const std::wstring& reply, int status, void* callback);
  // Appends the tasks; -50 when a task's "uploadURL" is not trusted (nothing appended).
  static int ParseGetPcUploadTaskRequest(const std::wstring& reply, std::vector<tagUploadTaskInfo>& tasks);
  // Asynchronous (code 3002) when async is set.
  static int delUploadTask(const std::wstring& account, const std::wstring& taskID, const std::wstring& fileName,
                           const std::wstring& path, DelUploadTaskCallback callback, bool async);
  static void delUploadTaskCallback(const std::wstring& reply, int status, void* callback);
  // resultCode's value into result and as the result; -1 without "result".
  static int ParseGetPcDelTaskRequest(const std::wstring& reply, int& result);

  // --- Downloads ---
  // Both steps for a task the caller prepared (header block set, file open). Sent also
  // before Init. The task ends in one of three ways: refused (-1, STATUS_FAILED and its
  // event set unless it had already finished), first step failed (STATUS_FAILED, reply text,
  // event set; the synchronous form returns 0), or handed to an engine. Asynchronous: the
  // first step's reply starts the data request on an engine thread.
  static int pcDownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task, bool async);
  // The reply's "String" into url; 1 when it is empty.
  static int ParseDownloadResponse(const std::wstring& reply, std::wstring& url);
  static int ResponseCode(const std::wstring& reply);
  // Asynchronous (code 7001) when async is set; synchronous calls the callback (when given)
  // before returning. Sent also before Init.
  static int getDownloadUrl(const DOWNLOADPARA& param, RequestCallback<RealUrls> callback, bool async);
  // Asynchronous (code 7002) with ret.lpFunction as callback.
  static int downloadRequest(const tagDownloadRequestParam& param, tagDownloadRequestRet& ret, bool async);
  static int ParseDownloadRequest(const std::wstring& reply, tagDownloadRequestRet& ret);
  // Downloads a content to localPath and reports on a registered watcher thread: callback
  // with 0 when done, -1 otherwise. -1 without a callback when the first step was refused.
  static int downloadFileEx(const std::wstring& msisdn, const std::wstring& contentID, const std::wstring& path,
                            const std::wstring& localPath, DownloadFileExCallback callback);
  // The header lines of a download data request, followed by the class's header block.
  static void MakeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                         tagMakeDownloadFileHttpHeaderRet& ret);

  // --- Incremental transfers ---
  // Announces files for a delta upload. The reply's checksum list of each file is decoded
  // into param.vecCheckSumFile, in order. Asynchronous (code 3003) when async is set: the
  // callback receives the records, the paths and the user data.
  static int syncUploadFile(const SyncUploadFileParam& param, SyncFileRsp& rsp, SyncFileCallback callback,
                            bool async, void* userData);
  static int syncUploadFile_Old(const SyncUploadFileParam& param, SyncFileCallback callback, bool async,
                                void* userData);
  // rsp's records supply the checksum file paths and are replaced by the reply's.
  static int ParseSyncUploadFile(const std::wstring& reply, SyncFileRsp& rsp);
  static int ParseSyncDownloadFile(const std::wstring& reply, SyncFileRsp& rsp);
  // Always synchronous: the transport code (no callback), else the reader's result, also
  // handed to the callback when given.
  static int syncDownloadFile(const SyncDownloadFilePara& param, SyncFileCallback callback, bool async,
                              void* userData);
  // Posts the prepared body file unchanged (below 2 GiB; -1 when it cannot be read whole,
  // is larger, or the boundary holds a quote or control character). Needs no Init.
  // Asynchronous (code 7005) when async is set; synchronous: the transport code, else the
  // reader's result.
  static int SyncUploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp,
                               SyncUploadServletCallback callback, bool async, void* userData);
  static int SyncUploadServlet_Old(const SyncUploadServletPara& para, SyncUploadServletCallback callback,
                                   bool async, void* userData);
  // An empty reply: 0, record untouched; without "syncUploadRsp": -1.
  static int ParseSyncUploadResponse(std::wstring reply, SyncUploadServletRsp& rsp);
  // Downloads the ranges into localPath. The result is 0 when the transfer succeeded, else
  // its state flags (0x11 when it was not sent), also handed to the callback when given.
  // Asynchronous when async is set: the transfer runs on a registered worker, which calls
  // the callback; 0 when the worker started, -1 otherwise (no callback).
  static int SyncDownloadServlet(const SyncDownloadServletPara& para, SyncDownloadServletCallback callback,
                                 bool async, void* userData);

  // --- Offline tasks, log upload and feedback ---
  // Offline tasks are sent also before Init (the engine refuses the empty address).
  // Asynchronous (codes 4001, 4002, 4003) with ret.lpFunction as callback. Synchronous: the
  // reply's result code, -50 for a failed exchange (its empty reply); the list appends to
  // ret.vecOffline.
  static int addOffLineTask(const ADDOFFLINEPARA& param, ADDOFFLINERET& ret, bool async);
  static int getOffLine(const GETOFFLINEPARA& param, GETOFFLINERET& ret, bool async);
  static int updateOffLineTask(const UPDATEOFFLINEPARA& param, UPDATEOFFLINERET& ret, bool async);
  // Appends the tasks of "array"; 0 also without it, 1 when their number is not the
  // announced "length" (the tasks read stay appended).
  static int ParseGetOfflineResponse(const std::wstring& reply, std::vector<OFFLINE>& tasks);
  // Synchronous only (-1 when async is set, nothing sent). The form's values go out
  // percent-encoded, and only over HTTPS to a trusted host (TransferAddress.h), since they
  // carry the account's token: -1 otherwise, nothing sent.
  static int UploadLogFileRequest(const tagUploadLogRequestParam& param, tagUploadLogRequestRet& ret, bool async);
  static int FeedBack(const tagFeedbackParam& param, bool async);
  // The feedback service's code: 0 for "0", -1 without "root" or "code" and for a code that
  // does not read as a non-zero number, else its value. The log upload's reader fills ret
  // only with code "0" and a "result" whose "url", when present, is trusted (-1 otherwise).
  static int ParseUploadLogFileRequest(const std::wstring& reply, tagUploadLogRequestRet& ret);
  static int ParseFeedBack(const std::wstring& reply);

 private:
  static std::wstring GetHttpHeader();
  static void downloadFstStepCallback(const std::wstring& reply, const std::string& bytes, int status, void* task,
                                      void* unused, const std::wstring& headers);
  static int download(tagTaskInfo* task, bool async);
  static unsigned CheckdownloadFileExProc(void* watcher);
  static bool readFile(const std::wstring& path, std::string& buffer);
  static int RunSyncDownloadServlet(const SyncDownloadServletPara& para, SyncDownloadServletCallback callback,
                                    void* userData);
};
