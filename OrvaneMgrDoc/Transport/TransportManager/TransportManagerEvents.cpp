#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"

CTMgrEventProcesser::Handlers CTransportManager::EventHandlers() {
  CTMgrEventProcesser::Handlers handlers;
  handlers.refreshTotals = [this] { RefreshTotals(); };
  return handlers;
}

bool CTransportManager::StartEventProcesser() {
  if (eventProcesser_.Start()) return true;
  TMGR_LOG(CLog::kError, L"CTransportManager::InitWorkThread", L"事件处理线程创建失败！");
  return false;
}

bool CTransportManager::QueueDelTaskEvents(std::vector<ShareDelRequest> requests) {
  eventProcesser_.QueueDelTaskEvents(requests);
  return eventProcesser_.PostThreadMessage(WM_TMGR_DEL_TASK_ELEMENT);
}
