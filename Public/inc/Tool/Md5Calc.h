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
// caller reads strMd5 only after it saw bDone.
struct Md5Task {
  std::atomic<bool> bStop{false};  // set by the caller: do not compute, or stop computing
  std::atomic<bool> bDone{false};  // set by the worker: finished, with or without a digest
  std::uint64_t nSize = 0;         // the file's size, the queue's order
  std::wstring strPath;
  std::wstring strMd5;  // 32 upper-case hexadecimal characters; empty on failure
};

// A worker thread that digests queued files, smallest first (equal sizes in the order they
// came). The object owns its thread: the destructor stops the digest in progress and joins
// the thread; queued tasks are left untouched (not done). Waits go through the clock given;
// reader null means pread(2). Lock order: the list lock, then the events' own.
class CMd5Calc {
 public:
  explicit CMd5Calc(plat::Clock& clock = plat::SystemClock(), IFileReadAt* reader = nullptr);
  ~CMd5Calc();
  CMd5Calc(const CMd5Calc&) = delete;
  CMd5Calc& operator=(const CMd5Calc&) = delete;

  // Queues a task; false when the worker did not start, the task is null or its path is
  // empty. Any thread.
  bool AddFile(Md5Task* task);

  // Sets the task's bStop. true when the task was still queued: it is taken off and bDone
  // set. false for a null task and for one the worker was not holding; when the worker is
  // computing the task, waits until it has finished with it (the digest stops at its next
  // step) and then answers false. Either way the worker never touches the task again once
  // this returns. Any thread but the worker's.
  bool CancelFile(Md5Task* task);

 private:
  void Md5CalcHandleProc();
  Md5Task* TakeTask();
  void Finish(Md5Task* task, int result, const std::wstring& md5);

  plat::Clock& clock_;
  IFileReadAt* reader_;
  std::list<Md5Task*> tasks_;
  plat::Event queued_{plat::Event::Mode::Auto};
  plat::Event idle_{plat::Event::Mode::Manual, true};  // set while no task is being computed
  std::mutex lock_;
  Md5Task* current_ = nullptr;  // under lock_
  bool quit_ = false;           // under lock_
  std::thread worker_;
  bool started_ = false;
};
