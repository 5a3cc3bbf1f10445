/*
 * Issues a file rename and completes it from the library's callback, which finds the task through
 * the reply's user data. A call that fails at once is finished by Execute instead.
 */
#include "Cache/Manager/CUpdateFile.h"

#include "Cache/Manager/ICatalogEditService.h"
#include "Log/Log.h"

TaskExecResult CUpdateFile::Execute(ICatalogEditService& service) {
  MGR_LOG(CLog::kInfo, L"CUpdateFile::Execute", L"[UpdateFile] Do Update.");
  const int rc = service.UpdateFile(param, ret, &updateFileCallback, this);
  if (rc != 0) MGR_LOG(CLog::kError, L"CUpdateFile::Execute", L"[UpdateFile] Call SDK Fail, Code:%d", rc);
  return FailedAtOnce(rc);
}

void CUpdateFile::updateFileCallback(int status, tagUpdateContentInfoRet* reply) {
  MGR_LOG(CLog::kInfo, L"CUpdateFile::updateFileCallback", L"[UpdateFile] SDK Complete.");
  if (reply == nullptr) return;
  CUpdateFile* task = FromRecord<CUpdateFile>(*reply);
  // The reply fields must be in place before Finish publishes the task as done.
  task->ret.fileEtag = reply->fileEtag;
  task->ret.contentName = reply->contentName;
  task->Finish(status);
}
