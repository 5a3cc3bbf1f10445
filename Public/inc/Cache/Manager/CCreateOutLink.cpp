/*
 * Issues GetOutLink for the task; the callback copies links and result into the caller's request,
 * if there is one, before Finish, after which the task may be gone.
 */
#include "Cache/Manager/CCreateOutLink.h"

#include "Cache/Manager/ICatalogEditService.h"
#include "Cache/Manager/OutLinkRequest.h"

TaskExecResult CCreateOutLink::Execute(ICatalogEditService& service) {
  return FailedAtOnce(service.GetOutLink(param, &GetOutLinkCallback, this));
}

void CCreateOutLink::GetOutLinkCallback(int result, const tagGetOutLinkRet& reply) {
  CCreateOutLink* task = FromRecord<CCreateOutLink>(reply);
  if (task->request != nullptr) {
    task->request->links = reply.getOutLinkResSet;
    task->request->result = result;
  }
  task->Finish(result);
}
