#include "server/src/log/LogWriter.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

struct LogWriter::Pending {
  Pending(int batch, Sink s) : batchPolls(batch), sink(std::move(s)) {}

  // Hands the block to the sink when it is due. Under writeLock: blocks reach the sink one at
  // a time, in the order they were taken.
  void WriteIfDue(bool now) {
    std::string taken = TakeIfDue(now);
    if (taken.empty()) return;
    sink(taken);
    GiveBack(std::move(taken));
  }

  // The block when it is due, else empty; the spare memory takes its place.
  std::string TakeIfDue(bool now) {
    std::lock_guard<std::mutex> hold(lock);
    if (block.empty()) return {};
    if (polls++ < batchPolls && !now && block.size() < kDueBytes) return {};
    polls = 0;
    std::string taken;
    taken.swap(block);
    block.swap(spare);
    return taken;
  }

  // Keeps the memory of a written block as the spare, unless it is too large to keep.
  void GiveBack(std::string written) {
    written.clear();
    if (written.capacity() > kKeptBytes) return;
    std::lock_guard<std::mutex> hold(lock);
    if (written.capacity() > spare.capacity()) spare.swap(written);
  }

  const int batchPolls;
  const Sink sink;
  std::timed_mutex writeLock;  // held while a block is taken and handed to the sink
  std::mutex lock;             // the block, the spare and the poll count
  std::string block;
  std::string spare;  // empty
  int polls = 0;
};

LogWriter::LogWriter(Sink sink, const std::atomic<int>& urgent, Timing timing, plat::Clock& clock)
    : pending_(std::make_shared<Pending>(timing.batchPolls, std::move(sink))), thread_("qs-log") {
  thread_.Start([pending = pending_, &urgent, &clock, pollMs = timing.pollMs](plat::StopSignal& stop) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    const auto pass = [&] {
      std::lock_guard<std::timed_mutex> writing(pending->writeLock);
      pending->WriteIfDue(stop.Requested() || urgent.load() != 0);
    };
    while (!stop.WaitFor(pollMs, clock)) pass();
    pass();
  });
}

LogWriter::~LogWriter() {
  thread_.RequestStop();
  std::unique_lock<std::timed_mutex> writing(pending_->writeLock, std::defer_lock);
  if (writing.try_lock_for(std::chrono::milliseconds(kDrainWaitMs))) pending_->WriteIfDue(true);
}

void LogWriter::Append(std::string_view record) {
  std::lock_guard<std::mutex> hold(pending_->lock);
  pending_->block.append(record);
}
