#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "plat/Event.h"
#include "plat/Thread.h"

// The message class's worker: one thread, started with the first job, that runs jobs one
// after another in the order posted. Engine threads hand it the replies whose reading
// fetches attachments, so that no download blocks a completion thread.
//
// The owner stops it with a bounded wait (Stop, or the destructor with
// plat::Thread::kDestroyWaitMs); a job under way ends by itself (each fetch is bounded by the
// transport's time-outs), jobs still queued are dropped. The queue lock is a leaf, never
// held while a job runs.
class CMsgAttachmentWorker {
 public:
  using Job = std::function<void()>;

  static constexpr std::size_t kMaxQueued = 64;

  CMsgAttachmentWorker() = default;
  ~CMsgAttachmentWorker();
  CMsgAttachmentWorker(const CMsgAttachmentWorker&) = delete;
  CMsgAttachmentWorker& operator=(const CMsgAttachmentWorker&) = delete;

  // Queues job; false (job not run) once stopped, when kMaxQueued jobs wait, or when no
  // thread could be started. Any thread.
  bool Post(Job job);
  // Asks the worker to end and waits up to ms for it; it never runs again.
  void Stop(plat::DWORD ms);

 private:
  void Run(plat::StopSignal& stop);
  bool Take(Job* job);

  std::mutex lock_;
  std::deque<Job> jobs_;
  bool stopped_ = false;
  plat::Event posted_{plat::Event::Mode::Auto};
  plat::Thread thread_{"MsgAttachment"};
};
