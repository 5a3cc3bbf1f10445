/*
 * Runs a share copy to its end inside Execute and builds the task from an order. As no callback
 * follows, Execute fills message or the kept item's id before it calls Finish.
 */
#include "Cache/Manager/CShareCopyTo.h"

#include "Cache/Manager/ICatalogEditService.h"

TaskExecResult CShareCopyTo::Execute(ICatalogEditService& service) {
  tagCopyContentCatalogRet ret;
  const int rc = service.SyncCopy(param, ret);
  if (rc != 0) {
    message = L"共享转存错误（Quorel_SDK::SyncCopy）!!! SDK错误码：" + std::to_wstring(rc);
  } else if (keep && !keptItems.empty() && !ret.array.empty()) {
    // An empty reply leaves the kept record with the id it had.
    keptItems.front().id = ret.array.front();
  }
  Finish(rc);  // the last touch: the cache thread may free the task from here on
  return {0, rc};
}

std::unique_ptr<CShareCopyTo> MakeShareCopyTask(const ShareCopyOrder& order, const std::wstring& account) {
  auto task = std::make_unique<CShareCopyTo>();
  task->param.msisdn = account;
  task->param.newCatalogID = order.destinationId;
  task->param.catalogInfoList = order.catalogIds;
  task->param.contentInfoList = order.contentIds;
  task->replyWindow = order.resultWindow;
  task->keep = order.keep;
  // Without keep the list stays empty, and Execute changes no record.
  if (order.keep) task->keptItems.push_back(order.item);
  return task;
}
