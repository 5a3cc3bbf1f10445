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
  // A pause-all cancels the automatic retries still pending.
  if (pauseAllEvent_.IsSet()) retryPending_.store(0);
  if (retryPending_.load() == 0) return;
  if (clock_.Wait(exit_, kRetryDelayMs)) return;
  PostEventMessage(WM_TMGR_RETRY_FAILED);
}
