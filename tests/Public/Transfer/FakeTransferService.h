#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Transfer/ITransferService.h"
#include "server/src/task/TaskInfo.h"

// The service side of the transfer tasks for their tests: a fixed account, a record of the
// calls and scripted answers. Any thread.
class FakeTransferService : public ITransferService {
 public:
  std::wstring CurrentAccount() override { return account; }

  int DelUploadTask(const std::wstring& acct, const std::wstring& taskId, const std::wstring& fileName,
                    const std::wstring& path, DelUploadTaskCallback callback) override {
    std::lock_guard<std::mutex> hold(lock_);
    deletes.push_back(acct + L"|" + taskId + L"|" + fileName + L"|" + path);
    deleteCallbacks.push_back(callback);
    return 0;
  }

  int GetUploadTaskInfoN(const tagSyncUploadTaskInfoPara& para, std::vector<tagUploadTaskInfo>& tasks,
                         UploadTaskCallback callback) override {
    std::lock_guard<std::mutex> hold(lock_);
    queries.push_back(para);
    queryCallbacks.push_back(callback);
    tasks = queryAnswer;
    return queryResult;
  }

  void MakeDownloadFileHttpHeader(const tagMakeDownloadFileHttpHeaderParam& param,
                                  tagMakeDownloadFileHttpHeaderRet& ret) override {
    ret.strHeader = L"Range:bytes=" + param.rangeStart + L"-" + param.rangeEnd + L"\r\n";
  }

  // Records the request, then lets downloadAnswer act on the task (when set).
  int DownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      downloads.push_back(param);
    }
    if (downloadAnswer) downloadAnswer(param, *task);
    return downloadResult;
  }

  int SyncUploadFileRequest(const tagPcUploadFileRequestParam& param, tagPcUploadFileRequestRet& ret) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      uploadRequests.push_back(param);
    }
    ret = uploadRequestAnswer;
    return uploadRequestResult;
  }

  // The range and the task id, one per line, so that tests can read them back.
  void MakeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                tagMakeUploadFileHttpHeaderRet& ret) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      uploadHeaders.push_back(param);
    }
    ret.strHeader = L"Range:" + param.rangeType + L"," + param.rangeStart + L"-" + param.rangeEnd + L"/" +
                    param.contentSize + L"\r\nUploadtaskID:" + param.uploadTaskID + L"\r\nContent-Length:" +
                    param.contentLength + L"\r\n";
  }

  // Records the task's address, header and start position, then lets uploadAnswer act on
  // the task (when set).
  int UploadFile(tagTaskInfo* task) override {
    tagTaskProgress* progress = task->LockProgress();
    const std::uint64_t start = progress->nDoneSize;
    task->UnlockProgress();
    {
      std::lock_guard<std::mutex> hold(lock_);
      uploads.push_back(task->m_strUrl + L"|" + task->m_strHeader);
      uploadStarts.push_back(start);
    }
    if (uploadAnswer) uploadAnswer(*task);
    return uploadResult;
  }

  // Records the announcement; writes summary into its checksum file and answers
  // syncAnswer with that file as checkSumFile.
  int SyncUploadFile(SyncUploadFileParam& param, SyncFileRsp& rsp) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      syncRequests.push_back(param);
    }
    rsp.vecSyncRsp = syncAnswer;
    if (syncAnswer.empty() || param.vecCheckSumFile.empty()) return syncResult;
    for (tagSyncUlDlRsp& file : rsp.vecSyncRsp) file.checkSumFile = param.vecCheckSumFile[0];
    if (syncWriteSummary) syncWriteSummary(param.vecCheckSumFile[0]);
    return syncResult;
  }

  // Records the parameters and the body as it was when posted.
  int UploadServlet(const SyncUploadServletPara& para, SyncUploadServletRsp& rsp) override {
    std::lock_guard<std::mutex> hold(lock_);
    servlets.push_back(para);
    if (servletSeesBody) servletSeesBody(para.bodyFile);
    rsp.contentID = servletContentId;
    return servletResult;
  }

  // Records the request and answers with the next of createAnswers (0 and an empty record
  // once they are used up).
  int SyncCreateCatalogExt(const tagCreateCatalogParam& param, tagCreateCatalogRet& ret) override {
    std::lock_guard<std::mutex> hold(lock_);
    creates.push_back(param);
    if (creates.size() > createAnswers.size()) return 0;
    ret.catalogInfo = createAnswers[creates.size() - 1].second;
    return createAnswers[creates.size() - 1].first;
  }

  std::wstring account = L"13800000000";
  int downloadResult = 0;
  std::function<void(const DOWNLOADPARA&, tagTaskInfo&)> downloadAnswer;
  std::vector<DOWNLOADPARA> downloads;

  tagPcUploadFileRequestRet uploadRequestAnswer;
  int uploadRequestResult = 0;
  std::vector<tagPcUploadFileRequestParam> uploadRequests;
  int uploadResult = 0;
  std::function<void(tagTaskInfo&)> uploadAnswer;
  std::vector<std::wstring> uploads;  // "url|header"
  std::vector<tagMakeUploadFileHttpHeaderParam> uploadHeaders;
  std::vector<std::uint64_t> uploadStarts;  // the start position of each upload
  std::vector<std::pair<int, tagCatalogInfo>> createAnswers;
  std::vector<tagCreateCatalogParam> creates;
  std::vector<tagSyncUlDlRsp> syncAnswer;
  int syncResult = 0;
  std::function<void(const std::wstring& checksumFile)> syncWriteSummary;
  std::vector<SyncUploadFileParam> syncRequests;
  int servletResult = 0;
  std::wstring servletContentId;
  std::function<void(const std::wstring& bodyFile)> servletSeesBody;
  std::vector<SyncUploadServletPara> servlets;
  std::vector<tagUploadTaskInfo> queryAnswer;
  int queryResult = 0;

  std::vector<std::wstring> deletes;  // "account|task id|file name|path"
  std::vector<DelUploadTaskCallback> deleteCallbacks;
  std::vector<tagSyncUploadTaskInfoPara> queries;
  std::vector<UploadTaskCallback> queryCallbacks;

 private:
  std::mutex lock_;
};
