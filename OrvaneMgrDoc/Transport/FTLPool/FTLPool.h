#pragma once

#include "Transfer/CFThreadPool.h"
#include "plat/Clock.h"

class CTransportTask;

// The worker pool of the transfer tasks of the file kinds. Its maximum thread count is
// PoolThreadNum of section TMGR of the program folder's config.ini, read once when the pool
// is made; 0 or missing means twice the processors, and a negative value is refused,
// leaving the pool at one thread.
class FTLPool {
 public:
  // The process's pool on the real clock, made on first call; the module's stop calls its
  // Stop. Tests make pools of their own.
  static FTLPool* GetInstance();

  explicit FTLPool(plat::Clock& clock);
  FTLPool(const FTLPool&) = delete;
  FTLPool& operator=(const FTLPool&) = delete;

  // The maximum the pool is started with: configured, or twice the processors (at least
  // one processor is counted) when configured is 0.
  static int ThreadLimit(int configured, unsigned processors);

  // Wraps the task into a job and queues it; true with the task's JobIndex set and the task
  // the pool's (freed after its commit). False for no task, and when no slot came free
  // within 100 ms or the pool stopped: the task stays the caller's.
  bool AddTask(CTransportTask* task);
  // Jobs running and jobs waiting, read together.
  void GetTaskCount(int& running, int& waiting);
  // See CFThreadPool::Stop.
  bool Stop(plat::DWORD ms);
  CFThreadPool& Pool() { return pool_; }

 private:
  plat::Clock& clock_;
  CFThreadPool pool_;
};
