/*
 * Carries a request from Send to its callback: a synchronous one wholly on the calling thread, an
 * asynchronous one through the transfer loop. Both ways meet in Finish, which settles the code,
 * and Deliver, which takes the transfer out of the registry after its callback has returned, so a
 * wait on the registry covers the callbacks too.
 */
#include "EngineCore.h"

#include <cstdint>

#include "Transfer.h"
#include "plat/Clock.h"
#include "plat/http/HttpTypes.h"

namespace plat::http {

std::int64_t EngineCore::Send(HttpRequest* request, const ProxySetting& proxy) {
  auto transfer = std::make_shared<Transfer>(request, TransferRegistry::NextId(), proxy, syncHandles_);
  // Registered before it is prepared, so that a stop from another thread already finds it. A
  // failure of Prepare stays in the transfer and reaches the callback; the caller gets an id all
  // the same.
  registry_.Add(transfer.get());
  transfer->Prepare();
  const std::int64_t id = transfer->Id();
  if (transfer->IsSync()) {
    RunSync(transfer);
  } else {
    StartAsync(transfer);
  }
  return id;
}

bool EngineCore::Cancel(std::int64_t id) {
  if (!registry_.Flag(id, HTTP_FAIL_SEND)) return false;
  loop_.Sweep();
  return true;
}

bool EngineCore::StopAll(DWORD ms) {
  const std::vector<std::int64_t> ids = registry_.FlagAll(HTTP_FAIL_SEND);
  loop_.Sweep();
  return registry_.WaitGone(ids, ms);
}

bool EngineCore::Shutdown(DWORD ms) {
  bool started = false;
  {
    std::lock_guard lock(startLock_);
    // Set under the start lock: from here on EnsureLoop starts no thread, so started cannot go
    // stale.
    shutdown_ = true;
    started = loopStarted_;
  }
  registry_.FlagAll(HTTP_FAIL_SEND);
  loop_.RequestStop();
  Clock& clock = SystemClock();  // a shutdown bound: real time
  const std::uint64_t begin = clock.TickCount64();
  // A shutdown called from the loop's own thread must not join it, since it would wait for itself.
  const bool loopEnded = !started || loop_.OnLoopThread() || loopThread_.Join(ms);
  const std::uint64_t spent = clock.TickCount64() - begin;
  // The pool gets what the join left over: of 5000 ms with 1200 spent, 3800. It is stopped even
  // when the loop did not end.
  return pool_.Stop(spent >= ms ? 0 : ms - static_cast<DWORD>(spent)) && loopEnded;
}

void EngineCore::RunSync(const std::shared_ptr<Transfer>& transfer) {
  const CURLcode result = transfer->Prepared() ? curl_easy_perform(transfer->Easy()) : CURLE_OK;
  Finish(transfer, result);
}

void EngineCore::StartAsync(const std::shared_ptr<Transfer>& transfer) {
  if (!transfer->Prepared()) return Finish(transfer, CURLE_OK);
  int code = EnsureLoop();
  if (code == 0 && !loop_.Add(transfer)) code = HTTP_FAIL_SEND;
  if (code == 0) return;
  transfer->SetFailure(code);
  Finish(transfer, CURLE_OK);
}

int EngineCore::EnsureLoop() {
  std::lock_guard lock(startLock_);
  if (shutdown_) return HTTP_FAIL_SEND;
  if (loopStarted_) return 0;
  if (!loop_.Ready()) return HTTP_FAIL_OPEN_SESSION;
  loopStarted_ = loopThread_.Start([self = shared_from_this()](StopSignal&) mutable {
    self->loop_.Run([&self](const std::shared_ptr<Transfer>& transfer, CURLcode result) { self->Finish(transfer, result); });
    self.reset();
  });
  return loopStarted_ ? 0 : HTTP_FAIL_OPEN_SESSION;
}

void EngineCore::Finish(const std::shared_ptr<Transfer>& transfer, CURLcode result) {
  const int code = transfer->Outcome(result, registry_.MarkCompleting(transfer->Id()));
  if (transfer->IsSync() || (loop_.OnLoopThread() && transfer->CompletesOnCarrier()))
    return Deliver(transfer, result, code);
  auto job = [self = shared_from_this(), transfer, result, code] { self->Deliver(transfer, result, code); };
  // A pool that takes no more jobs must not cost the request its callback, so the job then runs
  // here.
  if (!pool_.Post(job)) job();
}

void EngineCore::Deliver(const std::shared_ptr<Transfer>& transfer, CURLcode result, int code) {
  transfer->Deliver(result, code);
  registry_.Remove(transfer->Id());
}

}  // namespace plat::http
