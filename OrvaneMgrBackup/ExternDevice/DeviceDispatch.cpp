// The dispatch thread of the device backup: runnable items' tasks taken one at a time, a
// folder run on the thread itself, an upload handed to the device pool.

#include "ExternDevice/CExternDeviceCtrl.h"
#include "ExternDevice/CExternDeviceManager.h"
#include "ExternDeviceUploadTask/CExternDeviceUploadTask.h"
#include "FTLPool/FTLPool.h"
#include "FTLPool/RunBackupTask.h"
#include "Log/Log.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"

bool CExternDeviceCtrl::BackupTask_wait_and_pop(std::unique_ptr<CAutoBackupTask>& task, plat::StopSignal& stop) {
  {
    std::lock_guard<std::mutex> hold(m_manager.m_csItems);
    for (auto& [sn, item] : m_manager.m_mapItems) {
      tagBackupTask record;
      if (!item.Ready() || !item.PopTask(record)) continue;
      if (record.TASK_TYPE != BACKUP_TASK_UPLOAD && record.TASK_TYPE != BACKUP_TASK_DIR) {
        // No task object runs it: it fails once instead of being taken again and again.
        MGR_LOG(CLog::kError, L"CExternDeviceCtrl::BackupTask_wait_and_pop",
                L"创建备份任务对象实例失败! TaskType:[%d],FilePath:[%s]", record.TASK_TYPE, record.FILE_NAME);
        item.FailTask(record);
        continue;
      }
      task = std::make_unique<CExternDeviceUploadTask>(*m_manager.m_setup.app, m_manager.m_setup.processor, m_manager,
                                                       record);
      item.AddRunning(ExternTaskKey(record), task.get());
      return true;
    }
  }
  m_manager.m_clock.WaitAny({&m_manager.m_evtTask, &stop.StopEvent()}, plat::INFINITE);
  return false;
}

void CExternDeviceManager::TaskScheduleThread(plat::StopSignal& stop) {
  CExternDeviceCtrl ctrl(*this);
  while (!stop.Requested()) {
    std::unique_ptr<CAutoBackupTask> task;
    if (!ctrl.BackupTask_wait_and_pop(task, stop)) continue;
    if (task->CopyTask().TASK_TYPE == BACKUP_TASK_DIR) {
      ExecuteDirTask(std::move(task), stop);
    } else {
      SubmitToPool(std::move(task), stop);
    }
  }
}

void CExternDeviceManager::ExecuteDirTask(std::unique_ptr<CAutoBackupTask> task, plat::StopSignal& stop) {
  RunBackupTask(*task, m_clock, kSchedulerPace, stop.StopEvent());
}

// A task the pool refuses goes back to its item's pending tasks, to be taken again once the
// pool took a job (or after kRefusedWaitMs), instead of being lost with its item waiting.
void CExternDeviceManager::SubmitToPool(std::unique_ptr<CAutoBackupTask> task, plat::StopSignal& stop) {
  if (m_pPool == nullptr) {
    if (m_setup.pool == nullptr) m_ownPool = std::make_unique<backup::FTLPool>(m_clock);
    m_pPool = m_setup.pool != nullptr ? m_setup.pool : m_ownPool.get();
  }
  const tagBackupTask record = task->CopyTask();
  const CAutoBackupTask* object = task.get();
  if (m_pPool->AddTask(task) == 0) {
    {
      std::lock_guard<std::mutex> hold(m_csItems);
      auto it = m_mapItems.find(record.BACKUP_DIR);
      if (it != m_mapItems.end()) {
        it->second.ForgetRunning(ExternTaskKey(record), object);
        tagBackupTask waiting = record;
        waiting.TASK_STATE = BACKUP_TASK_WAITING;
        it->second.PutBackTask(waiting, false);
      }
    }
    task.reset();
    m_clock.WaitAny({&m_pPool->JobTaken(), &stop.StopEvent()}, kRefusedWaitMs);
    m_evtTask.Set();
    return;
  }
  for (;;) {
    int running = 0;
    int waiting = 0;
    m_pPool->GetTaskCount(running, waiting);
    if (waiting < kMaxWaitingJobs || stop.WaitFor(kThrottleMs, m_clock)) break;
  }
}
