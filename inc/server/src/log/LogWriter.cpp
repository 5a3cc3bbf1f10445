#include "server/src/log/LogWriter.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>

#include "plat/Event.h"

struct LogWriter::Pending {
  Pending(plat::Clock& c, std::uint64_t hold, Sink s) : clock(c), holdMs(hold), sink(std::move(s)) {}

  // Appends a record; true when the writer must look again: the block began, or it has just
  // reached kDueBytes.
  bool Add(std::string_view record) {
    std::lock_guard<std::mutex> hold(lock);
    const bool first = block.empty();
    const bool wasSmall = block.size() < kDueBytes;
    if (first) since = clock.TickCount64();
    block.append(record);
    return first || (wasSmall && block.size() >= kDueBytes);
  }

  // How long the writer may wait: until the block is due, at once for a large one, without
  // end while there is none.
  plat::DWORD WaitMs() {
    std::lock_guard<std::mutex> hold(lock);
    if (block.empty()) return plat::INFINITE;
    if (block.size() >= kDueBytes) return 0;
    const std::uint64_t held = clock.TickCount64() - since;
    return held >= holdMs ? 0 : static_cast<plat::DWORD>(holdMs - held);
  }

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
    if (!now && block.size() < kDueBytes && clock.TickCount64() - since < holdMs) return {};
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

  plat::Clock& clock;
  const std::uint64_t holdMs;
  const Sink sink;
  plat::Event appended{plat::Event::Mode::Auto};  // the block began, or reached kDueBytes
  std::timed_mutex writeLock;                     // held while a block is taken and handed to the sink
  std::mutex lock;                                // the block, the spare and the block's start
  std::string block;
  std::string spare;        // empty
  std::uint64_t since = 0;  // the clock's tick of the block's first record
};

LogWriter::LogWriter(Sink sink, const std::atomic<int>& urgent, Timing timing, plat::Clock& clock)
    : pending_(std::make_shared<Pending>(clock, static_cast<std::uint64_t>(timing.batchPolls + 1) * timing.pollMs,
                                         std::move(sink))),
      thread_("qs-log") {
  thread_.Start([pending = pending_, &urgent, &clock](plat::StopSignal& stop) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    const auto pass = [&] {
      std::lock_guard<std::timed_mutex> writing(pending->writeLock);
      pending->WriteIfDue(stop.Requested() || urgent.load() != 0);
    };
    while (clock.WaitAny({&stop.StopEvent(), &pending->appended}, pending->WaitMs()) != plat::WAIT_OBJECT_0) pass();
    pass();
  });
}

LogWriter::~LogWriter() {
  thread_.RequestStop();
  WritePending();
}

void LogWriter::WritePending() {
  std::unique_lock<std::timed_mutex> writing(pending_->writeLock, std::defer_lock);
  if (writing.try_lock_for(std::chrono::milliseconds(kDrainWaitMs))) pending_->WriteIfDue(true);
}

void LogWriter::Append(std::string_view record) {
  if (pending_->Add(record)) pending_->appended.Set();
}
