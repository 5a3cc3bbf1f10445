/*
 * Records the calls a transfer task makes and answers them from public fields, so a test fills in
 * the answers first, runs the task and then reads the vectors. Deletes and queries store their
 * callback at the same index as their arguments. No callback is invoked here; a test calls the
 * stored one itself to play the service's completion. One lock guards the recording.
 */
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Transport/TransportTask/ITransferService.h"
#include "server/src/task/TaskInfo.h"

// The service side of the transfer tasks for their tests: a fixed account, a record of the
// calls and scripted answers. Any thread.
class FakeTransferService : public ITransferService {
 public:
  std::wstring CurrentAccount() override { return account; }

  int DelUploadTask(const std::wstring& acct, const std::wstring& taskId, const std::wstring& fileName,
                    const std::wstring& path, DelUploadTaskCallback callback) override {
    std::lock_guard<std::mutex> hold(lock_);
    // An empty path still leaves its bar, as in "13800000000|T-1|a.txt|".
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
    // Start 0 and end 99 give "Range:bytes=0-99" with its line break.
    ret.strHeader = L"Range:bytes=" + param.rangeStart + L"-" + param.rangeEnd + L"\r\n";
  }

  // Records the request, then lets downloadAnswer act on the task (when set).
  int DownloadFileRequest(const DOWNLOADPARA& param, tagTaskInfo* task) override {
    {
      // The lock ends with this block, since downloadAnswer may block or call back into this
      // object, and std::mutex cannot be taken twice by one thread.
      std::lock_guard<std::mutex> hold(lock_);
      downloads.push_back(param);
    }
    if (downloadAnswer) downloadAnswer(param, *task);
    return downloadResult;
  }

  std::wstring account = L"13800000000";
  int downloadResult = 0;
  std::function<void(const DOWNLOADPARA&, tagTaskInfo&)> downloadAnswer;
  std::vector<DOWNLOADPARA> downloads;
  std::vector<tagUploadTaskInfo> queryAnswer;
  int queryResult = 0;

  std::vector<std::wstring> deletes;  // "account|task id|file name|path"
  std::vector<DelUploadTaskCallback> deleteCallbacks;
  std::vector<tagSyncUploadTaskInfoPara> queries;
  std::vector<UploadTaskCallback> queryCallbacks;

 private:
  std::mutex lock_;
};
