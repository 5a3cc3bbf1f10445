#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "Transfer/CFJobBase.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/WorkerSet.h"

// Worker threads and the jobs waiting for them: the pools of the transfer and backup
// engines. Threads start on demand, one per submission until the maximum, and an idle
// thread leaves each time a job ends with none waiting; an idle pool holds no thread. At
// most 500 jobs wait; they run by priority, then in the order they came. Job numbers count
// from 1 and start again at 1 after the largest int.
//
// Stop ends the pool for good: waiting jobs are abandoned, running jobs are asked to stop,
// and the threads are joined with a bound. Any thread; the one pool lock is never held
// while a job runs.
class CFThreadPool {
 public:
  static constexpr std::size_t kMaxWaitingJobs = 500;
  static constexpr plat::DWORD kSubmitWaitMs = 100;
  static constexpr plat::DWORD kDestroyWaitMs = 5000;
  static constexpr std::size_t kLowBacklog = 4;
  enum SubmitResult { kSubmitted = 0, kSubmitTimedOut = -1, kSubmitStopped = -2 };

  // Numbers go on after lastJobNumber. The clock must outlive the pool.
  explicit CFThreadPool(plat::Clock& clock, int lastJobNumber = 0);
  ~CFThreadPool();  // Stop(kDestroyWaitMs)
  CFThreadPool(const CFThreadPool&) = delete;
  CFThreadPool& operator=(const CFThreadPool&) = delete;

  // The maximum thread count (1 until set); false for a negative one, which leaves it.
  bool Start(int maxThreads);
  // Queues the job under the next number, waiting up to 100 ms of the clock for a free
  // slot. kSubmitted: the pool owns the job. Otherwise the job stays with the caller.
  int AddJob(std::unique_ptr<CFJobBase>& job);
  void GetTaskCount(int& running, int& waiting);
  // Set (auto reset) each time a waiting job is taken by a thread: one waiter watching the
  // backlog looks again at once instead of at its next step.
  plat::Event& JobTaken() { return jobTaken_; }
  // Set (auto reset) each time a thread takes a waiting job and leaves kLowBacklog or fewer
  // waiting: a waiter that keeps the backlog filled refills it in one go instead of after
  // every take.
  plat::Event& BacklogLow() { return backlogLow_; }
  int ThreadCount();
  int MaxThreads();
  // True when every thread ended within ms (real time: a shutdown guard). Threads still
  // running past it stay owned and asked to stop. Later submissions are refused.
  bool Stop(plat::DWORD ms);

 private:
  using Key = std::pair<int, std::uint64_t>;  // priority, arrival

  void WorkerLoop(plat::StopSignal& stop);
  // The first waiting job moved to the running ones, or none.
  std::unique_ptr<CFJobBase> TakeJobLocked();
  void EndJobLocked(CFJobBase* job);
  void StartWorkerLocked();
  void UpdateSignalsLocked();

  plat::Clock& clock_;
  std::mutex lock_;
  int maxThreads_ = 1;
  int threadCount_ = 0;
  int surplus_ = 0;  // idle threads asked to leave
  bool stopping_ = false;
  int lastJobNumber_;
  std::uint64_t arrivals_ = 0;
  std::map<Key, std::unique_ptr<CFJobBase>> waiting_;
  std::unordered_set<CFJobBase*> running_;
  plat::Event workReady_{plat::Event::Mode::Manual};  // set while a job waits, a thread should leave, or stopping
  plat::Event slotFree_{plat::Event::Mode::Manual};   // set while a job may be queued, or stopping
  plat::Event jobTaken_{plat::Event::Mode::Auto};
  plat::Event backlogLow_{plat::Event::Mode::Auto};
  plat::WorkerSet workers_{"FTLPool"};  // last: its threads end before the rest goes
};
