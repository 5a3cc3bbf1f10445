/*
 * Runs work over queued blocks on one thread, with a single mutex and condition variable for
 * queue, closing flag and first error.
 */
#include "core/BlockWorker.h"

namespace emu {

// The thread starts in the body, when the members that Run uses are already constructed.
BlockWorker::BlockWorker(const std::string& name, Work work) : work_(std::move(work)), thread_(name) {
  thread_.Start([this](plat::StopSignal&) { Run(); });
}

BlockWorker::~BlockWorker() { Finish(); }

void BlockWorker::Push(Block block) {
  std::unique_lock hold(lock_);
  changed_.wait(hold, [this] { return queue_.size() < kDepth; });
  queue_.push_back(std::move(block));
  changed_.notify_all();
}

int BlockWorker::Error() {
  std::lock_guard hold(lock_);
  return error_;
}

int BlockWorker::Finish() {
  {
    std::lock_guard hold(lock_);
    closing_ = true;
    changed_.notify_all();
  }
  thread_.Join();
  return Error();
}

// The block stays queued while it is worked on, so the queue's depth bounds the blocks held.
void BlockWorker::Run() {
  std::unique_lock hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return closing_ || !queue_.empty(); });
    // Closing alone doesn't end the loop; blocks still queued are taken first.
    if (queue_.empty()) return;
    const Block block = queue_.front();
    const bool skip = error_ != 0;
    hold.unlock();
    // Runs unlocked so that Push can queue meanwhile. After a failure blocks are still removed, or
    // a waiting Push would never wake.
    const int rc = skip ? 0 : work_(*block);
    hold.lock();
    if (rc && !error_) error_ = rc;
    queue_.pop_front();
    changed_.notify_all();
  }
}

}  // namespace emu
