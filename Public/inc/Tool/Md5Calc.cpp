/*
 * Digests queued files one at a time on a worker thread. AddFile puts a task into tasks_, TakeTask
 * makes the first one current_ and Finish publishes its result, each under lock_, while the digest
 * itself runs outside it. For a task being digested, current_ decides who completes it: Finish and
 * CancelFile do so only while it still names that task.
 */
#include "Tool/Md5Calc.h"

#include <system_error>

#include "Log/Log.h"

CMd5Calc::CMd5Calc(plat::Clock& clock, IFileReadAt* reader) : clock_(clock), reader_(reader) {
  try {
    worker_ = std::thread(&CMd5Calc::Md5CalcHandleProc, this);
    started_ = true;
  } catch (const std::system_error&) {
    MGR_LOG(CLog::kError, L"CMd5Calc::CMd5Calc", L"创建Md5计算线程失败！");
  }
}

CMd5Calc::~CMd5Calc() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
    stop_ = true;
  }
  queued_.Set();
  if (worker_.joinable()) worker_.join();
}

bool CMd5Calc::AddFile(Md5Task* task) {
  if (!started_ || !task || task->strPath.empty()) return false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Searched from the back, past larger sizes only: a new 20 among 10, 20, 30 lands between 20
    // and 30, behind its equal.
    auto after = tasks_.end();
    while (after != tasks_.begin() && (*std::prev(after))->nSize > task->nSize) --after;
    tasks_.insert(after, task);
  }
  queued_.Set();
  return true;
}

bool CMd5Calc::CancelFile(Md5Task* task) {
  if (!task) return false;
  std::unique_lock<std::mutex> hold(lock_);
  task->bStop = true;
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (*it != task) continue;
    tasks_.erase(it);
    task->done.Set();
    // Last touch of the task: its owner may free it as soon as bDone is seen.
    task->bDone = true;
    return true;
  }
  if (current_ != task) return false;
  stop_ = true;
  AwaitRelease(hold, task);
  if (current_ == task) {
    current_ = nullptr;  // the worker drops what it finds for it
    task->done.Set();
    task->bDone = true;
    MGR_LOG(CLog::kWarn, L"CMd5Calc::CancelFile", L"MD5计算未及时停止，已放弃。Path:[%s]", task->strPath);
  }
  return false;
}

void CMd5Calc::WaitUntilFinished(const Md5Task* task) {
  if (task == nullptr || task->bDone) return;
  std::lock_guard<std::mutex> hold(lock_);  // held by whoever sets done until bDone is set
}

void CMd5Calc::AwaitRelease(std::unique_lock<std::mutex>& hold, const Md5Task* task) {
  const std::uint64_t start = clock_.TickCount64();
  while (current_ == task) {
    const std::uint64_t spent = clock_.TickCount64() - start;
    if (spent >= kCancelWaitMs) return;
    // Finish needs lock_ to let go of the task. The time left is worked out anew each round, so an
    // early wake-up does not lengthen the bound.
    hold.unlock();
    clock_.Wait(idle_, static_cast<plat::DWORD>(kCancelWaitMs - spent));
    hold.lock();
  }
}

Md5Task* CMd5Calc::TakeTask(std::wstring& path) {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (quit_) return nullptr;
      if (!tasks_.empty()) {
        current_ = tasks_.front();
        tasks_.pop_front();
        // Copied because CancelFile may give the task back to its owner while the digest still
        // uses the path.
        path = current_->strPath;
        // Clears a stop meant for the previous task, or takes over a bStop set before queuing. The
        // destructor's stop is not lost, as quit_ was checked under the same lock.
        stop_ = current_->bStop.load();
        idle_.Reset();
        return current_;
      }
    }
    clock_.Wait(queued_, plat::INFINITE);
  }
}

void CMd5Calc::Finish(Md5Task* task, int result, const std::wstring& md5) {
  std::lock_guard<std::mutex> hold(lock_);
  // Only the address is compared here, since a task taken away may already be freed.
  if (current_ == task) {
    if (result == 0) task->strMd5 = md5;
    task->done.Set();
    task->bDone = true;
    current_ = nullptr;
  }
  idle_.Set();
}

void CMd5Calc::Md5CalcHandleProc() {
  std::wstring path;
  while (Md5Task* task = TakeTask(path)) {
    std::wstring md5;
    int result = -1;
    try {
      result = GetFileMd5Hex(path, md5, &stop_, reader_);
    } catch (const std::exception&) {
      MGR_LOG(CLog::kError, L"CMd5Calc::Md5CalcHandleProc", L"计算文件MD5值发生异常！Path:[%s]", path);
    }
    Finish(task, result, md5);
  }
}
