#pragma once

#include "Transport/TransportTask/ITransferService.h"

// The transfer tasks' service calls through the flat API of the service library, for the
// account of the log-in object.
class CSdkTransferService : public ITransferService {
 public:
  std::wstring CurrentAccount() override;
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
  int UploadFile(tagTaskInfo* task) override;
  int SyncUploadFile(SyncUploadFileParam& param, SyncFileRsp& rsp) override;
  int UploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp) override;
  int SyncCreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) override;
};
