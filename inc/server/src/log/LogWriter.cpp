#include "server/src/log/LogWriter.h"

#include <sys/resource.h>
#include <unistd.h>

#include <mutex>

struct LogWriter::Pending {
  explicit Pending(int batch) : batchPolls(batch) {}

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
  std::mutex lock;
  std::string block;
  std::string spare;  // empty
  int polls = 0;
};

LogWriter::LogWriter(Sink sink, const std::atomic<int>& urgent, Timing timing, plat::Clock& clock)
    : pending_(std::make_shared<Pending>(timing.batchPolls)), thread_("qs-log") {
  thread_.Start([pending = pending_, sink = std::move(sink), &urgent, &clock, pollMs = timing.pollMs](
                    plat::StopSignal& stop) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    while (!stop.WaitFor(pollMs, clock)) Run(pending, sink, urgent, stop);
    Run(pending, sink, urgent, stop);
  });
}

void LogWriter::Append(std::string_view record) {
  std::lock_guard<std::mutex> hold(pending_->lock);
  pending_->block.append(record);
}

void LogWriter::Run(const std::shared_ptr<Pending>& pending, const Sink& sink,
                    const std::atomic<int>& urgent, plat::StopSignal& stop) {
  std::string block = pending->TakeIfDue(stop.Requested() || urgent.load() != 0);
  if (block.empty()) return;
  sink(block);
  pending->GiveBack(std::move(block));
}
