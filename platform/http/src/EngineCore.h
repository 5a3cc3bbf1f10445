#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "CallbackPool.h"
#include "EasyPool.h"
#include "ProxySetting.h"
#include "TransferLoop.h"
#include "TransferRegistry.h"
#include "plat/Thread.h"

namespace plat::http {

class HttpRequest;
class Transfer;

// What the library's threads share: the live transfers, the transfer loop, the callback
// pool and the easy handles that synchronous transfers reuse. The transfer thread and every queued completion hold the core, so it lives until
// the last of them is done; TransferEngine asks it to shut down.
// Lock order: the start lock, then the registry's, the loop's, the callback pool's or the
// easy handles' (each a leaf).
class EngineCore : public std::enable_shared_from_this<EngineCore> {
 public:
  EngineCore() = default;
  EngineCore(const EngineCore&) = delete;
  EngineCore& operator=(const EngineCore&) = delete;

  // Takes an acceptable request (Transfer::Acceptable); its id. Synchronous requests are
  // carried and delivered on the calling thread before this returns.
  std::int64_t Send(HttpRequest* request, const ProxySetting& proxy);
  bool Cancel(std::int64_t id);
  // Ends every running transfer; true when all were delivered within ms.
  bool StopAll(DWORD ms);
  // Ends every transfer and stops the threads, waiting at most ms in all; later
  // asynchronous requests fail with HTTP_FAIL_SEND. true when the threads ended in time.
  bool Shutdown(DWORD ms);

 private:
  void RunSync(const std::shared_ptr<Transfer>& transfer);
  void StartAsync(const std::shared_ptr<Transfer>& transfer);
  int EnsureLoop();
  void Finish(const std::shared_ptr<Transfer>& transfer, CURLcode result);
  void Deliver(const std::shared_ptr<Transfer>& transfer, CURLcode result, int code);

  EasyPool syncHandles_;  // first: outlives every transfer
  TransferRegistry registry_;
  CallbackPool pool_;
  TransferLoop loop_;
  std::mutex startLock_;
  bool loopStarted_ = false;
  bool shutdown_ = false;
  // The transfer thread, which holds the core while it runs; Shutdown joins it with its
  // bound. It lets go of the core before it ends, so a shutdown that joined it never leaves
  // the core to be torn down on that thread. Last: stopped and joined first.
  Thread loopThread_{"http-transfer"};
};

}  // namespace plat::http
