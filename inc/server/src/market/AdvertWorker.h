#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "plat/Thread.h"

// The thread that finishes asynchronous advert replies (downloads their pictures and calls
// back) so that the engine thread delivering a reply never waits for a picture. Jobs run in
// the order posted, one at a time. The thread starts with the first job.
//
// Stop asks the thread to end and waits for it with a bound: jobs still queued then run at
// once with their stop event set, so their pictures are given up. The destructor stops it
// with plat::Thread's bound. The lock is a leaf, never held while a job runs.
class CAdvertWorker {
 public:
  // stop is set once the worker is asked to end; a job gives up its waits then.
  using Job = std::function<void(plat::Event& stop)>;

  CAdvertWorker() = default;
  ~CAdvertWorker();
  CAdvertWorker(const CAdvertWorker&) = delete;
  CAdvertWorker& operator=(const CAdvertWorker&) = delete;

  // Queues job; false (job not taken) once the worker was stopped or could not start. Any
  // thread.
  bool Post(Job job);
  // Asks the worker to end and waits up to ms; later Posts are refused. Not from a job.
  void Stop(plat::DWORD ms);

 private:
  void Run(plat::StopSignal& stop);
  bool Next(plat::StopSignal& stop, Job& job);

  std::mutex lock_;
  std::deque<Job> jobs_;  // under lock_
  bool stopped_ = false;  // under lock_
  bool started_ = false;  // under lock_
  plat::Event wake_{plat::Event::Mode::Auto};
  plat::Thread thread_{"AdvertPictures"};
};
