/*
 * Issues ModOutLink for the task; the callback keeps only the reply's String, stored before Finish
 * because the task may be gone afterwards.
 */
#include "Cache/Manager/CModifyOutLink.h"

#include "Cache/Manager/ICatalogEditService.h"

TaskExecResult CModifyOutLink::Execute(ICatalogEditService& service) {
  return FailedAtOnce(service.ModOutLink(param, ret, &ModOutLinkCallback, this));
}

void CModifyOutLink::ModOutLinkCallback(int result, const tagModOutLinkRes& reply) {
  CModifyOutLink* task = FromRecord<CModifyOutLink>(reply);
  task->ret.String = reply.String;
  task->Finish(result);
}
