/*
 * Puts a transfer task into a job and hands that to a CFThreadPool, which the constructor starts
 * with the limit it works out.
 */
#include "Transport/FTLPool/FTLPool.h"

#include <memory>
#include <thread>

#include "Transfer/TmgrConfig.h"
#include "Transport/FTLPool/CTaskJob.h"
#include "Transport/Records/TransportLog.h"

FTLPool* FTLPool::GetInstance() {
  static FTLPool pool(plat::SystemClock());
  return &pool;
}

FTLPool::FTLPool(plat::Clock& clock) : clock_(clock), pool_(clock) {
  const int limit = ThreadLimit(ReadTmgrInt(L"PoolThreadNum"), std::thread::hardware_concurrency());
  pool_.Start(limit);
  TMGR_LOG(CLog::kInfo, L"FTLPool::FTLPool", L"线程池最大可运行线程数:%d", limit);
}

int FTLPool::ThreadLimit(int configured, unsigned processors) {
  if (configured != 0) return configured;
  // hardware_concurrency may report 0; it then counts as one, so (0, 0) gives 2 and (0, 8) gives
  // 16.
  return 2 * static_cast<int>(processors > 0 ? processors : 1);
}

bool FTLPool::AddTask(CTransportTask* task) {
  if (!task) return false;
  auto job = std::make_unique<CTaskJob>(task, clock_);
  CTaskJob* taskJob = job.get();
  std::unique_ptr<CFJobBase> queued = std::move(job);
  if (pool_.AddJob(queued) == CFThreadPool::kSubmitted) return true;
  // A refused AddJob must leave the job alive, since the task is released from it here, before
  // queued goes out of scope.
  taskJob->ReleaseTask();
  return false;
}

void FTLPool::GetTaskCount(int& running, int& waiting) { pool_.GetTaskCount(running, waiting); }

bool FTLPool::Stop(plat::DWORD ms) { return pool_.Stop(ms); }
