/*
 * Hands every client the same engine through a weak reference, so the clients' own pointers decide
 * how long it lives. Calls on the engine pass straight to its core, and the destructor shuts that
 * core down.
 */
#include "TransferEngine.h"

#include <mutex>

#include "EngineCore.h"
#include "SharedState.h"

namespace plat::http {

namespace {

struct Holder {
  std::mutex lock;
  std::weak_ptr<TransferEngine> engine;
};

// Never destroyed: clients may still let go of the engine while the process exits.
Holder& TheHolder() {
  static Holder* holder = new Holder;
  return *holder;
}

}  // namespace

std::shared_ptr<TransferEngine> TransferEngine::Acquire() {
  SharedState::Get();
  Holder& holder = TheHolder();
  // Held across both the check and the creation, so two threads asking at once cannot each make an
  // engine.
  std::lock_guard lock(holder.lock);
  // Gives null from the moment the last owner lets go, even while that engine's destructor still
  // waits in Shutdown.
  std::shared_ptr<TransferEngine> engine = holder.engine.lock();
  if (!engine) {
    engine = std::make_shared<TransferEngine>();
    holder.engine = engine;
  }
  return engine;
}

std::shared_ptr<TransferEngine> TransferEngine::Current() {
  Holder& holder = TheHolder();
  std::lock_guard lock(holder.lock);
  return holder.engine.lock();
}

TransferEngine::TransferEngine() : core_(std::make_shared<EngineCore>()) {}

TransferEngine::~TransferEngine() { core_->Shutdown(kStopWaitMs); }

std::int64_t TransferEngine::Send(HttpRequest* request, const ProxySetting& proxy) { return core_->Send(request, proxy); }

bool TransferEngine::Cancel(std::int64_t id) { return core_->Cancel(id); }

bool TransferEngine::StopAll() { return core_->StopAll(kStopWaitMs); }

bool TransferEngine::Shutdown() { return core_->Shutdown(kStopWaitMs); }

}  // namespace plat::http
