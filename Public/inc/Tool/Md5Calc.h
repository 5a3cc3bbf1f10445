#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "Tool/FileMd5.h"
#include "plat/Clock.h"
#include "plat/Event.h"

// One file to digest. Allocated and owned by the caller, who keeps it alive until bDone
// is set or CancelFile has returned. The worker writes strMd5 before it sets bDone; the
// caller reads strMd5 only after it saw bDone. The worker reads the path and bStop when it
// takes the task, and touches the task again only to finish it. A caller may wait on done,
// set just before bDone, instead of polling bDone; once done is set, WaitUntilFinished
// waits for bDone without polling.
struct Md5Task {
  std::atomic<bool> bStop{false};  // set before AddFile: do not compute; CancelFile sets it
  std::atomic<bool> bDone{false};  // set by the worker: finished, with or without a digest
  plat::Event done{plat::Event::Mode::Manual};
  std::uint64_t nSize = 0;  // the file's size, the queue's order
  std::wstring strPath;
  std::wstring strMd5;  // 32 upper-case hexadecimal characters; empty on failure
};

// A worker thread that digests queued files, smallest first (equal sizes in the order they
// came). The object owns its thread: the destructor stops the digest in progress and joins
// the thread (a digest stops at its next read step); queued tasks are left untouched (not
// done). Waits go through the clock given; reader null means pread(2). Lock order: the list
// lock, then the events' own.
class CMd5Calc {
 public:
  // How long CancelFile waits for the worker to let go of the task it is digesting.
  static constexpr plat::DWORD kCancelWaitMs = 3000;

  explicit CMd5Calc(plat::Clock& clock = plat::SystemClock(), IFileReadAt* reader = nullptr);
  ~CMd5Calc();
  CMd5Calc(const CMd5Calc&) = delete;
  CMd5Calc& operator=(const CMd5Calc&) = delete;

  // Queues a task; false when the worker did not start, the task is null or its path is
  // empty. Any thread.
  bool AddFile(Md5Task* task);

  // Sets the task's bStop. true when the task was still queued: it is taken off and bDone
  // set. false for a null task and for one the worker was not holding; when the worker is
  // computing the task, stops the digest (at its next step) and waits until the worker has
  // finished with it, at most kCancelWaitMs of the clock: a worker that takes longer (a read
  // that hangs) has the task taken from it, bDone set without a digest, and its result is
  // dropped. Then answers false. Either way the worker never touches the task again once
  // this returns. Any thread but the worker's.
  bool CancelFile(Md5Task* task);

  // For a caller that saw the task's done event set: returns once bDone is set too (the
  // worker sets both under the list lock), so that the caller need not poll the short gap
  // between them. Any thread but the worker's.
  void WaitUntilFinished(const Md5Task* task);

 private:
  void Md5CalcHandleProc();
  // The next task with its path copied, or null at the end.
  Md5Task* TakeTask(std::wstring& path);
  // Finishes the task unless CancelFile took it away meanwhile.
  void Finish(Md5Task* task, int result, const std::wstring& md5);
  // Waits, the list lock held by hold, until the worker let go of task or the bound passed.
  void AwaitRelease(std::unique_lock<std::mutex>& hold, const Md5Task* task);

  plat::Clock& clock_;
  IFileReadAt* reader_;
  std::list<Md5Task*> tasks_;
  plat::Event queued_{plat::Event::Mode::Auto};
  plat::Event idle_{plat::Event::Mode::Manual, true};  // set while no task is being computed
  std::mutex lock_;
  Md5Task* current_ = nullptr;     // under lock_: the task the worker will finish
  bool quit_ = false;              // under lock_
  std::atomic<bool> stop_{false};  // the digest in progress is to stop
  std::thread worker_;
  bool started_ = false;
};
