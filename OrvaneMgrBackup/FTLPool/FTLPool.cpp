/*
 * Wraps each task in a CTaskJob and hands it to a thread pool whose size is settled once, in the
 * constructor. Ownership moves with the job and comes back to the caller only on refusal.
 */
#include "FTLPool/FTLPool.h"

#include <thread>

#include "AutoBackupTask/CAutoBackupTask.h"
#include "FTLPool/CTaskJob.h"
#include "Log/Log.h"
#include "Transfer/TmgrConfig.h"

namespace backup {

FTLPool* FTLPool::GetInstance() {
  static FTLPool pool(plat::SystemClock());
  return &pool;
}

FTLPool::FTLPool(plat::Clock& clock) : clock_(clock), pool_(clock) {
  const int configured = ReadTmgrInt(L"BKPoolThreadNum", 0);
  const int limit = ThreadLimit(configured, std::thread::hardware_concurrency());
  pool_.Start(limit);
  MGR_LOG(CLog::kInfo, L"FTLPool::FTLPool", L"自动备份线程池最大可运行线程数:%d", limit);
}

FTLPool::~FTLPool() { Stop(kStopWaitMs); }

int FTLPool::ThreadLimit(int configured, unsigned processors) {
  if (configured != 0) return configured;
  // With 0 configured, 8 processors give 8 threads; 1, or a count of 0 when the system cannot
  // tell, gives 2.
  return processors <= 1 ? 2 : static_cast<int>(processors);
}

int FTLPool::AddTask(std::unique_ptr<CAutoBackupTask>& task) {
  if (!task) return 0;
  auto job = std::make_unique<CTaskJob>(std::move(task), clock_);
  CTaskJob* taskJob = job.get();
  std::unique_ptr<CFJobBase> queued = std::move(job);
  if (pool_.AddJob(queued) == CFThreadPool::kSubmitted) return 1;
  // A refused job is still held by queued, so taskJob is valid here; after a successful AddJob it
  // must not be used.
  task = taskJob->ReleaseTask();
  return 0;
}

void FTLPool::GetTaskCount(int& running, int& waiting) { pool_.GetTaskCount(running, waiting); }

bool FTLPool::Stop(plat::DWORD ms) { return pool_.Stop(ms); }

}  // namespace backup
