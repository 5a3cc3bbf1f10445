/*
 * Binds the transfer interface to the service library while leaving the question of who is signed
 * in open. CurrentAccount is not overridden here, so the class stays abstract and a deriving class
 * has to supply it before an object can be made. No fields are added, so these methods share no
 * state of their own.
 */
#pragma once

#include "Transfer/ITransferService.h"

// The service calls of ITransferService through the flat API of the service library; the
// account they are made for is the deriving class's (CurrentAccount).
class CSdkTransferCalls : public ITransferService {
 public:
  int DelUploadTask(const std::wstring& account, const std::wstring& taskId, const std::wstring& fileName,
                    const std::wstring& path, DelUploadTaskCallback callback) override;
  int GetUploadTaskInfoN(const tagSyncUploadTaskInfoPara& para, std::vector<tagUploadTaskInfo>& tasks,
                         UploadTaskCallback callback) override;
  void MakeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                  tagMakeDownloadFileHttpHeaderRet& ret) override;
  int DownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task) override;
  int SyncUploadFileRequest(const tagPcUploadFileRequestParam& param, tagPcUploadFileRequestRet& ret) override;
  void MakeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                tagMakeUploadFileHttpHeaderRet& ret) override;
  // Takes only the task, whereas SyncUploadFile below hands its answer back through rsp.
  int UploadFile(tagTaskInfo* task) override;
  int SyncUploadFile(SyncUploadFileParam& param, SyncFileRsp& rsp) override;
  int UploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp) override;
  int SyncCreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) override;
};
