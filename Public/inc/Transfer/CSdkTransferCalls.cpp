/*
 * Passes each service call straight to a free function of the service library and hands back its
 * result, keeping no state and adding no check, lock or retry. Records, results and callbacks go
 * through as the caller gave them, so their lifetimes stay the caller's concern. Some library
 * functions share a name with a method here, and those calls need the leading :: to reach the
 * library.
 */
#include "Transfer/CSdkTransferCalls.h"

#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkTransfer.h"

int CSdkTransferCalls::DelUploadTask(const std::wstring& account, const std::wstring& taskId,
                                     const std::wstring& fileName, const std::wstring& path,
                                     DelUploadTaskCallback callback) {
  return delUploadTask(account, taskId, fileName, path, callback);
}

int CSdkTransferCalls::GetUploadTaskInfoN(const tagSyncUploadTaskInfoPara& para, std::vector<tagUploadTaskInfo>& tasks,
                                          UploadTaskCallback callback) {
  return getUploadTaskInfoN(para, tasks, callback);
}

void CSdkTransferCalls::MakeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                                   tagMakeDownloadFileHttpHeaderRet& ret) {
  makeDownloadFileHttpHeader(param, ret);
}

int CSdkTransferCalls::DownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task) {
  return pcDownloadFileRequest(param, task);
}

int CSdkTransferCalls::SyncUploadFileRequest(const tagPcUploadFileRequestParam& param, tagPcUploadFileRequestRet& ret) {
  // Without the :: the name would find this method first, and the call would recurse without end.
  return ::SyncUploadFileRequest(param, ret);
}

void CSdkTransferCalls::MakeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                                 tagMakeUploadFileHttpHeaderRet& ret) {
  makeUploadFileHttpHeader(param, ret);
}

int CSdkTransferCalls::UploadFile(tagTaskInfo* task) { return uploadFile(task); }

int CSdkTransferCalls::SyncUploadFile(SyncUploadFileParam& param, SyncFileRsp& rsp) {
  // The one-argument UploadFile of this class hides the library's function of that name, so an
  // unqualified call would not compile.
  return ::UploadFile(param, rsp, nullptr, nullptr);
}

int CSdkTransferCalls::UploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp) {
  return ::UploadServlet(para, rsp, nullptr, nullptr);
}

int CSdkTransferCalls::SyncCreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) {
  return ::SyncCreateCatalogExt(param, ret);
}
