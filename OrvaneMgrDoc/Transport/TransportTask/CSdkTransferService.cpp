#include "Transport/TransportTask/CSdkTransferService.h"

#include "Login/CLogin.h"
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
