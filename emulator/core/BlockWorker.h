#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "plat/Thread.h"

namespace emu {

// A thread of its own that runs one piece of work over blocks in the order they are
// queued, so that the thread receiving a large body goes on reading while its blocks are
// written and digested. One queuing thread.
class BlockWorker {
 public:
  using Block = std::shared_ptr<const std::string>;
  using Work = std::function<int(const std::string& block)>;  // 0 or an errno value
  static constexpr std::size_t kDepth = 4;

  BlockWorker(const std::string& name, Work work);
  ~BlockWorker();  // Finish()
  BlockWorker(const BlockWorker&) = delete;
  BlockWorker& operator=(const BlockWorker&) = delete;

  // Queues a block; waits while kDepth blocks wait. Blocks after a failed one are skipped.
  void Push(Block block);
  // The first failure so far; 0 when none.
  int Error();
  // Waits until every queued block is done (at most kDepth blocks of work) and ends the
  // thread: the first failure, or 0.
  int Finish();

 private:
  void Run();

  Work work_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Block> queue_;
  bool closing_ = false;
  int error_ = 0;
  plat::Thread thread_;
};

}  // namespace emu
