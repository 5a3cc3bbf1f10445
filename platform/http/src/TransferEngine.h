#pragma once

#include <cstdint>
#include <memory>

#include "ProxySetting.h"

namespace plat::http {

class EngineCore;
class HttpRequest;

// The engine as the clients hold it: one per process while any client lives. When the last
// client lets go, the engine ends every transfer and stops its threads (at most 5 s).
class TransferEngine {
 public:
  static constexpr unsigned kStopWaitMs = 5000;

  // The live engine, or a new one.
  static std::shared_ptr<TransferEngine> Acquire();
  // The live engine; null when no client lives.
  static std::shared_ptr<TransferEngine> Current();

  TransferEngine();
  ~TransferEngine();
  TransferEngine(const TransferEngine&) = delete;
  TransferEngine& operator=(const TransferEngine&) = delete;

  std::int64_t Send(HttpRequest* request, const ProxySetting& proxy);
  bool Cancel(std::int64_t id);
  bool StopAll();
  // Ends every transfer and stops the engine's threads (at most kStopWaitMs); later
  // asynchronous requests fail. true when the threads ended in time.
  bool Shutdown();

 private:
  std::shared_ptr<EngineCore> core_;
};

}  // namespace plat::http
