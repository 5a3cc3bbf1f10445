#pragma once

#include <memory>

#include "Transfer/CFThreadPool.h"
#include "plat/Clock.h"

class CAutoBackupTask;

namespace backup {

// The backup pool: runs backup tasks, at most BKPoolThreadNum of section TMGR of the
// program folder's config.ini at once (0 or missing: the processors, two on a single one;
// a negative value is refused, leaving one). Read once when the pool is made.
class FTLPool {
 public:
  static constexpr plat::DWORD kStopWaitMs = 5000;

  // The process's pool on the real clock, made on first call.
  static FTLPool* GetInstance();

  explicit FTLPool(plat::Clock& clock);
  ~FTLPool();  // Stop(kStopWaitMs)
  FTLPool(const FTLPool&) = delete;
  FTLPool& operator=(const FTLPool&) = delete;

  static int ThreadLimit(int configured, unsigned processors);

  // Queues the task; 1 when the pool took it (and frees it after its commit), 0 when it
  // refused (no free slot within 100 ms, or stopping): task is then left untouched.
  int AddTask(std::unique_ptr<CAutoBackupTask>& task);
  void GetTaskCount(int& running, int& waiting);
  // Set each time a thread takes a waiting job.
  plat::Event& JobTaken() { return pool_.JobTaken(); }
  // Set each time a thread's take leaves CFThreadPool::kLowBacklog or fewer jobs waiting.
  plat::Event& BacklogLow() { return pool_.BacklogLow(); }
  // Ends the pool for good: waiting tasks are committed as paused, running ones asked to
  // pause; false when a thread did not end within ms.
  bool Stop(plat::DWORD ms);

 private:
  plat::Clock& clock_;
  CFThreadPool pool_;
};

}  // namespace backup
