/*
 * Issues DelOutLink for the task; the callback uses the reply only to find the task and finish it.
 */
#include "Cache/Manager/CDeleteOutLink.h"

#include "Cache/Manager/ICatalogEditService.h"

TaskExecResult CDeleteOutLink::Execute(ICatalogEditService& service) {
  return FailedAtOnce(service.DelOutLink(param, &DelOutLinkCallback, this));
}

void CDeleteOutLink::DelOutLinkCallback(int result, const tagDelOutLinkRet& reply) {
  FromRecord<CDeleteOutLink>(reply)->Finish(result);
}
