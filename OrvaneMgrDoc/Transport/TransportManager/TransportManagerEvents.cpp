/*
 * Connects the event thread to the manager: its handlers call back into this object, and a delete
 * request is queued first and then announced with a message.
 */
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"

CTMgrEventProcesser::Handlers CTransportManager::EventHandlers() {
  CTMgrEventProcesser::Handlers handlers;
  handlers.delTaskElements = [this](std::vector<DelTaskElementRequest> requests) { SyncDelTaskElement(requests); };
  handlers.refreshTotals = [this] { RefreshTotals(); };
  handlers.retryFailed = [this] { AutoRetryFailedItems(); };
  return handlers;
}

bool CTransportManager::StartEventProcesser() {
  if (eventProcesser_.Start()) return true;
  TMGR_LOG(CLog::kError, L"CTransportManager::InitWorkThread", L"事件处理线程创建失败！");
  return false;
}

bool CTransportManager::QueueDelTaskEvents(std::vector<ShareDelRequest> requests) {
  // Queued before the post, so the requests are already there when the thread handles the message.
  eventProcesser_.QueueDelTaskEvents(requests);
  return eventProcesser_.PostThreadMessage(WM_TMGR_DEL_TASK_ELEMENT);
}
