/*
 * Issues a folder rename and completes it from the library's callback. Execute passes the task as
 * userData; the callback recovers it, copies the reply and finishes it.
 */
#include "Cache/Manager/CUpdateCatalog.h"

#include "Cache/Manager/ICatalogEditService.h"
#include "Log/Log.h"

TaskExecResult CUpdateCatalog::Execute(ICatalogEditService& service) {
  MGR_LOG(CLog::kInfo, L"CUpdateCatalog::Execute", L"[UpdateFolder] Do Update.");
  param.MSISDN = accountText;
  const int rc = service.UpdateCatalogInfo(param, ret, &updateCtlCallback, this);
  if (rc != 0) MGR_LOG(CLog::kError, L"CUpdateCatalog::Execute", L"[UpdateFolder] Call SDK Fail, Code:%d", rc);
  // Finishes the task only for a nonzero status; otherwise the callback does.
  return FailedAtOnce(rc);
}

void CUpdateCatalog::updateCtlCallback(int result, const tagUpdateCatalogInfoRet& reply) {
  MGR_LOG(CLog::kInfo, L"CUpdateCatalog::updateCtlCallback", L"[UpdateFile] SDK Complete.");
  CUpdateCatalog* task = FromRecord<CUpdateCatalog>(reply);
  // Copied before Finish, after which the task may be gone.
  task->ret.dirEtag = reply.dirEtag;
  task->ret.catalogName = reply.catalogName;
  task->Finish(result);
}
