// The restore thread: rebuilds the tables from the user's store, then watches for the
// moments the engine runs out of work.
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"

void CTransportManager::LoadLastTaskProc() {
  LoadFinishedItems();
  LoadLastTask();
  lastTaskLoaded_.Set();
  while (WaitSignal(allDone_)) OnAllDone();
  TMGR_LOG(CLog::kInfo, L"CTransportManager::LoadLastTaskProc", L"程序关闭，退出加载上次任务线程!");
}

void CTransportManager::OnAllDone() {
  SendTimelineEvents();
  if (seams_.refreshDiskSpace) seams_.refreshDiskSpace();
  AwaitTheService();
  // A pause-all cancels the automatic retries still pending.
  if (pauseAllEvent_.IsSet()) retryPending_.store(0);
  if (retryPending_.load() == 0) return;
  if (clock_.Wait(exit_, kRetryDelayMs)) return;
  PostEventMessage(WM_TMGR_RETRY_FAILED);
}

// Items that failed for want of the service go on once it answers again: a service that is
// gone or silent is asked again and again, a light request at a time, until it answers
// or no such item is left.
void CTransportManager::AwaitTheService() {
  if (!seams_.serviceAnswers) return;
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(itemLock_);
      if (UnansweredItemsLocked(false).empty()) return;
    }
    if (clock_.Wait(exit_, kServiceProbeMs)) return;
    if (!seams_.serviceAnswers()) continue;
    TMGR_LOG(CLog::kInfo, L"CTransportManager::AwaitTheService", L"服务恢复应答，重试因无法连接而失败的任务项");
    RetryItemsFailedForService(false);
    return;
  }
}
