#pragma once

#include <string>
#include <vector>

#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/transfer/UploadAndDownloadRecords.h"

struct tagTaskInfo;

// The service calls of the transfer tasks, in the shape of the flat API (the same results
// and callbacks), and the signed-in account they are made for. CSdkTransferService
// forwards to the flat API and the log-in object; tests put a fake in its place. Any thread.
class ITransferService {
 public:
  virtual ~ITransferService() = default;

  // The current account (a phone number); empty when nobody is signed in.
  virtual std::wstring CurrentAccount() = 0;
  // Asynchronous; callback runs once on a thread of the service library.
  virtual int DelUploadTask(const std::wstring& account, const std::wstring& taskId, const std::wstring& fileName,
                            const std::wstring& path, DelUploadTaskCallback callback) = 0;
  // Without a callback on the calling thread, into tasks.
  virtual int GetUploadTaskInfoN(const tagSyncUploadTaskInfoPara& para, std::vector<tagUploadTaskInfo>& tasks,
                                 UploadTaskCallback callback) = 0;
  // The header lines of a download data request.
  virtual void MakeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                          tagMakeDownloadFileHttpHeaderRet& ret) = 0;
  // Starts a download into task, which must live until its finished event is set; the
  // outcome arrives through the task. 0 when started.
  virtual int DownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task) = 0;

  // Uploads. Upload step 1 on the calling thread, into ret.
  virtual int SyncUploadFileRequest(const tagPcUploadFileRequestParam& param, tagPcUploadFileRequestRet& ret) = 0;
  // The header lines of an upload data request.
  virtual void MakeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                        tagMakeUploadFileHttpHeaderRet& ret) = 0;
  // Starts the upload of task's file, which must live until its finished event is set; the
  // outcome arrives through the task. 0 when started.
  virtual int UploadFile(tagTaskInfo* task) = 0;
  // The incremental announcement on the calling thread, into rsp; the service library
  // writes each file's cloud summary to the param's checksum file.
  virtual int SyncUploadFile(SyncUploadFileParam& param, SyncFileRsp& rsp) = 0;
  // Posts a prepared multipart body on the calling thread, into rsp.
  virtual int UploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp) = 0;

  // The cloud folders of folder uploads: creates one on the calling thread, into ret.
  virtual int SyncCreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) = 0;
};
