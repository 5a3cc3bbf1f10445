#include "Log/LogWriter.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include "plat/Event.h"

namespace mgrlog {

struct LogWriter::Shared {
  Shared(Sink s, plat::Clock& c, plat::DWORD period) : sink(std::move(s)), clock(c), periodMs(period) {}

  // An uncontended take does not wait at all; a contended one waits at most kLockWaitMs.
  bool Acquire() { return clock.Wait(lock, 0) || clock.Wait(lock, kLockWaitMs); }

  // The pending text; the spare memory takes its place.
  std::string Take() {
    if (!Acquire()) return {};
    std::string text;
    text.swap(pending);
    pending.swap(spare);
    lock.Set();
    return text;
  }

  // Keeps the memory of a written text as the spare, unless it is too large to keep.
  void GiveBack(std::string written) {
    written.clear();
    if (written.capacity() > kKeptBytes || !Acquire()) return;
    if (written.capacity() > spare.capacity()) spare.swap(written);
    lock.Set();
  }

  // Waits until text is pending (or the stop); false on the stop.
  bool AwaitText(plat::StopSignal& stop) {
    return clock.WaitAny({&stop.StopEvent(), &appended}, plat::INFINITE) != plat::WAIT_OBJECT_0;
  }

  // Hands what is pending to the sink. Under writeLock: texts reach the sink one at a time,
  // in the order they were taken.
  void Deliver() {
    std::string text = Take();
    if (text.empty()) return;
    sink(text);
    GiveBack(std::move(text));
  }

  const Sink sink;
  std::timed_mutex writeLock;
  plat::Clock& clock;
  const plat::DWORD periodMs;
  plat::Event lock{plat::Event::Mode::Auto, true};
  plat::Event appended{plat::Event::Mode::Auto};  // text began to be pending
  std::string pending;  // guarded by lock
  std::string spare;    // guarded by lock; empty
};

LogWriter::LogWriter(Sink sink, plat::Clock& clock, plat::DWORD periodMs)
    : shared_(std::make_shared<Shared>(std::move(sink), clock, periodMs)), thread_("mgr-log") {
  thread_.Start([shared = shared_](plat::StopSignal& stop) { Run(shared, stop); });
}

LogWriter::~LogWriter() { Stop(); }

void LogWriter::Flush() {
  std::unique_lock<std::timed_mutex> writing(shared_->writeLock, std::defer_lock);
  if (writing.try_lock_for(std::chrono::milliseconds(kDrainWaitMs))) shared_->Deliver();
}

void LogWriter::Stop() {
  thread_.RequestStop();
  Flush();
  thread_.Join(plat::Thread::kDestroyWaitMs);
}

bool LogWriter::Append(std::string_view record) {
  if (thread_.StopRequested() || !shared_->Acquire()) return false;
  const bool first = shared_->pending.empty();
  try {
    shared_->pending.append(record);
  } catch (...) {
    shared_->lock.Set();
    return false;
  }
  shared_->lock.Set();
  if (first) shared_->appended.Set();
  return true;
}

void LogWriter::Run(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop) {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
  const auto pass = [&shared] {
    std::lock_guard<std::timed_mutex> writing(shared->writeLock);
    shared->Deliver();
  };
  // Text is written a period after its first record; with none pending the thread waits.
  while (shared->AwaitText(stop) && !stop.WaitFor(shared->periodMs, shared->clock)) pass();
  pass();
}

}  // namespace mgrlog
