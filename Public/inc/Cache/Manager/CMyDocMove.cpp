/*
 * Moves folders and files together in one Move call, so a single callback finishes the task with
 * its result.
 */
#include "Cache/Manager/CMyDocMove.h"

#include "Cache/Manager/ICatalogEditService.h"
#include "Log/Log.h"

TaskExecResult CMyDocMove::Execute(ICatalogEditService& service) {
  MGR_LOG(CLog::kInfo, L"CMyDocMove::Execute", L"Do Move.");
  if (param.catalogInfoList.empty() && param.contentInfoList.empty()) {
    MGR_LOG(CLog::kError, L"CMyDocMove::Execute", L"选择的内容为空.");
    // An empty selection ends with status 0 and no service call, whereas an empty copy in
    // CMyDocCopy ends with -1.
    Finish(0);
    return {0, 0};
  }
  const int rc = service.Move(param, &MyDocMoveCallback, this);
  if (rc != 0) MGR_LOG(CLog::kError, L"CMyDocMove::Execute", L"[Move] Call SDK Fail, Code:%d", rc);
  return FailedAtOnce(rc);
}

void CMyDocMove::MyDocMoveCallback(int result, const tagMoveContentCatalogRet& ret) {
  MGR_LOG(CLog::kInfo, L"CMyDocMove::MyDocMoveCallback", L"[Move] SDK Complete.");
  FromRecord<CMyDocMove>(ret)->Finish(result);
}
