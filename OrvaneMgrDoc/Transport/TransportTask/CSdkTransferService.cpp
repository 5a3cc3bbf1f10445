#include "Transport/TransportTask/CSdkTransferService.h"

#include "Login/CLogin.h"
#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkTransfer.h"

std::wstring CSdkTransferService::CurrentAccount() {
  CLogin* login = CLogin::GetInstance();
  return login ? login->GetCurAccount() : std::wstring();
}

int CSdkTransferService::DelUploadTask(const std::wstring& account, const std::wstring& taskId,
                                       const std::wstring& fileName, const std::wstring& path,
                                       DelUploadTaskCallback callback) {
  return delUploadTask(account, taskId, fileName, path, callback);
}

int CSdkTransferService::GetUploadTaskInfoN(const tagSyncUploadTaskInfoPara& para,
                                            std::vector<tagUploadTaskInfo>& tasks, UploadTaskCallback callback) {
  return getUploadTaskInfoN(para, tasks, callback);
}

void CSdkTransferService::MakeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                                     tagMakeDownloadFileHttpHeaderRet& ret) {
  makeDownloadFileHttpHeader(param, ret);
}

int CSdkTransferService::DownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task) {
  return pcDownloadFileRequest(param, task);
}

int CSdkTransferService::SyncUploadFileRequest(const tagPcUploadFileRequestParam& param,
                                               tagPcUploadFileRequestRet& ret) {
  return ::SyncUploadFileRequest(param, ret);
}

void CSdkTransferService::MakeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                                   tagMakeUploadFileHttpHeaderRet& ret) {
  makeUploadFileHttpHeader(param, ret);
}

int CSdkTransferService::UploadFile(tagTaskInfo* task) { return uploadFile(task); }

int CSdkTransferService::SyncUploadFile(SyncUploadFileParam& param, SyncFileRsp& rsp) {
  return ::UploadFile(param, rsp, nullptr, nullptr);
}

int CSdkTransferService::UploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp) {
  return ::UploadServlet(para, rsp, nullptr, nullptr);
}

int CSdkTransferService::SyncCreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) {
  return ::SyncCreateCatalogExt(param, ret);
}
