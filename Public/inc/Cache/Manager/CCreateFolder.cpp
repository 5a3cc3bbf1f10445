/*
 * Issues Mkdir with the task as its context; the callback stores the folder record before Finish,
 * after which the task may be gone.
 */
#include "Cache/Manager/CCreateFolder.h"

#include "Cache/Manager/ICatalogEditService.h"

TaskExecResult CCreateFolder::Execute(ICatalogEditService& service) {
  return FailedAtOnce(service.Mkdir(param, &MkdirCallback, this));
}

void CCreateFolder::MkdirCallback(int result, const tagCreateCatalogRet& reply) {
  CCreateFolder* task = FromRecord<CCreateFolder>(reply);
  task->ret.catalogInfo = reply.catalogInfo;
  task->Finish(result);
}
