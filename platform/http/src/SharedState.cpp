/*
 * Keeps one process-wide state; the CA path is copied under the lock, so readers need none
 * afterwards.
 */
#include "SharedState.h"

namespace plat::http {

SharedState& SharedState::Get() {
  static SharedState* state = new SharedState;
  return *state;
}

std::string SharedState::CaFile() const {
  std::lock_guard lock(lock_);
  return caFile_;
}

void SharedState::SetCaFile(const std::string& path) {
  std::lock_guard lock(lock_);
  caFile_ = path;
}

}  // namespace plat::http
