/*
 * Moves the items to the recycle bin through MgtVirDirInfo; the callback only passes the result to
 * Finish.
 */
#include "Cache/Manager/CDeleteFile.h"

#include "Cache/Manager/ICatalogEditService.h"
#include "Log/Log.h"
#include "StaticTable/StaticTable.h"

TaskExecResult CDeleteFile::Execute(ICatalogEditService& service) {
  MGR_LOG(CLog::kInfo, L"CDeleteFile::Execute", L"[Delete] Do Delete.");
  // This and the target are set on each run, replacing whatever the task's maker put there.
  param.opr = 2;
  param.virCatalogID = RECYCLE_BIN_ID;
  const int rc = service.MgtVirDirInfo(param, &deleteFileCallback, this);
  // Reads only the local rc, as the callback may already have finished the task.
  if (rc != 0) MGR_LOG(CLog::kError, L"CDeleteFile::Execute", L"[Delete] Call SDK Fail, Code:%d", rc);
  return FailedAtOnce(rc);
}

void CDeleteFile::deleteFileCallback(int result, const MgtVirDirInfoRsp& reply) {
  MGR_LOG(CLog::kInfo, L"CDeleteFile::deleteFileCallback", L"[Delete] SDK Complete.");
  FromRecord<CDeleteFile>(reply)->Finish(result);
}
